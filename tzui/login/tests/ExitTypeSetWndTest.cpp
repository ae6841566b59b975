// The exit settings popup over a global.json in a folder of the test's own.
#include "CExitTypeSet.h"
#include "ExitTypeCfg.h"
#include "PopupTestFolder.h"

#include <TzCfg.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the modal popup against the folder's own global.json, so each test can set the stored
// choices beforehand and read them back afterwards.
class ExitTypeSetWndTest : public PopupTestFolder {
protected:
    // Runs the popup; drive acts on it and returns after pressing something.
    int Run(const std::function<void(CExitTypeSet&)>& drive) {
        CExitTypeSet dlg;
        // The driver has to exist before DoModal, which returns only once drive has pressed a
        // button that closes the popup.
        tztesting::DialogDriverScope driver([&](CDialog* d) {
            tztesting::PumpUntilIdle();
            drive(*static_cast<CExitTypeSet*>(d));
        });
        return static_cast<int>(dlg.DoModal());
    }
    static void Press(CWnd* w) {
        tztesting::Click(w, {5, 5});
        // Lets the click's messages be handled before the caller reads a box or presses the next
        // one.
        tztesting::PumpUntilIdle();
    }
};

TEST_F(ExitTypeSetWndTest, FirstUseShowsTheDefaultsAndOkSavesThem) {
    bool drove = false;
    EXPECT_EQ(Run([&](CExitTypeSet& d) {
                  // No choice has been saved in this test, so these are the defaults: exit is
                  // selected, tray is not, and the alert is off.
                  EXPECT_EQ(d.GetCheck(CExitTypeSet::kExit)->GetValue(), 1);
                  EXPECT_EQ(d.GetCheck(CExitTypeSet::kTray)->GetValue(), 0);
                  EXPECT_EQ(d.GetCheck(CExitTypeSet::kNoAlert)->GetValue(), 1);
                  CRect wr, ok;
                  d.GetWindowRect(&wr);
                  EXPECT_EQ(wr.Size(), CSize(330, d.GetTitleHeight() + 206));
                  d.GetButton(CExitTypeSet::kOk)->GetWindowRect(&ok);
                  d.ScreenToClient(&ok);
                  EXPECT_EQ(ok, CRect(170, 192, 234, 223));
                  // The heading "点击关闭按钮:" keeps a margin from the window's left edge.
                  tztesting::WindowImage shot = tztesting::RenderWindow(&d);
                  const int h = d.GetTitleHeight();
                  // Counts the pixels with a red value below 128 in the 35 rows from h + 10 to h +
                  // 44. The strip of columns 0 to 19 must have none, while columns 20 to 119 must
                  // have more than 20, so the heading is drawn but not cut off at the edge.
                  auto dark = [&](int x0, int x1) {
                      int n = 0;
                      for (int y = h + 10; y < h + 45; ++y)
                          for (int x = x0; x < x1; ++x)
                              if (GetRValue(shot.Pixel(x, y)) < 128) ++n;
                      return n;
                  };
                  EXPECT_EQ(dark(0, 20), 0) << "nothing flush with the edge";
                  EXPECT_GT(dark(20, 120), 20) << "the heading";
                  EXPECT_TRUE(shot.SavePng(tztesting::GalleryDir() + "login_exitsettings.png"));
                  drove = true;
                  Press(d.GetButton(CExitTypeSet::kOk));
              }),
              IDOK);
    EXPECT_TRUE(drove);
    // Pressing OK without touching a box stores the defaults that were shown.
    EXPECT_FALSE(ExitToMinimise());
    EXPECT_TRUE(ExitWithoutAlert());
}

TEST_F(ExitTypeSetWndTest, ChoicesAreSavedOnlyByOk) {
    // Every case starts from exit selected and no alert, so the last two columns show what the
    // clicks changed. In "tray, then exit again" the second click moves the selection back, which
    // gives toMin false; the alert box was not clicked and stays true.
    struct Case {
        const char* name;
        std::vector<UINT> clicks;  // boxes clicked, in order
        UINT button;
        int result;
        bool toMin, noAlert;  // global.json afterwards
    } cases[] = {
        {"tray selected", {CExitTypeSet::kTray}, CExitTypeSet::kOk, IDOK, true, true},
        {"ask again", {CExitTypeSet::kNoAlert}, CExitTypeSet::kOk, IDOK, false, false},
        // Clicking the checked radio clears both, which also minimises.
        {"both radios cleared", {CExitTypeSet::kExit}, CExitTypeSet::kOk, IDOK, true, true},
        {"tray, then exit again",
         {CExitTypeSet::kTray, CExitTypeSet::kExit},
         CExitTypeSet::kOk,
         IDOK,
         false,
         true},
        {"cancel keeps the file",
         {CExitTypeSet::kTray, CExitTypeSet::kNoAlert},
         CExitTypeSet::kCancel,
         IDCANCEL,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved anew for each case, because the case before may have changed the file.
        ASSERT_TRUE(SaveExitTypeCfg({true, false, true}));
        const std::string before = ReadFile(Root() + "cfg/global.json");
        EXPECT_EQ(Run([&](CExitTypeSet& d) {
                      for (UINT id : c.clicks) Press(d.GetCheck(id));
                      // Holds only for the case whose single click is the tray radio: selecting it
                      // must also clear the exit radio.
                      if (c.clicks == std::vector<UINT>{CExitTypeSet::kTray}) {
                          EXPECT_EQ(d.GetCheck(CExitTypeSet::kExit)->GetValue(), 0);
                          EXPECT_EQ(d.GetCheck(CExitTypeSet::kTray)->GetValue(), 1);
                      }
                      Press(d.GetButton(c.button));
                  }),
                  c.result);
        EXPECT_EQ(ExitToMinimise(), c.toMin);
        EXPECT_EQ(ExitWithoutAlert(), c.noAlert);
        if (c.result == IDCANCEL) {
            // The whole text is compared, so cancelling may not even rewrite the file with the
            // same choices in another form.
            EXPECT_EQ(ReadFile(Root() + "cfg/global.json"), before);
        }
    }
}

TEST_F(ExitTypeSetWndTest, StoredChoicesAreShown) {
    // Each of the three values is the opposite of its default, so a popup that ignored the file
    // would fail every check below.
    ASSERT_TRUE(SaveExitTypeCfg({false, true, false}));
    EXPECT_EQ(Run([&](CExitTypeSet& d) {
                  EXPECT_EQ(d.GetCheck(CExitTypeSet::kExit)->GetValue(), 0);
                  EXPECT_EQ(d.GetCheck(CExitTypeSet::kTray)->GetValue(), 1);
                  EXPECT_EQ(d.GetCheck(CExitTypeSet::kNoAlert)->GetValue(), 0);
                  // The close button answers like cancel, and the stored choice is still there
                  // afterwards.
                  Press(d.GetTitleBar()->GetCloseButton());
              }),
              IDCANCEL);
    EXPECT_TRUE(ExitToMinimise());
}

}  // namespace
