/*
 * Shows three customer fields beside their labels and fills them in two steps. A request first
 * copies the saved record into the three strings and then asks the server; the reply arrives as a
 * window message and overwrites them when it carries a record. Sizing and replies both end by
 * copying the strings into the value captions, so a request alone changes the strings, and the
 * screen follows at the next reply or resize.
 */
#include "CInOutInfo.h"

#include "CTZButton.h"

#include "CTrader.h"
#include "TraderTexts.h"
#include "TzCfg.h"
#include "trade.pb.h"

using namespace tztrader;

BEGIN_MESSAGE_MAP(CInOutInfo, CInOutPanel)
ON_MESSAGE(WM_INOUT_INFO_REPLY, &CInOutInfo::OnInfoReply)
END_MESSAGE_MAP()

namespace {

const wchar_t* const kLabels[3] = {L"交易编码 :", L"客户名称 :", L"所属代理机构 :"};
constexpr int kLabelWidth = 100;
constexpr int kLabelGap = 8;

LOGFONTW PanelFont() {
    LOGFONTW f{};
    f.lfHeight = -12;
    f.lfWeight = 400;
    wcscpy(f.lfFaceName, L"Microsoft Yahei");
    return f;
}

}  // namespace

int CInOutInfo::OnCreate(LPCREATESTRUCT cs) {
    if (CInOutPanel::OnCreate(cs) == -1) return -1;
    const LOGFONTW font = PanelFont();
    m_title = AddCaption(L"客户信息", font, kBandColour, Place::Label);
    for (int i = 0; i < 3; ++i) {
        m_labels[i] = AddCaption(kLabels[i], font, m_background, Place::Label);
        m_values[i] = AddCaption(CString(), font, m_background, Place::Value);
    }
    ReqAcctNoInfo();
    return 0;
}

void CInOutInfo::OnSize(UINT type, int cx, int cy) {
    CInOutPanel::OnSize(type, cx, cy);
    CRect r;
    GetClientRect(&r);
    CRect title = PlaceCaption(m_title, r.left + 20, r.top, 80, 30);
    // With r.top at 0 the title ends at 30, so the rows start at 40, 73 and 106: 25 pixels of
    // height plus a gap of 8.
    int top = title.bottom + 10;
    // Every label is as wide as the widest ("所属代理机构 :") and ends its text kLabelGap pixels
    // before the value: the colons stand in one column and the values in the next.
    for (int i = 0; i < 3; ++i) {
        CRect label = PlaceCaption(m_labels[i], r.left + 20, top, kLabelWidth, 25);
        PlaceCaption(m_values[i], label.right, label.top, 150, 25);
        // AlignRight measures the text the caption holds at that moment, so the text has to be set
        // first.
        SetCaptionText(m_labels[i], kLabels[i]);
        AlignRight(m_labels[i], kLabelWidth, kLabelGap);
        top = label.bottom + 8;
    }
    ShowValues();
}

void CInOutInfo::ShowValues() {
    const CString* texts[3] = {&m_code, &m_name, &m_agency};
    for (int i = 0; i < 3; ++i) SetCaptionText(m_values[i], *texts[i]);
}

void CInOutInfo::ReqFundQuery() {
    Keep(Api()->FundQuery(ReplyTo(WM_INOUT_INFO_REPLY)));
}

void CInOutInfo::ReqAcctNoInfo() {
    TzCfg cfg;
    TradeUserInfo info;
    cfg.GetTradeUserInfo(info);
    // The name is decoded as UTF-8 and the two ids as ANSI, the same split as for the reply;
    // swapping the converters would garble Chinese names.
    m_code = AnsiToCString(info.UserId);
    m_name = Utf8ToCString(info.UserName);
    m_agency = AnsiToCString(info.BranchId);
    Keep(Api()->ReqAccountInfoQuery(AfxGetTrader()->SessionAccount(), std::string(), std::string(),
                                    ReplyTo(WM_INOUT_INFO_REPLY)));
}

LRESULT CInOutInfo::OnInfoReply(WPARAM, LPARAM lParam) {
    Answer a = TakeAnswer(lParam);
    // Replies to FundQuery come in through this same message, so the message id decides whether an
    // answer may touch the fields.
    if (a && a->head().msgid() == tzproto::Msg_RspAcctNoInfoQuery) {
        tzproto::TradeRspAcctNoInfoQuery rsp;
        rsp.ParsePartialFromString(a->body().msgdata());
        if (rsp.acctnoinfoquery_size() > 0) {
            // Of several records the last one counts. ParsePartial accepts a message even when
            // required fields are absent, hence the has_ tests, which show "-" for a field not
            // sent. An answer without records leaves the saved values standing.
            const auto& r = rsp.acctnoinfoquery(rsp.acctnoinfoquery_size() - 1);
            m_code = r.has_acctno() ? AnsiToCString(r.acctno()) : CString(L"-");
            m_name = r.has_custname() ? Utf8ToCString(r.custname()) : CString(L"-");
            m_agency = r.has_branchid() ? AnsiToCString(r.branchid()) : CString(L"-");
        }
    }
    ShowValues();
    return 0;
}
