#include "CInOutCapitalInfo.h"

#include <cwchar>

#include <tzwin/CPaintDC.h>

#include "CTrader.h"
#include "TraderTexts.h"
#include "trade.pb.h"

using namespace tztrader;

BEGIN_MESSAGE_MAP(CInOutCapitalInfo, CTraderPage)
ON_MESSAGE(WM_INOUT_INFO_REPLY, &CInOutCapitalInfo::OnInfoReply)
END_MESSAGE_MAP()

int CInOutCapitalInfo::OnCreate(LPCREATESTRUCT cs) {
    if (CTraderPage::OnCreate(cs) == -1) return -1;
    m_background = RGB(255, 255, 255);
    m_date = DateText(GetTraderSeams().ui->Today());
    ReqFundQuery();
    return 0;
}

CString CInOutCapitalInfo::DateText(const TradeDate& day) {
    CString s;
    s.Format(L"( %d-%d-%d )", day.year, day.month, day.day);
    return s;
}

void CInOutCapitalInfo::ReqFundQuery() {
    Keep(Api()->FundQuery(ReplyTo(WM_INOUT_INFO_REPLY)));
}

void CInOutCapitalInfo::ReqAcctNoInfo() {
    Keep(Api()->ReqAccountInfoQuery(AfxGetTrader()->SessionAccount(), std::string(), std::string(),
                                    ReplyTo(WM_INOUT_INFO_REPLY)));
}

CString CInOutCapitalInfo::DynamicRights() const {
    if (m_texts.size() != 9) return CString();
    CString s;
    s.Format(L"%.2f", std::wcstod(m_texts[1].GetString(), nullptr) +
                          std::wcstod(m_texts[8].GetString(), nullptr));
    return s;
}

CString CInOutCapitalInfo::Withdrawable() const {
    CString s;
    if (m_texts.size() == 9)
        s.Format(L"( %s : %s )", L"可提资金", m_texts[3].GetString());
    else
        s.Format(L"( %s )", L"可提资金");
    return s;
}

LRESULT CInOutCapitalInfo::OnInfoReply(WPARAM, LPARAM lParam) {
    Answer a = TakeAnswer(lParam);
    if (!a || a->head().msgid() != tzproto::Msg_RspFundQuery) return 0;
    tzproto::TradeRspFundQuery rsp;
    rsp.ParsePartialFromString(a->body().msgdata());
    if (rsp.fundquery_size() == 0) return 0;
    const auto& f = rsp.fundquery(0);
    m_texts.clear();
    m_texts.push_back(AnsiToCString(f.currencyid()));
    for (double v : {f.currbal(), f.currcanuse(), f.currcanget(), f.exchfrozbal(), f.posimargin(),
                     f.stormargin(), f.exchfare(), f.floatsurplus()}) {
        CString s;
        s.Format(L"%.2f", v);
        m_texts.push_back(s);
    }
    Invalidate(FALSE);
    return 0;
}

void CInOutCapitalInfo::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_background);
    dc.FillSolidRect(0, 0, rc.Width(), 30, RGB(237, 239, 242));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0x2F, 0x2F, 0x2F));
    const UINT left = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    const UINT right = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
    CRect title(28, 0, 83, 30), date(83, 0, 183, 30);
    dc.DrawText(CString(L"资金信息"), &title, left);
    dc.DrawText(m_date, &date, left);
    auto value = [this](size_t i) { return m_texts.size() == 9 ? m_texts[i] : CString(); };
    // First column: balance, position margin, frozen, available; second: equity, balance, P/L.
    const struct {
        int column;
        const wchar_t* label;
        CString text;
    } rows[] = {
        {0, L"余额", value(1)},     {0, L"持仓保证金", value(5)},      {0, L"挂单冻结", value(4)},
        {0, L"可用资金", value(2)}, {1, L"动态权益", DynamicRights()}, {1, L"余额", value(1)},
        {1, L"浮动盈亏", value(8)}};
    int tops[2] = {40, 40};
    for (const auto& r : rows) {
        int x = r.column == 0 ? 28 : 28 + 70 + 160 + 60;
        int& top = tops[r.column];
        CRect label(x, top, x + 70, top + 25), val(x + 70, top, x + 230, top + 25);
        dc.DrawText(CString(r.label), &label, left);
        dc.DrawText(r.text, &val, right);
        top += 33;
    }
    CRect withdraw(28, tops[0] - 5, 258, tops[0] + 20);
    dc.DrawText(Withdrawable(), &withdraw, left);
}
