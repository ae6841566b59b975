#include "CSurplusLossWnd.h"

#include <algorithm>

#include <tzwin/DialogTemplate.h>
#include <tzwin/ResourceScope.h>

#include "CSurplusLoss.h"

IMPLEMENT_DYNAMIC(CSurplusLossWnd, CPopupWindow)

BEGIN_MESSAGE_MAP(CSurplusLossWnd, CPopupWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr const char* kModule = "tzui";

UINT RegisteredTemplate() {
    // 500 x 476 pixels: the title band, then the editor down to its buttons and the 20 pixels it
    // leaves above them. The user login window has the same id: each registers its own.
    return tzwin::RegisterEmptyDialogTemplate(kModule, CSurplusLossWnd::IDD, 334, 293,
                                              WS_POPUP | WS_VISIBLE);
}

}  // namespace

CSurplusLossWnd::CSurplusLossWnd(const TradeWndContext& context, CWnd* parent)
    : CPopupWindow((tzwin::ResourceScope(kModule), RegisteredTemplate()), parent),
      m_editor(std::make_unique<CSurplusLoss>(context, [this] {
          if (GetSafeHwnd()) EndDialog(IDOK);
      })) {}

CSurplusLossWnd::~CSurplusLossWnd() = default;

void CSurplusLossWnd::SetOrderData(const CString& contract, const CString& direction, int lots,
                                   const std::map<std::string, std::vector<TStopOrderInfo>>& stored,
                                   int decimals, double latest) {
    m_editor->SetOrderData(contract, direction, lots, stored, decimals, latest);
}

CRect CSurplusLossWnd::PlaceInside(const CRect& box, const CRect& bounds) {
    if (box.Width() > bounds.Width() || box.Height() > bounds.Height()) return box;
    CRect r = box;
    r.OffsetRect(std::clamp(r.left, bounds.left, bounds.right - r.Width()) - r.left,
                 std::clamp(r.top, bounds.top, bounds.bottom - r.Height()) - r.top);
    return r;
}

BOOL CSurplusLossWnd::OnInitDialog() {
    CPopupWindow::OnInitDialog();
    // Centred on the trading window along the main window's bottom, the box would hang below
    // the main window: it stays over the main window where it fits there.
    CWnd* main = AfxGetMainWnd();
    if (main && main != this && main->GetSafeHwnd() && main->IsWindowVisible()) {
        CRect box, bounds;
        GetWindowRect(&box);
        main->GetWindowRect(&bounds);
        const CRect placed = PlaceInside(box, bounds);
        if (placed != box) MoveWindow(&placed);
    }
    return TRUE;
}

int CSurplusLossWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CPopupWindow::OnCreate(cs) == -1) return -1;
    m_editor->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(), this, 1000);
    return 0;
}

void CSurplusLossWnd::OnSize(UINT type, int cx, int cy) {
    CPopupWindow::OnSize(type, cx, cy);
    if (m_editor && m_editor->GetSafeHwnd()) {
        CRect c;
        GetClientRect(&c);
        m_editor->MoveWindow(c.left, c.top + 35, c.Width(), c.Height() - 35);
    }
}

void CSurplusLossWnd::OnDestroy() {
    m_result = m_editor->Logic().Result();
    if (m_editor->GetSafeHwnd()) m_editor->DestroyWindow();
    CPopupWindow::OnDestroy();
}
