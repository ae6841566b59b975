#include "CInOutInfo.h"

#include <tzwin/CPaintDC.h>

#include "CTrader.h"
#include "TraderTexts.h"
#include "TzCfg.h"
#include "trade.pb.h"

using namespace tztrader;

BEGIN_MESSAGE_MAP(CInOutInfo, CTraderPage)
ON_MESSAGE(WM_INOUT_INFO_REPLY, &CInOutInfo::OnInfoReply)
END_MESSAGE_MAP()

int CInOutInfo::OnCreate(LPCREATESTRUCT cs) {
    if (CTraderPage::OnCreate(cs) == -1) return -1;
    m_background = RGB(255, 255, 255);
    ReqAcctNoInfo();
    return 0;
}

void CInOutInfo::ReqFundQuery() {
    Keep(Api()->FundQuery(ReplyTo(WM_INOUT_INFO_REPLY)));
}

void CInOutInfo::ReqAcctNoInfo() {
    TzCfg cfg;
    TradeUserInfo info;
    cfg.GetTradeUserInfo(info);
    m_code = AnsiToCString(info.UserId);
    m_name = Utf8ToCString(info.UserName);
    m_agency = AnsiToCString(info.BranchId);
    Keep(Api()->ReqAccountInfoQuery(AfxGetTrader()->SessionAccount(), std::string(), std::string(),
                                    ReplyTo(WM_INOUT_INFO_REPLY)));
    if (GetSafeHwnd()) Invalidate(FALSE);
}

LRESULT CInOutInfo::OnInfoReply(WPARAM, LPARAM lParam) {
    Answer a = TakeAnswer(lParam);
    if (!a || a->head().msgid() != tzproto::Msg_RspAcctNoInfoQuery) return 0;
    tzproto::TradeRspAcctNoInfoQuery rsp;
    rsp.ParsePartialFromString(a->body().msgdata());
    if (rsp.acctnoinfoquery_size() == 0) return 0;
    const auto& r = rsp.acctnoinfoquery(rsp.acctnoinfoquery_size() - 1);
    m_code = r.has_acctno() ? AnsiToCString(r.acctno()) : CString(L"-");
    m_name = r.has_custname() ? Utf8ToCString(r.custname()) : CString(L"-");
    m_agency = r.has_branchid() ? AnsiToCString(r.branchid()) : CString(L"-");
    Invalidate(FALSE);
    return 0;
}

void CInOutInfo::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_background);
    dc.FillSolidRect(0, 0, rc.Width(), 30, RGB(237, 239, 242));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0x2F, 0x2F, 0x2F));
    CRect title(20, 0, 100, 30);
    dc.DrawText(CString(L"客户信息"), &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    const struct {
        const wchar_t* label;
        const CString* value;
        int width;
    } rows[] = {{L"交易编码 :", &m_code, 80},
                {L"客户名称 :", &m_name, 80},
                {L"所属代理机构 :", &m_agency, 100}};
    int top = 40;
    for (const auto& row : rows) {
        CRect label(20, top, 20 + row.width, top + 25);
        CRect value(label.right, top, label.right + 150, top + 25);
        dc.DrawText(CString(row.label), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        dc.DrawText(*row.value, &value, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        top += 33;
    }
}
