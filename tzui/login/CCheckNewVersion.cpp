/*
 * Shows a fixed-size popup announcing a newer version, with a description box and buttons to
 * upgrade or cancel. Construction registers an empty dialog template before the base class looks
 * it up; OnCreate then builds the child controls, and each size message leads to Resize, which
 * centres the window and places them. OnPaint draws the lines of text above the description, and a
 * button message ends in OnOK or OnCancel. The description text must be set before the window is
 * created, because only OnCreate reads it, while the version text is read at each paint.
 */
#include "CCheckNewVersion.h"

#include "UpdateManifest.h"

#include <CWidgetSkin.h>
#include <WidgetMessages.h>
#include <XXXMS_MEMDC.h>

#include <tzwin/CFont.h>
#include <tzwin/CPaintDC.h>
#include <tzwin/DialogTemplate.h>
#include <tzwin/ResourceScope.h>

IMPLEMENT_DYNAMIC(CCheckNewVersion, CPopupWindow)

BEGIN_MESSAGE_MAP(CCheckNewVersion, CPopupWindow)
ON_WM_PAINT()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONUP, &CCheckNewVersion::OnTZButtonUp)
END_MESSAGE_MAP()

namespace {

// Used both to register the template and to open the resource scope; the two must agree or the
// lookup misses the template.
constexpr const char* kModule = "tzui";
// Outer window size in pixels, as MoveWindow takes it; the children are placed from the client
// area instead.
constexpr int kWidth = 415;
constexpr int kHeight = 310;
constexpr const wchar_t* kProduct = L"Varesto";

UINT RegisteredTemplate(UINT id) {
    // About 415 x 310 pixels; Resize sets the exact size.
    tzwin::RegisterEmptyDialogTemplate(kModule, CCheckNewVersion::IDD, 277, 191,
                                       WS_POPUP | WS_BORDER | WS_SYSMENU);
    // Handing the id back lets the registration sit inside the base class initialiser, where it
    // runs before the base constructor.
    return id;
}

// Draws text at (x, y) in one line and answers the width drawn.
int DrawPiece(CDC* dc, const CString& text, LOGFONTW lf, int weight, COLORREF colour, int x,
              int y) {
    // lf is passed by value, so the caller's font description keeps its own weight for the next
    // piece.
    lf.lfWeight = weight;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc->SelectObject(&font);
    dc->SetTextColor(colour);
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(x, y, text);
    // Must be measured while the new font is selected, or the piece drawn after this one would
    // start at the wrong x.
    const int width = dc->GetTextExtent(text).cx;
    // The old font goes back before the local one is destroyed, since a GDI font should not be
    // deleted while selected into a device context.
    dc->SelectObject(old);
    return width;
}

}  // namespace

// Delegates so that a default-constructed dialog also registers its template first.
CCheckNewVersion::CCheckNewVersion() : CCheckNewVersion(IDD, nullptr) {}

// The template is looked up in the module whose scope is active while the base is constructed.
CCheckNewVersion::CCheckNewVersion(UINT nIDTemplate, CWnd* pParent)
    : CPopupWindow((tzwin::ResourceScope(kModule), RegisteredTemplate(nIDTemplate)), pParent) {}

CCheckNewVersion::~CCheckNewVersion() = default;

void CCheckNewVersion::PreSubclassWindow() {
    ModifyStyle(WS_MAXIMIZEBOX, 0);
    CPopupWindow::PreSubclassWindow();
}

// Answers null for other ids, and for both buttons before OnCreate or after OnDestroy. The dialog
// keeps ownership.
CTZButton* CCheckNewVersion::GetButton(UINT id) {
    return id == kUpgrade ? m_pUpgrade.get() : id == kCancel ? m_pCancel.get() : nullptr;
}

int CCheckNewVersion::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // Passing -1 on aborts the window's creation before any child is made.
    if (CPopupWindow::OnCreate(lpCreateStruct) == -1) return -1;
    SetTitleText(L"发现新版本");
    const LOGFONTW font = CWidgetSkin::FontStyle(4);

    // The children start with empty rectangles and get their places from Resize.
    m_pDescription = std::make_unique<CEditEx>();
    m_pDescription->Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, CRect(), this,
                           kDescription);
    m_pDescription->SetReadOnlyEx(true, true);
    m_pDescription->SetFont(font);
    m_pDescription->SetInputString(m_strDescription);

    m_pCancel = std::make_unique<CTZButton>();
    m_pCancel->Create(L"取消", WS_CHILD | WS_VISIBLE, CRect(), this, kCancel);
    // The control id doubles as the index; OnTZButtonUp compares its lParam with these same ids.
    m_pCancel->SetIndex(kCancel);
    m_pCancel->SetPureButton(true, CWidgetSkin::kWhite, kAccent, kAccent, kGrey);
    m_pCancel->SetBackColor(kAccent);
    m_pCancel->SetPureTextColor(kAccent, RGB(230, 230, 230), (COLORREF)-1, CWidgetSkin::kWhite);
    m_pCancel->SetBorder(1, kAccent);

    m_pUpgrade = std::make_unique<CTZButton>();
    m_pUpgrade->Create(L"升级", WS_CHILD | WS_VISIBLE, CRect(), this, kUpgrade);
    m_pUpgrade->SetIndex(kUpgrade);
    m_pUpgrade->SetPureButton(true, kAccent, RGB(46, 163, 255), RGB(6, 123, 255), kGrey);
    m_pUpgrade->SetBackColor(kBack);
    m_pUpgrade->SetPureTextColor(CWidgetSkin::kWhite, (COLORREF)-1, (COLORREF)-1,
                                 CWidgetSkin::kWhite);
    return 0;
}

void CCheckNewVersion::OnSize(UINT nType, int cx, int cy) {
    CPopupWindow::OnSize(nType, cx, cy);
    Resize();
}

void CCheckNewVersion::Resize() {
    if (m_resizing) return;  // the move below sizes the window again
    // MoveWindow sends a size message at once, which re-enters through OnSize. The nested call
    // returns immediately, and this one goes on to lay out the children with the final client
    // size.
    m_resizing = true;
    const int h = GetTitleHeight();
    CRect wr;
    GetWindowRect(&wr);
    // Moves only when the size is off, so a window already at the right size stays where it is. On
    // a screen 1920 wide the left edge becomes (1920 - 415) / 2 = 752.
    if (wr.Width() != kWidth || wr.Height() != kHeight)
        MoveWindow((GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2,
                   (GetSystemMetrics(SM_CYSCREEN) - h - kHeight) / 2, kWidth, kHeight);
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width();
    // The null checks matter because a size message can arrive while the children do not exist.
    if (m_pDescription) m_pDescription->MoveWindow(CRect(21, h + 134, w - 20, h + 224));
    // Both buttons hang from the right edge. With w = 415 this one spans 217 to 301 and cancel 311
    // to 395: each 84 wide, with a gap of 10.
    if (m_pUpgrade) m_pUpgrade->MoveWindow(CRect(w - 198, h + 235, w - 114, h + 265));
    if (m_pCancel) m_pCancel->MoveWindow(CRect(w - 104, h + 235, w - 20, h + 265));
    m_resizing = false;
}

void CCheckNewVersion::OnDestroy() {
    CPopupWindow::OnDestroy();
    for (auto* button : {&m_pCancel, &m_pUpgrade}) {
        // Child windows outlive the parent's destroy message, so each is destroyed here before its
        // C++ object is freed. The reset leaves null, which GetButton and Resize check for.
        if (*button && (*button)->m_hWnd) (*button)->DestroyWindow();
        button->reset();
    }
    if (m_pDescription && m_pDescription->m_hWnd) m_pDescription->DestroyWindow();
    m_pDescription.reset();
}

void CCheckNewVersion::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    XXXMS_MEMDC mem(&dc, &rc);
    // The text is drawn with a transparent background, so the whole area has to be filled first.
    mem.FillSolidRect(&rc, kBack);
    const LOGFONTW lf = CWidgetSkin::FontStyle(3);
    const int h = GetTitleHeight();
    const int lineH = 12;
    // The four rows start at h + 25, h + 53, h + 81 and h + 115, which keeps the last one above
    // the description box at h + 134.
    int y = h + 25;
    DrawPiece(&mem, L"尊敬的用户:", lf, 400, CWidgetSkin::kBlack, 21, y);
    y += lineH + 16;
    // The version follows directly after the label: a label 72 pixels wide puts it at x = 100.
    int x = 28 + DrawPiece(&mem, L"发现新的版本", lf, 400, CWidgetSkin::kBlack, 28, y);
    DrawPiece(&mem, L"  " + m_strVersion, lf, 700, kAccent, x, y);
    y += lineH + 16;
    x = 28 + DrawPiece(&mem, L"您当前的版本", lf, 400, CWidgetSkin::kBlack, 28, y);
    DrawPiece(&mem, L"  " + CString(kClientVersion), lf, 700, kAccent, x, y);
    y += lineH + 22;
    x = 21 + DrawPiece(&mem, kProduct, lf, 400, CWidgetSkin::kBlack, 21, y);
    // Adds to x because this piece starts where the previous one ended, not at a fixed margin.
    x += DrawPiece(&mem, m_strVersion, lf, 700, kAccent, x, y);
    DrawPiece(&mem, L"描述:", lf, 400, CWidgetSkin::kBlack, x, y);
}

// An lParam matching neither button closes nothing, and the message is still answered with 1.
LRESULT CCheckNewVersion::OnTZButtonUp(WPARAM, LPARAM lParam) {
    if (lParam == kUpgrade)
        OnOK();
    else if (lParam == kCancel)
        OnCancel();
    return 1;
}
