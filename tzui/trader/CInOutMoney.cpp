#include "CInOutMoney.h"

#include "CTradeHostLink.h"
#include "TraderTexts.h"
#include "trade.pb.h"

using namespace tztrader;

BEGIN_MESSAGE_MAP(CInOutMoney, CTraderPage)
ON_MESSAGE(WM_INOUT_MONEY_REPLY, &CInOutMoney::OnTransferReply)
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

void CInOutMoney::SetAmountText(const CString& text) {
    m_amountText = text;
    m_capital = AmountToCapital(ReadAmount(text));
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
    ShowBox(text);
    return 0;
}
