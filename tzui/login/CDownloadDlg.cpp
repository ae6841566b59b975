/*
 * Drives the update download from window creation to the hand-over to the updater.
 * ShowUpdateDownloadDlg creates the window if needed and calls StartDownload, which resets the
 * state and sets a short timer; its tick starts the transfer. The transfer's callbacks only post a
 * percent or an outcome, and OnProgress and OnFinished turn these into m_progress, m_done and
 * m_lines, which OnPaint draws. m_done is the switch between the two states: it ends the progress
 * display and lets the install button act. The window must exist before StartDownload, because the
 * timer and the posted messages need its handle.
 */
#include "CDownloadDlg.h"

#include "UpdateCheck.h"
#include "UpdateManifest.h"

#include <CImageOpt.h>
#include <CTZMessageBox.h>
#include <CWidgetSkin.h>
#include <WidgetMessages.h>
#include <XXXMS_MEMDC.h>

#include <tzbase/CodePage.h>
#include <tzwin/CFont.h>
#include <tzwin/CPaintDC.h>
#include <tzwin/CRgn.h>
#include <tzwin/DialogTemplate.h>
#include <tzwin/ResourceScope.h>

#include <algorithm>
#include <cwchar>

IMPLEMENT_DYNAMIC(CDownloadDlg, CDialog)

namespace {

constexpr const char* kModule = "tzui";
// Both messages lie in the WM_APP range, so they cannot collide with system messages or the
// WM_USER numbers of standard controls.
constexpr UINT kProgressMsg = WM_APP + 0x7E30;  // wParam: percent
constexpr UINT kFinishedMsg = WM_APP + 0x7E31;  // wParam: the outcome
constexpr UINT_PTR kStartTimer = 0;
constexpr int kButtonW = 84, kButtonH = 30;
constexpr COLORREF kHead = RGB(7, 34, 76), kBody = RGB(232, 234, 237);

UINT RegisteredTemplate() {
    return tzwin::RegisterEmptyDialogTemplate(kModule, CDownloadDlg::IDD, 335, 256, WS_POPUP);
}

Gdiplus::Image* UpdaterImage(const char* name) {
    return CWidgetSkin::SkinImage(std::string("img0/updater/") + name);
}

// The manifest is read again on each call, so the text follows the manifest as it stands when a
// download begins.
CString ManifestVersion() {
    UpdateManifest manifest;
    ReadUpdateManifest(GetUpdateManifestPath(), manifest);
    return CString(tzbase::Utf8ToWide(manifest.Version).c_str());
}

}  // namespace

BEGIN_MESSAGE_MAP(CDownloadDlg, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONUP, &CDownloadDlg::OnButtonUp)
ON_MESSAGE(kProgressMsg, &CDownloadDlg::OnProgress)
ON_MESSAGE(kFinishedMsg, &CDownloadDlg::OnFinished)
END_MESSAGE_MAP()

// The template is looked up in the module whose scope is active while the base is constructed.
CDownloadDlg::CDownloadDlg()
    : CDialog((tzwin::ResourceScope(kModule), RegisteredTemplate()), nullptr),
      m_quit([] { PostQuitMessage(0); }) {}

CDownloadDlg::~CDownloadDlg() {
    m_download.Cancel();  // no callback posts to a window that is gone
    // Destroyed here, while the object is still a CDownloadDlg: a virtual call from the base
    // destructor would no longer reach this class's OnDestroy, which releases the buttons and
    // images.
    if (m_hWnd) DestroyWindow();
}

CDownloadDlg& CDownloadDlg::Instance() {
    // Held through a pointer, so no destructor runs while the program's statics are torn down.
    // This makes only the object; ShowUpdateDownloadDlg creates its window.
    static CDownloadDlg* dlg = new CDownloadDlg();  // kept for the program's life
    return *dlg;
}

// Null for an unknown id, and for both ids before OnCreate and after OnDestroy.
CTZButton* CDownloadDlg::GetButton(UINT id) {
    return id == kClose ? m_close.get() : id == kInstall ? m_install.get() : nullptr;
}

void CDownloadDlg::SetDownloadingTexts() {
    m_lines[0] = L"Varesto-更新";
    m_lines[1] = L"正在下载";
    m_lines[2] = L"";
    m_lines[3].Format(L"正在下载新版本%s,请耐心等待.", ManifestVersion().GetString());
    m_lines[4] = L"正在下载...";
}

int CDownloadDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
    // Keeps the parent's painting out of the button areas; each progress step repaints the whole
    // window and would otherwise draw over them.
    ModifyStyle(0, WS_CLIPCHILDREN);
    m_logo = UpdaterImage("update_logo.png");
    m_back = UpdaterImage("update_bg.png");
    m_closeNormal = UpdaterImage("close_nor.png");
    m_closeHover = UpdaterImage("close_hover.png");
    m_close = std::make_unique<CTZButton>();
    // The rectangle is empty because OnSize places the button from the client size.
    m_close->Create(L"", WS_CHILD | WS_VISIBLE, CRect(), this, kClose);
    // OnButtonUp tells the buttons apart by comparing lParam with these same ids.
    m_close->SetIndex(kClose);
    m_close->SetBackColor(kHead);
    if (m_closeNormal && m_closeHover) {
        m_close->SetImageList(m_closeNormal, m_closeHover, m_closeHover, nullptr);
    } else {
        // Without the skin's pictures: a flat button with a cross.
        m_close->SetPureButton(true, kHead, RGB(30, 60, 110), RGB(30, 60, 110), RGB(204, 204, 204));
        m_close->SetPureTextColor(CWidgetSkin::kWhite, (COLORREF)-1, (COLORREF)-1,
                                  CWidgetSkin::kWhite);
        m_close->SetButtonText(L"×");
    }
    m_install = std::make_unique<CTZButton>();
    // Created without WS_VISIBLE: the button appears only when OnFinished gets Verified, and
    // StartDownload hides it again.
    m_install->Create(L"立即更新", WS_CHILD, CRect(), this, kInstall);
    m_install->SetIndex(kInstall);
    m_install->SetBackColor(RGB(232, 234, 237));
    m_install->SetPureButton(true, RGB(255, 184, 20), RGB(255, 201, 76), RGB(214, 155, 17),
                             RGB(204, 204, 204));
    m_install->SetPureTextColor(CWidgetSkin::kWhite, (COLORREF)-1, (COLORREF)-1,
                                CWidgetSkin::kWhite);
    LOGFONTW captionFont = CWidgetSkin::FontStyle(0);
    // The name has 15 characters and wcsncpy fills the rest of the 31 with zeros, so nothing of
    // the previous face name remains behind it.
    wcsncpy(captionFont.lfFaceName, L"Microsoft Yahei", LF_FACESIZE - 1);
    // A negative height asks for the character height, here 12 units, rather than the cell height
    // with its internal leading.
    captionFont.lfHeight = -12;
    captionFont.lfWeight = 400;
    m_install->SetFont(captionFont);
    SetDownloadingTexts();
    return 0;
}

// The buttons hang on the right edge, so both follow the width. For a client area of 500 x 400 the
// close button covers x 474..484, y 12..22, and the install button x 386..470, y 350..380. The
// null checks cover a size message that comes before OnCreate has made them.
void CDownloadDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    if (m_close) m_close->MoveWindow(CRect(cx - 26, 12, cx - 16, 22));
    if (m_install)
        m_install->MoveWindow(CRect(cx - 114, cy - 50, cx - 114 + kButtonW, cy - 50 + kButtonH));
    CRgn rgn;
    // The right and bottom edges of a region are exclusive, hence the extra pixel on each.
    rgn.CreateRoundRectRgn(0, 0, cx + 1, cy + 1, 3, 3);
    SetWindowRgn(&rgn, TRUE);
}

void CDownloadDlg::OnDestroy() {
    // The buttons go before the pictures, because m_close was given pointers to two of the images
    // deleted below.
    for (auto* button : {&m_close, &m_install}) {
        if (*button && (*button)->m_hWnd) (*button)->DestroyWindow();
        button->reset();
    }
    for (Gdiplus::Image** image : {&m_logo, &m_back, &m_closeNormal, &m_closeHover}) {
        if (*image) CImageOpt::DelImage(*image);
        *image = nullptr;
    }
    CDialog::OnDestroy();
}

// Cancels an earlier run before resetting the state, so that the old run's reports do not mix with
// the new one. The 100 ms timer returns control to the message loop first, which lets the reset
// window be painted before the transfer begins.
void CDownloadDlg::StartDownload() {
    m_download.Cancel();
    m_progress = 0;
    m_done = false;
    if (m_install) m_install->ShowWindow(SW_HIDE);
    SetDownloadingTexts();
    Invalidate();
    SetTimer(kStartTimer, 100);
}

void CDownloadDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kStartTimer) return;
    // Makes the timer a single shot; left running, it would restart the download every 100 ms.
    KillTimer(kStartTimer);
    // The callbacks capture the handle by value and never touch the dialog object, so no member
    // needs a lock. The percent is clamped before the cast to the unsigned WPARAM: 120 is posted
    // as 100 and -1 as 0.
    const HWND self = m_hWnd;
    m_download.StartDownload(
        [self](int, int percent) {
            ::PostMessage(self, kProgressMsg, static_cast<WPARAM>(std::clamp(percent, 0, 100)), 0);
        },
        [self](CUpdateDownload::Outcome outcome, const std::wstring&) {
            ::PostMessage(self, kFinishedMsg, static_cast<WPARAM>(outcome), 0);
        });
}

LRESULT CDownloadDlg::OnProgress(WPARAM wParam, LPARAM) {
    m_progress = static_cast<int>(wParam);
    Invalidate();
    return 0;
}

LRESULT CDownloadDlg::OnFinished(WPARAM wParam, LPARAM) {
    switch (static_cast<CUpdateDownload::Outcome>(wParam)) {
        case CUpdateDownload::Outcome::Verified:
            // Must be set before the button can be of use: OnButtonUp ignores the install button
            // while this is false.
            m_done = true;
            m_lines[1] = L"下载完成";
            m_lines[2] = L"更新包下载完成,需要更新下载包";
            m_lines[3] = L"";
            m_lines[4] = L"是否立即更新？";
            if (m_install) m_install->ShowWindow(SW_SHOW);
            break;
        case CUpdateDownload::Outcome::Failed:
            // The box is shown before the close request, so the user reads the reason while the
            // progress window is still there. m_done stays false and the install button stays
            // hidden.
            CTZMessageBox(this, CUpdateDownload::FailureText(), L"提示", MB_OK);
            SendMessage(WM_SYSCOMMAND, SC_CLOSE);
            break;
        case CUpdateDownload::Outcome::Silent:
            break;
    }
    Invalidate();
    return 0;
}

LRESULT CDownloadDlg::OnButtonUp(WPARAM, LPARAM lParam) {
    if (lParam == kClose) {
        SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    } else if (lParam == kInstall && m_done) {
        // The program ends only when the updater is really there to replace it.
        if (m_download.StartUpdater()) {
            if (m_quit) m_quit();
        } else {
            // m_done is left true and the window open, so the button can be pressed again.
            CTZMessageBox(this, CUpdateDownload::FailureText(), L"提示", MB_OK);
        }
    }
    return 0;
}

// Closing hides the dialog and keeps it; a running transfer goes on.
void CDownloadDlg::OnCancel() {
    ShowWindow(SW_HIDE);
}

// Overridden like OnCancel: a dialog can also receive IDOK from the Enter key, and that should
// hide the window, not end it.
void CDownloadDlg::OnOK() {
    ShowWindow(SW_HIDE);
}

// Reports the background as erased. OnPaint fills the whole client area itself, and a separate
// erase before it would flicker at each progress step.
BOOL CDownloadDlg::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CDownloadDlg::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    XXXMS_MEMDC mem(&dc, &rc);
    mem.FillSolidRect(&rc, kBody);
    const CRect logo(20, 20, 50, 50);
    {
        // The GDI+ object lives only in this block, so it has let go of the device context before
        // the plain GDI text calls below use it.
        Gdiplus::Graphics g(mem.GetSafeHdc());
        if (m_back) {
            g.DrawImage(m_back, rc.left, rc.top, rc.Width(), rc.Height());
        } else {
            CRect head(0, 0, rc.right, 56);
            mem.FillSolidRect(&head, kHead);
        }
        if (m_logo) g.DrawImage(m_logo, logo.left, logo.top, logo.Width(), logo.Height());
    }
    const LOGFONTW lf = CWidgetSkin::FontStyle(3);
    // Returns the size of the drawn text, from which the next line's position is worked out. The
    // old font is selected back before the local one is destroyed, since GDI cannot delete a font
    // that is still selected.
    auto draw = [&](const CString& text, int x, int y, COLORREF colour) {
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* old = mem.SelectObject(&font);
        mem.SetBkMode(TRANSPARENT);
        mem.SetTextColor(colour);
        mem.TextOut(x, y, text);
        CSize size = mem.GetTextExtent(text);
        mem.SelectObject(old);
        return size;
    };
    const CSize title = draw(m_lines[0], 60, 24, CWidgetSkin::kWhite);
    const int y1 = 24 + title.cy + 84;
    const CSize l1 = draw(m_lines[1], 20, y1, CWidgetSkin::kBlack);
    const int y2 = y1 + l1.cy + 30;
    const CSize l2 = draw(m_lines[2], 20, y2, CWidgetSkin::kBlack);
    draw(m_lines[3], 20, y2 + l2.cy + 15, CWidgetSkin::kBlack);
    const int y4 = y2 + l2.cy + 66;
    const CSize l4 = draw(m_lines[4], 20, y4, CWidgetSkin::kBlack);
    if (m_done) return;
    CString percent;
    percent.Format(L"%d%%", m_progress);
    draw(percent, 20 + l4.cx + 1, y4, CWidgetSkin::kBlack);
    // Multiplying before dividing keeps the integer result exact to a pixel. With a width of 500,
    // 25 percent gives 20 + 25 * 460 / 100 = 135; 0 leaves the filled part empty and 100 reaches
    // 480, where the rest is empty.
    const int xp = 20 + m_progress * (rc.Width() - 40) / 100;
    CRect filled(20, rc.bottom - 52, xp, rc.bottom - 38);
    CRect rest(xp, rc.bottom - 52, rc.right - 20, rc.bottom - 38);
    mem.FillSolidRect(&filled, RGB(51, 153, 255));
    mem.FillSolidRect(&rest, CWidgetSkin::kWhite);
}

void ShowUpdateDownloadDlg() {
    CDownloadDlg& dlg = CDownloadDlg::Instance();
    // Centred only when newly created, so a later call leaves the window where it was. If creation
    // fails, no download is started.
    if (!dlg.m_hWnd) {
        if (!dlg.Create(CDownloadDlg::IDD, nullptr)) return;
        dlg.CenterWindow();
    }
    dlg.ShowWindow(SW_SHOW);
    dlg.BringWindowToTop();
    dlg.StartDownload();
}
