#include "CInOutMoney.h"

#include <tzwin/CPaintDC.h>

#include "CTradeHostLink.h"
#include "TraderTexts.h"
#include "trade.pb.h"

using namespace tztrader;

BEGIN_MESSAGE_MAP(CInOutMoney, CTraderPage)
ON_MESSAGE(WM_INOUT_MONEY_REPLY, &CInOutMoney::OnTransferReply)
ON_MESSAGE(WM_VIEW_ENTER_KEY, &CInOutMoney::OnEnterKey)
END_MESSAGE_MAP()

namespace {

void WipeBytes(std::string& s) {
    volatile char* p = s.empty() ? nullptr : &s[0];
    for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
}

}  // namespace

int CInOutMoney::OnCreate(LPCREATESTRUCT cs) {
    if (CTraderPage::OnCreate(cs) == -1) return -1;
    m_background = RGB(255, 255, 255);
    SetAmountText(CString());
    return 0;
}

void CInOutMoney::Wipe(CString& s) {
    for (int i = 0; i < s.GetLength(); ++i) s.SetAt(i, L'\0');
    s.Empty();
}

void CInOutMoney::Repaint() {
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CInOutMoney::SetAmountText(const CString& text) {
    m_amountText = text;
    m_capital = AmountToCapital(ReadAmount(text));
    Repaint();
}

void CInOutMoney::SetTradePassword(const CString& text) {
    m_tradePwd = text;
    Repaint();
}

void CInOutMoney::SetFundPassword(const CString& text) {
    m_fundPwd = text;
    Repaint();
}

void CInOutMoney::SetToTradingAccount(bool on) {
    m_toTrading = on;
    Repaint();
}

bool CInOutMoney::AllowPaste(bool amountEdit) {
    if (!amountEdit) return false;
    std::string text;
    if (!GetTraderSeams().ui->ClipboardText(&text)) return false;
    return IsNumericText(1, text);
}

bool CInOutMoney::OnButtonDown(int index) {
    if (m_amountText.IsEmpty()) {
        ShowBox(L"请输入金额");
        return false;
    }
    double amount = ReadAmount(m_amountText);
    if (m_tradePwd.IsEmpty()) {
        ShowBox(L"请输入交易密码！");
        return false;
    }
    if (m_fundPwd.IsEmpty()) {
        ShowBox(L"请输入资金密码！");
        return false;
    }
    if (index != kOkIndex) return false;
    if (!(amount > 0) || !IsValidAmountInput(m_amountText)) {
        ShowBox(L"请输入正确的金额");
        return false;
    }
    CString ask = m_toTrading ? L"是否转入到您的资金账号？" : L"是否转出您的银行账号？";
    if (ShowBox(ask, L"资金划转确认", 1) != IDOK) return false;
    std::string exchPwd = CStringToAnsi(m_tradePwd);
    std::string fundPwd = CStringToAnsi(m_fundPwd);
    Keep(Api()->FundTransfer(m_toTrading ? "1" : "2", amount, exchPwd, fundPwd,
                             ReplyTo(WM_INOUT_MONEY_REPLY, true)));
    WipeBytes(exchPwd);
    WipeBytes(fundPwd);
    Wipe(m_tradePwd);
    return true;
}

LRESULT CInOutMoney::OnEnterKey(WPARAM, LPARAM) {
    OnButtonDown(kOkIndex);
    return 0;
}

LRESULT CInOutMoney::OnTransferReply(WPARAM wParam, LPARAM lParam) {
    Answer a = TakeAnswer(lParam);
    if (!a) return 0;
    CString text;
    bool ok = false;
    if (wParam == 1) {
        text = CString(L"转账失败: ") + Utf8ToCString(a->head().error().message());
    } else if (a->head().msgid() == tzproto::Msg_RspFundTransfer) {
        tzproto::TradeRspFundTransfer rsp;
        rsp.ParsePartialFromString(a->body().msgdata());
        ok = rsp.has_head() && rsp.head().hrspcode() == 0;
        text = ok ? CString(L"资金划转成功!")
                  : CString(L"资金划转失败，") + Utf8ToCString(rsp.head().hrspmsg());
    } else {
        return 0;
    }
    if (ok) {
        CTradeHostLink::PostRefreshMoney();
        m_amountText.Empty();
    }
    Wipe(m_fundPwd);
    Wipe(m_tradePwd);
    Repaint();
    ShowBox(text);
    return 0;
}

// The form as its controls will lay it out: the two directions, the amount and its capitals, the
// two passwords (shown masked) and the OK button.
void CInOutMoney::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_background);
    dc.SetBkMode(TRANSPARENT);
    const UINT left = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    const int x = 18;
    const struct {
        const wchar_t* text;
        bool on;
        int dx;
    } boxes[] = {{L"银行>交易账号", m_toTrading, 0}, {L"交易账号>银行", !m_toTrading, 128}};
    for (const auto& b : boxes) {
        CRect mark(x + b.dx, 24, x + b.dx + 14, 38);
        dc.FillSolidRect(&mark, RGB(0x99, 0x99, 0x99));
        mark.DeflateRect(1, 1);
        dc.FillSolidRect(&mark, b.on ? RGB(0x33, 0x99, 0xFF) : RGB(255, 255, 255));
        CRect text(x + b.dx + 20, 20, x + b.dx + 123, 43);
        dc.SetTextColor(RGB(0x2F, 0x2F, 0x2F));
        dc.DrawText(CString(b.text), &text, left);
    }
    auto masked = [](const CString& s) { return CString(L'*', s.GetLength()); };
    const struct {
        const wchar_t* label;
        CString text;
        bool edit;
    } rows[] = {{L"金额", m_amountText, true},
                {L"金额大写 :", m_capital, false},
                {L"交易密码", masked(m_tradePwd), true},
                {L"资金密码", masked(m_fundPwd), true}};
    int top = 63;
    for (const auto& r : rows) {
        CRect label(x, top, x + 60, top + 25);
        CRect value(x + 63, top, x + 63 + 168, top + 25);
        dc.SetTextColor(RGB(0x2F, 0x2F, 0x2F));
        dc.DrawText(CString(r.label), &label, left);
        if (r.edit) {
            dc.FillSolidRect(&value, RGB(0xCC, 0xCC, 0xCC));
            CRect inner = value;
            inner.DeflateRect(1, 1);
            dc.FillSolidRect(&inner, RGB(255, 255, 255));
        }
        CRect text = value;
        text.DeflateRect(4, 0);
        dc.DrawText(r.text, &text, left);
        top += 45;
    }
    CRect ok(x + 63, top - 10, x + 163, top + 20);
    dc.FillSolidRect(&ok, RGB(0x33, 0x99, 0xFF));
    dc.SetTextColor(RGB(255, 255, 255));
    dc.DrawText(CString(L"确定"), &ok, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
