/*
 * Runs TzStyle and TzButtonStyle against small JSON files that each test writes under
 * cfg/skin/style. WriteStyles lays down a list of styles and one colour-and-font file, and a style
 * object made after that is asked for colours, fonts and names, switched to another style, or
 * saved. Where a test checks saving, it reads the raw file and also builds a second object, so
 * that the values must come from disk. The button colours are loaded by a class of their own from
 * a separate file.
 */
#include "TempCfgDir.h"

#include "TzButtonStyle.h"

namespace {
class StyleTest : public TempCfgDir {
protected:
    // Lists three styles but writes a colour-and-font file for "dark" alone: the file of "light"
    // is missing and the path of "evil" climbs out of the style folder. A def outside the list
    // gives a folder with styles but no usable default.
    void WriteStyles(const std::string& def = "dark") {
        WriteCfg("skin/style/style.json", R"({"globals": {"default": ")" + def + R"(", "style": [
            {"name": "dark", "colorfont": "dark_colorfont.json", "img": "img", "des": "d"},
            {"name": "light", "colorfont": "light.json"},
            {"name": "evil", "colorfont": "../../../outside.json"}]}})");
        // Font numbers are expected as texts, so "height": "-12" is read and the bare -12 of NUM
        // is not. The key "itatic" must keep this spelling, since lfItalic is expected to come
        // from it.
        WriteCfg("skin/style/dark_colorfont.json", R"({"globals": {
            "colors": {"color": [
                {"name": "LST_COLNAME", "value": "0xFF000000", "des": "column names"},
                {"name": "TRANSP", "value": "0xffffff"},
                {"name": "NOPREFIX", "value": "ff00ff"},
                {"name": "EMPTY", "value": ""},
                {"name": "LST_COLNAME", "value": "0xFF111111", "des": "second"}]},
            "fonts": {"font": [
                {"tzfontname": "DEFAULT", "facename": "\u5fae\u8f6f\u96c5\u9ed1", "height": "-12",
                 "charset": "134", "weight": "700", "itatic": "1"},
                {"tzfontname": "NUM", "height": -12, "charset": "390"}]},
            "other": 1}})");
    }
};
}  // namespace

TEST_F(StyleTest, LoadsDefaultStyleColoursAndFonts) {
    WriteStyles();
    auto style = TzCoreTestAccess::NewStyle();
    std::string name;
    ASSERT_TRUE(style->GetCurrentStyleName(name));
    EXPECT_EQ(name, "dark");
    EXPECT_EQ(style->GetColor("LST_COLNAME").GetValue(), 0xFF000000u);  // the first of two
    // Six digits leave the alpha byte at 0, so this white is fully transparent, unlike the opaque
    // white 0xFFFFFFFF that stands for a missing or unreadable colour.
    EXPECT_EQ(style->GetColor("TRANSP").GetValue(), 0x00FFFFFFu);
    EXPECT_EQ(style->GetColor("NOPREFIX").GetValue(), 0xFFFFFFFFu);
    EXPECT_EQ(style->GetColor("EMPTY").GetValue(), 0xFFFFFFFFu);
    EXPECT_EQ(style->GetColor("unknown").GetValue(), 0xFFFFFFFFu);  // no DEFCOLOR
    std::string des;
    EXPECT_TRUE(style->GetColorDes("LST_COLNAME", des));
    EXPECT_EQ(des, "column names");

    LOGFONTW def = style->GetFont("DEFAULT");
    EXPECT_EQ(def.lfHeight, -12);
    EXPECT_EQ(def.lfCharSet, 134);
    EXPECT_EQ(def.lfWeight, 700);
    EXPECT_EQ(def.lfItalic, 1);
    EXPECT_EQ(std::wstring(def.lfFaceName), L"\u5fae\u8f6f\u96c5\u9ed1");
    LOGFONTW num = style->GetFont("NUM");
    EXPECT_EQ(num.lfHeight, 0);            // a number, not a text
    // 390 is 0x186, and its low byte 0x86 is 134, the same charset as DEFAULT has.
    EXPECT_EQ(num.lfCharSet, 390 & 0xFF);  // low 8 bits
    LOGFONTW plug = style->GetFont("PLUG_STDFONT");
    EXPECT_EQ(plug.lfHeight, -12);  // the DEFAULT font

    std::vector<std::string> names{"keep"};
    EXPECT_TRUE(style->GetAllStyleName(names));
    // "keep" is gone, so a successful call replaces the caller's list.
    EXPECT_EQ(names, (std::vector<std::string>{"dark", "light", "evil"}));
    EXPECT_TRUE(style->GetAllColorName(names));
    // Both LST_COLNAME entries count, as do the two whose value cannot be read.
    EXPECT_EQ(names.size(), 5u);
}

TEST_F(StyleTest, NoStylesAndUnknownDefault) {
    auto none = TzCoreTestAccess::NewStyle();
    std::vector<std::string> names{"keep"};
    EXPECT_FALSE(none->GetAllStyleName(names));
    EXPECT_EQ(names, std::vector<std::string>{"keep"});
    EXPECT_FALSE(none->ChangeStyle("dark"));
    EXPECT_EQ(none->GetColor("x").GetValue(), 0xFFFFFFFFu);
    EXPECT_EQ(none->GetFont("x").lfHeight, 0);

    WriteStyles("nosuch");
    auto style = TzCoreTestAccess::NewStyle();
    std::string name = "keep";
    EXPECT_FALSE(style->GetCurrentStyleName(name));
    EXPECT_EQ(style->GetColor("LST_COLNAME").GetValue(), 0xFFFFFFFFu);
    EXPECT_TRUE(style->ChangeStyle("dark"));
    EXPECT_EQ(style->GetColor("LST_COLNAME").GetValue(), 0xFF000000u);
    // A colour-and-font file that does not exist keeps the colours; a name outside the style
    // folder is not opened.
    EXPECT_FALSE(style->ChangeStyle("light"));
    EXPECT_EQ(style->GetColor("LST_COLNAME").GetValue(), 0xFF000000u);
    WriteCfg("outside.json", "{}");
    EXPECT_FALSE(style->ChangeStyle("evil"));
}

TEST_F(StyleTest, SetAndSaveRoundTrip) {
    WriteStyles();
    auto style = TzCoreTestAccess::NewStyle();
    style->SetColor("LST_COLNAME", Gdiplus::Color(0x80102030));
    // Only names the style already holds can be set; this one must not turn up in the saved file.
    style->SetColor("nosuch", Gdiplus::Color(0xFF000000));
    LOGFONTW font = style->GetFont("NUM");
    font.lfHeight = -14;
    font.lfCharSet = 255;
    style->SetFont("NUM", font);
    ASSERT_TRUE(style->SaveStyleInfo(true, true));
    std::string saved = ReadCfg("skin/style/dark_colorfont.json");
    EXPECT_NE(saved.find("\"0x80102030\""), std::string::npos);
    EXPECT_NE(saved.find("\"other\""), std::string::npos);  // other members stay
    EXPECT_EQ(saved.find("nosuch"), std::string::npos);

    // NUM had a bare number as its height, which reads as 0. Getting -14 back shows that the save
    // writes it as a text the loader accepts.
    auto again = TzCoreTestAccess::NewStyle();
    EXPECT_EQ(again->GetColor("LST_COLNAME").GetValue(), 0x80102030u);
    EXPECT_EQ(again->GetFont("NUM").lfHeight, -14);
    EXPECT_EQ(again->GetFont("NUM").lfCharSet, 255);
    EXPECT_EQ(std::wstring(again->GetFont("DEFAULT").lfFaceName), L"\u5fae\u8f6f\u96c5\u9ed1");
}

TEST_F(StyleTest, SaveIntoMissingFileWritesColoursOnly) {
    WriteStyles();
    auto style = TzCoreTestAccess::NewStyle();
    // The file goes only after the object is built, so the colours saved below come from memory.
    std::filesystem::remove(CfgPath("skin/style/dark_colorfont.json"));
    EXPECT_FALSE(style->SaveStyleInfo(true, true));  // the new file has no "fonts"
    EXPECT_NE(ReadCfg("skin/style/dark_colorfont.json").find("LST_COLNAME"), std::string::npos);

    // A folder that cannot be written into is reported.
    std::filesystem::remove_all(CfgPath("skin/style"));
    EXPECT_FALSE(style->SaveStyleInfo(true, false));
    EXPECT_FALSE(std::filesystem::exists(CfgPath("skin/style")));
}

TEST_F(StyleTest, ButtonColours) {
    WriteCfg("skin/style/buttoncolor.json", R"({"buttoncolors": {"styles": {"style": [
        {"normal": "0xff0000", "hot": "00ff00", "press": "0X0000FF"}, 5]}}})");
    TzButtonStyle buttons;
    ASSERT_TRUE(buttons.LoadButtonColorFile("buttoncolor.json"));
    EmButtonClrStyle pos = EmButtonClrStyle(0);
    TButtonStyle s = buttons.GetButtonStyle(pos);
    EXPECT_EQ(s.normal.red, 255);
    EXPECT_EQ(s.normal.green, 0);
    EXPECT_EQ(s.hot.green, 0);  // no prefix: black
    EXPECT_EQ(s.press.blue, 255);
    // The list has two elements, so index 2 is past its end and gets black.
    pos = EmButtonClrStyle(2);
    EXPECT_EQ(buttons.GetButtonStyle(pos).normal.red, 0);
    EXPECT_FALSE(buttons.LoadButtonColorFile("missing.json"));
    pos = EmButtonClrStyle(0);
    EXPECT_EQ(buttons.GetButtonStyle(pos).normal.red, 255);  // kept
}
