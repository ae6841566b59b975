// The tab strip, check box, combo box, drop list, scroll panel, image cache and picture.
#include "WidgetTestSupport.h"

#include <CCheckEx.h>
#include <CComBoxEx.h>
#include <CDropListPanel.h>
#include <CImageOpt.h>
#include <CSSCustomTab.h>
#include <CScrollPanel.h>
#include <CTZPicture.h>
#include <CWidgetSkin.h>
#include <WidgetMessages.h>
#include <XXXMS_MEMDC.h>

#include <TzCfg.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using wtest::Msg;

// Exercises each control through its public calls and simulated clicks, then checks its state, the
// messages its host recorded, or the pixels it produced. The controls are locals of their test,
// placed in the host window that SetUp creates. The skin tests also touch state shared by the
// whole process: the TzCfg base directory and the CImageOpt cache. They set the base directory
// back and pair their successful AddImage calls with DelImage, so that later tests do not inherit
// either.
class ControlsTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        ASSERT_TRUE(host.CreateHost(500, 400));
    }
    wtest::Recorder host;
};

TEST_F(ControlsTest, TabStripSelectionVisibilityAndClicks) {
    CSSCustomTab tabs(&host);
    ASSERT_TRUE(tabs.Create(CRect(0, 0, 500, 30), &host, 40));
    tabs.SetIndex(1001);
    tabs.SetTabWidth(60);
    tabs.SetTabGap(4);
    for (const wchar_t* t : {L"自选", L"上金所", L"上期所", L"", L"外汇", L"指数"})
        tabs.AddTab(t, 1, 1);
    // Six texts make five tabs, and the indexes close up: tab 3 is the one after the skipped text.
    ASSERT_EQ(tabs.GetTabCount(), 5);  // the empty text added nothing
    // Gaps lie only between tabs: 5 * 60 + 4 * 4 = 316.
    EXPECT_EQ(tabs.GetAllTabWidth(), 5 * 60 + 4 * 4);

    tabs.SetCurrentItem(2);
    tabs.SetTabVisable(2, false);
    EXPECT_EQ(tabs.GetCurrentTab(), 3);  // the next visible neighbour
    // A hidden tab gives up its width and one gap: 4 * 60 + 3 * 4 = 252.
    EXPECT_EQ(tabs.GetVisableTabWidth(), 4 * 60 + 3 * 4);
    tabs.SetTabVisable(4, false);
    tabs.SetCurrentItem(3);
    // Tabs 2 and 4 are hidden by now, so the search finds nothing after 3 and goes back past 2 to
    // tab 1.
    tabs.SetTabVisable(3, false);
    EXPECT_EQ(tabs.GetCurrentTab(), 1);  // none after it: the previous one
    // An index beyond the last tab leaves the selection alone, whereas -1 below clears it.
    tabs.SetCurrentItem(9);
    EXPECT_EQ(tabs.GetCurrentTab(), 1);
    tabs.SetCurrentItem(-1);
    EXPECT_EQ(tabs.GetCurrentTab(), -1);

    for (int t = 2; t <= 4; ++t) tabs.SetTabVisable(t, true);
    // Runs while the host handles the message, which proves that the new tab is already current
    // when the parent hears of the click.
    host.answer = [&](const Msg& m) -> LRESULT {
        if (m.message == SSWM_CUSTOMTAB_CLICK) {
            EXPECT_EQ(tabs.GetCurrentTab(), (int)m.wParam);
        }
        return 0;
    };
    host.Clear();
    wtest::Click(&tabs, tabs.GetTabRect(3).CenterPoint());
    EXPECT_EQ(host.msgs, (std::vector<Msg>{{SSWM_CUSTOMTAB_CLICK, 3, 1001}}));
    // A click on a disabled tab neither notifies the host nor moves the selection away from 3.
    tabs.SetTabEnable(0, false);
    host.Clear();
    wtest::Click(&tabs, tabs.GetTabRect(0).CenterPoint());
    EXPECT_TRUE(host.msgs.empty());
    EXPECT_EQ(tabs.GetCurrentTab(), 3);
}

TEST_F(ControlsTest, CheckBoxTogglesOnClickOnlyWhenEnabled) {
    CCheckEx box;
    ASSERT_TRUE(box.Create(&host, 41));
    box.MoveWindow(10, 10, 120, 20);
    box.SetIndex(77);
    box.SetString(L"止损");
    host.Clear();
    // Two clicks toggle on and off again; wParam carries the new value and lParam the index.
    wtest::Click(&box, {5, 10});
    wtest::Click(&box, {5, 10});
    EXPECT_EQ(host.msgs,
              (std::vector<Msg>{{SSWM_CHECKEX_CHANGE, 1, 77}, {SSWM_CHECKEX_CHANGE, 0, 77}}));
    box.SetValue(1);
    EXPECT_EQ(box.GetValue(), 1);
    box.EnableWindow(FALSE);
    host.Clear();
    wtest::Click(&box, {5, 10});
    EXPECT_TRUE(host.msgs.empty());
    EXPECT_EQ(box.GetValue(), 1);
}

TEST_F(ControlsTest, ComboBoxSelectionByValueTextAndUser) {
    CComBoxEx combo;
    ASSERT_TRUE(combo.Create(CRect(10, 10, 160, 36), &host, 42));
    combo.SetIndex(12);
    // With this flag, adding items selects nothing, so GetCurSel stays at -1 after the three
    // AddString calls.
    combo.SetFlagDftNoSel(true);
    combo.AddString(L"限价", L"1");
    combo.AddString(L"市价", L"2");
    combo.AddString(L"2", L"3");  // a text equal to another item's value
    EXPECT_EQ(combo.GetCurSel(), -1);
    // SetCurSel tries the values before the texts. "2" is the value of item 1 and the text of item
    // 2, and selects item 1. The second key matches no value but is the text of item 0. The last
    // key matches neither, so the call returns 0 and item 0 stays selected.
    struct Case {
        const wchar_t* key;
        int found;
        int sel;
    } cases[] = {{L"2", 1, 1}, {L"限价", 1, 0}, {L"止损", 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(combo.SetCurSel(CString(c.key)) != 0, c.found != 0);
        EXPECT_EQ(combo.GetCurSel(), c.sel);
    }
    // This call compares texts only, so the same "2" now selects item 2.
    EXPECT_TRUE(combo.SetCurSelByText(L"2"));
    EXPECT_EQ(combo.GetCurSel(), 2);
    wtest::Pump();
    host.Clear();
    // The user opens the list and picks the second row.
    wtest::Click(&combo, {20, 10});
    ASSERT_TRUE(combo.IsDropped());
    CDropListPanel& list = combo.GetList();
    // One pixel of border, one full row, then 5 pixels into the second row.
    wtest::Click(&list, {20, 1 + list.GetItemHight() + 5});
    wtest::Pump();
    EXPECT_FALSE(combo.IsDropped());
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(host.msgs, (std::vector<Msg>{{SSWM_COMBOXEX_CLICKINLIST, 0, 0},
                                           {SSWM_COMBOXEX_SELCHANGE, 1, 12}}))
        << wtest::Dump(host.msgs);
    // Emptied: the kept index names nothing.
    combo.DelAllString();
    EXPECT_EQ(combo.GetCurSel(), -1);
    // An index past the end or below zero yields an empty string, here on an emptied list.
    EXPECT_EQ(combo.GetDataText(1), CString());
    EXPECT_EQ(combo.GetDataValue(-3), CString());
    combo.EnableWindow(FALSE);
    wtest::Click(&combo, {20, 10});
    EXPECT_FALSE(combo.IsDropped());
}

TEST_F(ControlsTest, DropListPostsSelectionChangesAndHidesOnPick) {
    CDropListPanel list;
    ASSERT_TRUE(list.Create(&host));
    for (const wchar_t* t : {L"user1", L"user2", L"user3"}) list.AddItem(CString(t));
    // Room for three rows of 24 pixels plus a border pixel above and below.
    list.ShowListWnd(CRect(10, 40, 160, 40 + 3 * 24 + 2));
    host.Clear();
    list.SetCurSel(0);
    EXPECT_TRUE(host.msgs.empty());  // posted
    // Delivers the first notice before the click, so the two arrive in a known order.
    wtest::Pump();
    wtest::Click(&list, {20, 1 + 2 * 24 + 5});
    wtest::Pump();
    // wParam is the new row and lParam the previous one: 0 after no selection (-1), then 2 after
    // 0.
    EXPECT_EQ(host.msgs, (std::vector<Msg>{{SSWM_DROPLIST_SELCHANGE, 0, (LPARAM)-1},
                                           {SSWM_DROPLIST_SELCHANGE, 2, 0}}));
    EXPECT_FALSE(list.IsListVisible());
}

class RecordingPanel : public CScrollPanel {
public:
    struct Call {
        int w, h, x, y;
    };
    std::vector<Call> calls;

protected:
    // Records the size and offset the base class hands to the content; the offset turns negative
    // as the panel scrolls.
    void Resize(UINT, int w, int h, int x, int y) override { calls.push_back({w, h, x, y}); }
};

TEST_F(ControlsTest, ScrollPanelShowsBarsOnlyWhenTheContentIsLarger) {
    RecordingPanel panel;
    ASSERT_TRUE(panel.Create(CRect(0, 0, 200, 100), &host, 43));
    panel.SetFixedSize(150, 80);
    EXPECT_FALSE(panel.HasVerticalBar());
    EXPECT_FALSE(panel.HasHorizontalBar());
    ASSERT_FALSE(panel.calls.empty());
    // Content smaller than the panel is widened to it: 200, not the fixed 150.
    EXPECT_EQ(panel.calls.back().w, 200);
    // Only the height exceeds the panel. The vertical bar takes 10 pixels of width, and the
    // remaining 190 still hold 150, so no horizontal bar follows.
    panel.SetFixedSize(150, 400);
    EXPECT_TRUE(panel.HasVerticalBar());
    EXPECT_FALSE(panel.HasHorizontalBar());
    // One wheel notch towards the user scrolls 30 pixels down.
    wtest::Wheel(&panel, {50, 50}, -120);
    ASSERT_FALSE(panel.calls.empty());
    EXPECT_EQ(panel.calls.back().y, -30);
    EXPECT_EQ(panel.calls.back().w, 200 - 10);
    // The request for 1000 is held at the largest useful offset, 400 - 100 = 300.
    panel.ScrollTo(0, 1000);
    EXPECT_EQ(panel.calls.back().y, -(400 - 100));
}

// A shipped skin image copied into a temporary folder laid out as a program folder.
std::string CopySkinImage(const std::filesystem::path& dir) {
    std::filesystem::path from = std::filesystem::path(tztesting::ExecutableDir()) /
                                 "cfg/skin/img/button_normal.png";  // opaque in the middle
    std::filesystem::path to = dir / "img" / "a.png";
    // copy_file creates no directories, so dir/img must exist beforehand. Overwriting accepts a
    // copy left by an earlier run.
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    return to.string();
}

TEST_F(ControlsTest, SkinImagePathsLeadToTheShippedFiles) {
    // Both forms of a skin path end in the skin below the configuration folder.
    TzCfg::SetBaseDirectory("/opt/tz");
    // A leading "skin" gets the configuration folder in front, a leading "img" or "img0" gets that
    // and the skin folder. Backslashes become slashes, and absolute or empty paths come back
    // unchanged.
    const struct {
        const char* given;
        const char* file;
    } cases[] = {
        {"skin/img0/upanddown_bigup.png", "/opt/tz/cfg/skin/img0/upanddown_bigup.png"},
        {"skin\\img\\checkbox_normal.png", "/opt/tz/cfg/skin/img/checkbox_normal.png"},
        {"img0/window/ui_kit_03.png", "/opt/tz/cfg/skin/img0/window/ui_kit_03.png"},
        {"img\\radiobox_normalex.png", "/opt/tz/cfg/skin/img/radiobox_normalex.png"},
        {"/usr/share/x.png", "/usr/share/x.png"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CWidgetSkin::ImagePath(c.given), c.file) << c.given;
    // Replaces the made-up base before the loads below, which need real files.
    TzCfg::SetBaseDirectory("");

    // The shipped skin beside the program: its lists' images and the ones windows name load.
    TzCfg cfg;
    ASSERT_TRUE(cfg.LoadOtherFile());
    TTzImgInfo img;
    TTzImgInfoNew img0;
    ASSERT_TRUE(cfg.GetTzImg(img));
    ASSERT_TRUE(cfg.GetTzNewImg(img0));
    for (const std::string& path :
         {img.checkbox_normal, img0.upanddown_bigup, img0.window_closewindow_nor,
          cfg.GetTzNewImgIcon(EmImgIcon(7)).press, std::string("img0/window/ui_kit_03.png")}) {
        Gdiplus::Image* image = CImageOpt::AddImage(CWidgetSkin::ImagePath(path));
        ASSERT_NE(image, nullptr) << path;
        EXPECT_GT(image->GetWidth(), 0u) << path;
        CImageOpt::DelImage(image);
    }
}

TEST_F(ControlsTest, ImageCacheSharesCountsAndFrees) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "tzwidgets_imgcache";
    std::filesystem::create_directories(dir / "img");
    std::string path = CopySkinImage(dir);
    ASSERT_TRUE(std::filesystem::exists(path));
    TzCfg::SetBaseDirectory(dir.string());

    Gdiplus::Image* a = CImageOpt::AddImage(path);
    ASSERT_NE(a, nullptr);
    // The relative path resolves to the same file under the base directory, so the cache returns
    // the same pointer and raises the count to 2.
    EXPECT_EQ(CImageOpt::AddImage(std::wstring(L"img\\a.png")), a);  // relative, '\' separated
    EXPECT_EQ(CImageOpt::RefCount(path), 2);
    CImageOpt::DelImage(a);
    EXPECT_EQ(CImageOpt::RefCount(path), 1);
    EXPECT_GT(a->GetWidth(), 0u);  // still drawable
    CImageOpt::DelImage(a);
    EXPECT_EQ(CImageOpt::RefCount(path), 0);
    CImageOpt::DelImage(a);  // unknown now: ignored
    EXPECT_EQ(CImageOpt::AddImage(std::string("img/missing.png")), nullptr);

    // A picture keeps its own copy after the cache let go.
    Gdiplus::Image* b = CImageOpt::AddImage(path);
    ASSERT_NE(b, nullptr);
    // The size is taken while b is still held, because b must not be used after DelImage.
    CSize size((int)b->GetWidth(), (int)b->GetHeight());
    // Decoded separately from the cache, as an independent source for the expected centre colour.
    std::unique_ptr<Gdiplus::Bitmap> probe(
        Gdiplus::Bitmap::FromFile(std::filesystem::path(path).wstring().c_str()));
    ASSERT_TRUE(probe);
    Gdiplus::Color centre;
    probe->GetPixel(size.cx / 2, size.cy / 2, &centre);
    CTZPicture pic;
    ASSERT_TRUE(pic.Load(b, CRect()));
    // Drops the cache's last reference, so Render below can only draw from the picture's own copy.
    CImageOpt::DelImage(b);
    EXPECT_EQ(pic.GetImageSize(), size);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bm;
    bm.CreateCompatibleBitmap(&dc, size.cx + 20, size.cy + 20);
    CBitmap* old = dc.SelectObject(&bm);
    // The target is 20 pixels larger each way, which leaves a margin of 10 around the centred
    // image. The fill colour marks the pixels Render must not touch.
    dc.FillSolidRect(0, 0, size.cx + 20, size.cy + 20, RGB(1, 2, 3));
    EXPECT_EQ(pic.Render(&dc, CRect(0, 0, size.cx + 20, size.cy + 20), TRUE), 0);
    // Centred at its own size: the image's centre pixel lands in the middle, corners untouched.
    if (centre.GetAlpha() == 255) {
        EXPECT_EQ(dc.GetPixel(size.cx / 2 + 10, size.cy / 2 + 10),
                  RGB(centre.GetRed(), centre.GetGreen(), centre.GetBlue()));
    }
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(1, 2, 3));
    // bm is destroyed before dc, and GDI does not delete a bitmap that is still selected into a
    // DC.
    dc.SelectObject(old);
    TzCfg::SetBaseDirectory("");
    std::filesystem::remove_all(dir);
}

TEST_F(ControlsTest, MemoryDcCopiesBackWithAMovedOrigin) {
    CDC target;
    target.CreateCompatibleDC(nullptr);
    CBitmap bm;
    bm.CreateCompatibleBitmap(&target, 40, 40);
    CBitmap* old = target.SelectObject(&bm);
    target.FillSolidRect(0, 0, 40, 40, RGB(1, 2, 3));
    target.SetWindowOrg(-10, -10);  // logical (0, 0) is device (10, 10)
    {
        // The block ends the memory DC's life, and with it the copy back, while the target's
        // origin is still moved.
        XXXMS_MEMDC mem(&target, CRect(0, 0, 20, 20));
        // Logical 5 to 10 is device 15 to 20, so device (16, 16) below is green.
        mem.FillSolidRect(5, 5, 5, 5, RGB(0, 255, 0));
        // Declared after mem and so destroyed first: the GDI+ drawing is finished before mem
        // copies back.
        Gdiplus::Graphics g(mem.GetSafeHdc());
        Gdiplus::SolidBrush blue(Gdiplus::Color(255, 0, 0, 255));
        g.FillRectangle(&blue, 12, 12, 4, 4);
    }
    // From here on coordinates are device pixels: the GDI+ square at logical 12 to 16 is found at
    // 22 to 26.
    target.SetWindowOrg(0, 0);
    EXPECT_EQ(target.GetPixel(16, 16), RGB(0, 255, 0));
    EXPECT_EQ(target.GetPixel(23, 23), RGB(0, 0, 255));
    EXPECT_EQ(target.GetPixel(12, 12), RGB(1, 2, 3));  // untouched pixels stay
    EXPECT_EQ(target.GetPixel(35, 35), RGB(1, 2, 3));
    target.SelectObject(old);
}

}  // namespace
