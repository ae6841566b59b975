/*
 * Writes small layout, image and style files, loads them through TzCfg and reads the records back
 * through its getters. The records outlive a single load, so both tests load the same files twice:
 * lists must be replaced, not extended, while a single field whose new value is missing or refused
 * keeps its earlier one. The inputs mix good entries with wrong types, and indexes outside a list
 * must give zero or empty records.
 */
#include "TempCfgDir.h"

namespace {
class SkinFilesTest : public TempCfgDir {};

// Wrong types are placed among good entries on purpose: a string for an object, an array among the
// button styles and a number among the fonts. The entries after them show that loading goes on and
// that positions do not shift.
const char kLayout[] = R"J({
  "mainframe": {"topmenu": {"w": 1000, "h": 30}, "leftnavigation": {"w": 60, "select_h": 9},
                "wordnavigation": "notanobject"},
  "popup-box": {"title-word": 14, "btnspace": 8, "captions": {"w": 400, "h": 300},
                "content-box": {"x": 5}},
  "button": {"word-contrl_w": 4, "word-contrl_h": 2,
             "style": [{"w": 60, "h": 24}, [1, 2], {"w": 80}]},
  "inputbox": {"word-contrl_w": 3, "style": [{"w": 120, "h": 22}]},
  "controls": {"checkcontrol": {"w": 14, "h": 14, "word-contrl_w": 4}, "radiocontrol": {"h": 12}},
  "fontstyles": {"fontstyle": [
      7,
      {"fontname": "\u5fae\u8f6f\u96c5\u9ed1", "Height": -12, "Weight": "FW_MEDIUM", "CharSet": 134,
       "Italic": true, "Underline": 1},
      {"Height": -14, "Weight": "fw_bold"},
      {"fontname": "A-very-long-face-name-beyond-thirty-one-characters"}]},
  "tradetitle": {"drawItemLogo": {"left": "12", "top": "x", "text": "Logo"}}
})J";
}  // namespace

TEST_F(SkinFilesTest, LayoutFileFillsRecordsAndAReloadDoesNotDuplicateLists) {
    TzCfg cfg;
    // No file has been written yet, so the load reports failure.
    EXPECT_FALSE(cfg.LoadLayOutFile("layout.json"));
    // The records are module-wide: a first file sets what the second one leaves alone.
    WriteCfg("layout.json", R"J({"mainframe": {"wordnavigation": {"w": 7}}})J");
    ASSERT_TRUE(cfg.LoadLayOutFile("layout.json"));

    // The three leading bytes are a UTF-8 byte order mark, which the loader has to skip before it
    // parses.
    WriteCfg("layout.json", "\xEF\xBB\xBF" + std::string(kLayout));
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(cfg.LoadLayOutFile("layout.json"));
        TMainFrame mf;
        cfg.GetMainFrame(mf);
        EXPECT_EQ(mf.topmenu_w, 1000);
        EXPECT_EQ(mf.leftnavigation_select_h, 9);
        EXPECT_EQ(mf.wordnavigation_w, 7);  // not an object: left as it was
        TPopUpBox pb;
        cfg.GetPopUpBox(pb);
        EXPECT_EQ(pb.captions_h, 300);
        EXPECT_EQ(pb.content_box_x, 5);
        TButtonInfo button;
        cfg.GetButton(button);
        // A second load that appended would give 6 here. The array in the middle keeps its place,
        // so the width of 80 stays at index 2.
        ASSERT_EQ(button.style.size(), 3u);
        EXPECT_EQ(cfg.GetButtonWH(EmButtonWH(1)).width, 0);  // an array counts as an empty entry
        EXPECT_EQ(cfg.GetButtonWH(EmButtonWH(2)).width, 80);
        // A negative index gives an empty record, just as one past the end does.
        EXPECT_EQ(cfg.GetButtonWH(EmButtonWH(-1)).width, 0);
        EXPECT_EQ(cfg.GetInputBoxWH(EmInputBoxWH(0)).height, 22);
        TControls controls;
        cfg.GetControls(controls);
        EXPECT_EQ(controls.checkcontrol_word_contrl_w, 4);
        EXPECT_EQ(controls.radiocontrol_h, 12);

        LOGFONTW first = cfg.GetFontStyle(EmFontStyle(0));
        EXPECT_EQ(first.lfHeight, 0);  // a number element gives an all-zero font
        LOGFONTW f1 = cfg.GetFontStyle(EmFontStyle(1));
        EXPECT_EQ(std::wstring(f1.lfFaceName), L"\u5fae\u8f6f\u96c5\u9ed1");
        // The weight is given by name: FW_MEDIUM is 500.
        EXPECT_EQ(f1.lfWeight, 500);
        EXPECT_EQ(f1.lfCharSet, 134);
        EXPECT_EQ(f1.lfItalic, 0);  // a JSON bool counts as 0
        EXPECT_EQ(f1.lfUnderline, 1);
        LOGFONTW f2 = cfg.GetFontStyle(EmFontStyle(2));  // inherits what it leaves out
        EXPECT_EQ(f2.lfHeight, -14);
        // "fw_bold" in lower case is not recognised and gives 0. Since the key is present, the 500
        // of the font before it is not inherited either.
        EXPECT_EQ(f2.lfWeight, 0);
        EXPECT_EQ(std::wstring(f2.lfFaceName), L"\u5fae\u8f6f\u96c5\u9ed1");
        EXPECT_EQ(f2.lfUnderline, 1);
        // lfFaceName holds 32 characters including the terminator, so a longer name is cut to 31.
        EXPECT_EQ(std::wstring(cfg.GetFontStyle(EmFontStyle(3)).lfFaceName).size(), 31u);
        // The file has four fonts, so index 4 is past the end and gives a zero record.
        EXPECT_EQ(cfg.GetFontStyle(EmFontStyle(4)).lfHeight, 0);
    }

    // Numbers may be written as text: "12" reads as 12. Text that is no number, "x", reads as 0
    // and overwrites the 99 set here.
    TLayOutTradeTitle title;
    title.top = 99;
    EXPECT_TRUE(TzCfg::GetTradeTitleLayOut("drawItemLogo", title));
    EXPECT_EQ(title.left, 12);
    EXPECT_EQ(title.top, 0);
    EXPECT_EQ(title.text, "Logo");
    // An item the file lacks still returns true and leaves the caller's values alone, so the
    // result does not tell whether the item was found.
    TLayOutTradeTitle absent;
    absent.left = 7;
    EXPECT_TRUE(TzCfg::GetTradeTitleLayOut("drawItemKT", absent));
    EXPECT_EQ(absent.left, 7);
}

TEST_F(SkinFilesTest, ImageAndStyleFiles) {
    // Two of these paths lead out of the cfg folder: "/etc/x.png" is absolute, and
    // "skin/../../up.png" enters one folder but climbs two.
    WriteCfg("img0.json", R"J({"imgs": {"btnicon": {"btn_add": "add.png"},
        "navigation": {"user": "nav_user.png", "live": {"live_down": "live_d.png"}, "heart": 3},
        "searchbtn": "search.png", "logo": {"menubarlogo": "logo.png"}, "pic": "pic.png",
        "window": {"minwindows": {"miniwindow_Highlight": "min_h.png"}, "normalhight": "nh.png"},
        "icons": {"icon": [{"normal": "i0.png", "disabled": "i0d.png"}, 5, {"press": "i2p.png"}]},
        "maxminicon": {"leftup": "lu.png", "rightup": "/etc/x.png"},
        "indentbtn": {"down": "down.png", "up": "skin/../../up.png"}}})J");
    WriteCfg("skin/style/tabstyle.json", R"J({"Tabstyles": {"style": [
        {"backgroundclr": "0x1A1A1A", "textclickclr": "0xFFC000", "hoverclr": "303030"}]}})J");
    WriteCfg("skin/style/editstyle.json",
             R"J({"editstyles": {"editstyle": [{}, {"fatherback": "0x0000ff"}]}})J");
    // Holds a repeated key, a colour word and a bare number, to fix what GetColor makes of each.
    WriteCfg("skin/style/colorstyle.json",
             R"J({"bg1": "0x102030", "T1": "red", "bg1": "0xFFFFFF", "K7": 5})J");
    TzCfg cfg;
    // Sets "heart" and "user" first, because the second img.json gives a wrong type for one and a
    // refused path for the other. Without these earlier values, a kept field could not be told
    // from an empty one.
    WriteCfg("img.json", R"J({"imgs": {"heart": {"img": "h.png"}, "user": {"img": "u.png"}}})J");
    cfg.LoadOtherFile();
    // Image paths that lead out of the cfg folder are refused.
    WriteCfg("img.json", R"J({"imgs": {"back": {"img": "skin/img/back.png"},
        "scroll-bar": {"uppress": "skin/img/up_p.png"}, "systembtn": {"minbtn1": "m1.png",
        "maxbtn": "C:\\x.png"}, "heart": "notanobject", "user": {"img": "..\\..\\u.png"}}})J");
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(cfg.LoadOtherFile());
        TTzImgInfo img;
        cfg.GetTzImg(img);
        EXPECT_EQ(img.back_img, "skin/img/back.png");
        EXPECT_EQ(img.scroll_bar_uppress, "skin/img/up_p.png");
        EXPECT_EQ(img.systembtn_minbtn1, "m1.png");
        EXPECT_EQ(img.heart_img, "h.png");
        EXPECT_EQ(img.user_img, "u.png");  // refused: left as it was
        // Refused like the user image, but no earlier file set this field, so it stays empty.
        EXPECT_EQ(img.systembtn_maxbtn, "");
        TTzImgInfoNew img0;
        cfg.GetTzNewImg(img0);
        EXPECT_EQ(img0.btnicon_btn_add, "add.png");
        EXPECT_EQ(img0.navigation_user, "nav_user.png");
        EXPECT_EQ(img0.navigation_live_down, "live_d.png");
        EXPECT_EQ(img0.searchbtn, "search.png");
        EXPECT_EQ(img0.logo_menubarlogo, "logo.png");
        EXPECT_EQ(img0.pic, "pic.png");
        EXPECT_EQ(img0.window_miniwindow_Highlight, "min_h.png");
        EXPECT_EQ(img0.window_normalhight, "nh.png");
        EXPECT_EQ(img0.indentbtn_down, "down.png");
        EXPECT_EQ(img0.indentbtn_up, "");
        EXPECT_EQ(img0.maxminicon.rightup, "");
        // The number 5 still takes a slot. Windows ask for icons by position, so dropping it would
        // move "i2p.png" from index 2 to 1.
        ASSERT_EQ(img0.icons.size(), 3u);
        EXPECT_EQ(cfg.GetTzNewImgIcon(EmImgIcon(0)).disabled, "i0d.png");
        EXPECT_EQ(cfg.GetTzNewImgIcon(EmImgIcon(1)).normal, "");
        EXPECT_EQ(cfg.GetTzNewImgIcon(EmImgIcon(2)).press, "i2p.png");
        EXPECT_EQ(cfg.GetTzNewImgIcon(EmImgIcon(3)).press, "");
        EXPECT_EQ(cfg.GetMaxMinIcon().leftup, "lu.png");

        TTabStyle tab = cfg.GetTabStyle(EmTabStyleClr(0));
        EXPECT_EQ(tab.backgroundclr.red, 0x1A);
        // The digits run red, green, blue: 0xFFC000 has green 0xC0.
        EXPECT_EQ(tab.textclickclr.green, 0xC0);
        EXPECT_EQ(tab.hoverclr.red, 0);  // no prefix: black
        EXPECT_EQ(cfg.GetTabStyle(EmTabStyleClr(1)).normalclr.red, 0);
        // The empty object before it fills index 0, and the last two digits, ff, give blue 255.
        EXPECT_EQ(cfg.GetEditStyle(EmEditSyleClr(1)).fatherback.blue, 255);
        EXPECT_EQ(cfg.GetEditStyle(EmEditSyleClr(2)).fatherback.blue, 0);

        // RGB puts red in the lowest byte, so the text "0x102030" becomes the value 0x302010. A
        // plain hexadecimal conversion would swap red and blue.
        EXPECT_EQ(cfg.GetColor("bg1"), RGB(0x10, 0x20, 0x30));  // the first of two
        // Text without the prefix, a JSON number and an unknown name all give 0, which a caller
        // cannot tell from black.
        EXPECT_EQ(cfg.GetColor("T1"), 0u);
        EXPECT_EQ(cfg.GetColor("K7"), 0u);
        EXPECT_EQ(cfg.GetColor("unknown"), 0u);
    }
}
