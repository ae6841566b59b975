#include "CTraderPage.h"

#include <tzwin/CPaintDC.h>

#include "CTradeHostLink.h"
#include "TraderMessages.h"

CTraderPage::~CTraderPage() {
    DropPending();
}

BOOL CTraderPage::CreatePage(CWnd* parent, UINT id) {
    return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                  parent, id);
}

MsgCallback CTraderPage::ReplyTo(UINT message, bool errorsToo) const {
    HWND self = GetSafeHwnd();
    return [self, message, errorsToo](std::shared_ptr<tzproto::BaseMsg> msg) {
        if (!msg) return;
        const tzproto::BaseError& e = msg->head().error();
        bool failed = e.code() != 0;
        if (failed) {
            CTradeHostLink::PostError(e.code(), e.message());
            if (!errorsToo) return;
        }
        PostMessageOwned(self, message, failed ? 1 : 0, std::make_unique<Answer>(std::move(msg)));
    };
}

CTraderPage::Answer CTraderPage::TakeAnswer(LPARAM lParam) {
    std::unique_ptr<Answer> a = TakePayload<Answer>(lParam);
    return a ? *a : nullptr;
}

BOOL CTraderPage::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_TAB)) {
        if (msg->wParam == VK_RETURN) PostMessage(WM_VIEW_ENTER_KEY, 0, (LPARAM)msg->hwnd);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

void CTraderPage::Keep(uint64_t serial) {
    if (IsSentSerial(serial)) m_pending.push_back(serial);
}

void CTraderPage::DropPending() {
    for (uint64_t s : m_pending) Api()->DelCallback(s);
    m_pending.clear();
}

int CTraderPage::ShowBox(const CString& text, const CString& caption, UINT type) const {
    return GetTraderSeams().ui->MessageBox(text, caption, type);
}

void CTraderPage::OnDestroy() {
    DropPending();
    CWnd::OnDestroy();
}

void CTraderPage::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_background);
}
