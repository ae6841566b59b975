// What the main dialog's tests share: a 1920 x 1080 offscreen screen, a program folder of the
// test's own with the shipped skin and a urlCfg.json whose pages lie on a loopback origin, fake
// browsers recorded by child index, and a runner that drives the dialog inside its modal loop.
#pragma once

#include "BrowserTestSupport.h"
#include "CFakeBrowserBackend.h"
#include "CTzTermDlg.h"

#include <tztesting/UiTestApp.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace termtest {

inline const std::string kSite = "http://127.0.0.1:9";

class TermDlgFixture : public tztesting::UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the dialog modally; drive sees it once its loop runs (client 1400 x 900 first) and
    // ends it. Other modal dialogs go to otherDialogs (ended with IDCANCEL when unset).
    INT_PTR Run(const std::function<void(CTzTermDlg*)>& drive,
                const tzterm::TermDataSources& sources = tzterm::TermDataSources());
    // The record and the fake of the browser child at index (10-14, 16).
    CFakeBrowserBackend::Record& Browser(int index);
    CFakeBrowserBackend* FakeOf(int index);
    // Makes the current step a copy of the current one with the page type, and lets it apply.
    static void GoPage(int pageType, const std::function<void(STEP_CONF&)>& edit = nullptr);
    // The child's rectangle in the dialog's client coordinates.
    static CRect Place(CTzTermDlg* dlg, int index);
    static void SetClientSize(CTzTermDlg* dlg, int width, int height);

    std::unique_ptr<browsertest::TempProgramDir> dir;
    std::function<void(CDialog*)> otherDialogs;
    std::function<void(CTzTermDlg*)> beforeCreate;  // hooks and actions set on the dialog

private:
    std::deque<CFakeBrowserBackend::Record> m_records;  // in creation order
    std::deque<CFakeBrowserBackend*> m_fakes;
};

}  // namespace termtest
