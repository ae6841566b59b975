/*
 * Shows the account's funds as label and value captions in two columns. OnCreate builds the
 * captions and sends the fund query; OnInfoReply turns the first entry of the answer into the nine
 * texts of m_texts, and RefreshValues writes them to the captions. OnSize places everything and
 * records the rectangles from which Draw takes its separator lines. The value width links layout
 * and text: when it changes, the values must be aligned again.
 */
#include "CInOutCapitalInfo.h"

#include <algorithm>
#include <cwchar>

#include <tzwin/CClientDC.h>
#include <tzwin/CFont.h>

#include "CTZButton.h"
#include "GdiPlusText.h"
#include "TradeMoney.h"
#include "TradeSkin.h"

#include "CTrader.h"
#include "TraderTexts.h"
#include "trade.pb.h"

using namespace tztrader;

BEGIN_MESSAGE_MAP(CInOutCapitalInfo, CInOutPanel)
ON_MESSAGE(WM_INOUT_INFO_REPLY, &CInOutCapitalInfo::OnInfoReply)
END_MESSAGE_MAP()

namespace {

LOGFONTW SkinFont(const char* key) {
    return TradeSkin::Font("InOutGold", key);
}

constexpr int kLeft = 28, kLabelWidth = 70, kValueWidth = 160, kColumnGap = 60;
// A panel narrower than its two columns (a trading window as narrow as a small main window)
// narrows the gap between them down to kNarrowGap and then the value boxes down to
// kNarrowValueWidth, keeping kNarrowRight free at its right edge.
constexpr int kNarrowGap = 20, kNarrowValueWidth = 110, kNarrowRight = 8;

}  // namespace

int CInOutCapitalInfo::OnCreate(LPCREATESTRUCT cs) {
    if (CInOutPanel::OnCreate(cs) == -1) return -1;
    const LOGFONTW normal = SkinFont("NormalBtnFont");
    const COLORREF back = m_background;
    // Both helpers file the new caption under its enumerator, which is how layout and refresh find
    // it later, whatever the order of creation.
    auto label = [&](Value v, const wchar_t* text, const LOGFONTW& font) {
        m_labels[v] = AddCaption(text, font, back, Place::Label);
    };
    auto value = [&](Value v, const LOGFONTW& font) {
        m_values[v] = AddCaption(CString(), font, back, Place::Value);
    };
    label(kMargin, L"持仓保证金", normal);
    m_title = AddCaption(L"资金信息", normal, kBandColour, Place::Label);
    m_date = AddCaption(DateText(GetTraderSeams().ui->Today()), normal, kBandColour, Place::Label);
    value(kMargin, normal);
    label(kFrozen, L"挂单冻结", normal);
    value(kFrozen, normal);
    label(kUsable, L"可用资金", normal);
    value(kUsable, normal);
    // No answer has filled m_texts yet, so this shows the caption without an amount.
    m_withdraw = AddCaption(Withdrawable(), normal, back, Place::Label);
    m_spare = AddCaption(CString(), normal, back, Place::Label);
    if (m_spare) m_spare->EnableButton(FALSE);
    label(kBalance, L"余额", SkinFont("BalanceNameBtnFont"));
    value(kBalance, SkinFont("BalanceDataBtnFont"));
    label(kBalance2, L"余额", normal);
    value(kBalance2, normal);
    label(kSurplus, L"浮动盈亏", normal);
    value(kSurplus, normal);
    label(kRights, L"动态权益", SkinFont("DynamicRightsNameBtnFont"));
    value(kRights, SkinFont("DynamicRightsDataBtnFont"));
    for (const auto& c : Captions())
        if (c.get() != m_title && c.get() != m_date) c->SetCornorSize(0);
    RefreshValues();
    // Sent last, when the captions that the answer will fill have been set up.
    ReqFundQuery();
    return 0;
}

void CInOutCapitalInfo::OnSize(UINT type, int cx, int cy) {
    CInOutPanel::OnSize(type, cx, cy);
    CRect r;
    GetClientRect(&r);
    int gap = kColumnGap, valueWidth = kValueWidth;
    // Two full columns need 28 + 2 * 230 + 60 = 548 pixels. At 500, room is 324, so the gap drops
    // to 20 and each value box to 152, and the second column ends at 492, leaving the 8 free
    // pixels. At 540 the gap alone shrinks, to 44. Below 416 both minimums are reached and nothing
    // shrinks further.
    if (r.Width() < kLeft + 2 * (kLabelWidth + kValueWidth) + kColumnGap) {
        const int room = r.Width() - kLeft - 2 * kLabelWidth - kNarrowRight;
        gap = std::clamp(room - 2 * kValueWidth, kNarrowGap, kColumnGap);
        valueWidth = std::clamp((room - gap) / 2, kNarrowValueWidth, kValueWidth);
    }
    CRect title = PlaceCaption(m_title, r.left + kLeft, r.top, 55, 30);
    PlaceCaption(m_date, title.right, r.top, 100, 30);
    auto row = [&](Value v, int left, int top) {
        m_labelRects[v] = PlaceCaption(m_labels[v], left, top, kLabelWidth, 25);
        m_valueRects[v] = PlaceCaption(m_values[v], m_labelRects[v].right, top, valueWidth, 25);
        // Returns the top of the next row, 8 pixels below this one; the separator drawn by Draw
        // lies in that space.
        return m_labelRects[v].bottom + 8;
    };
    int top = row(kBalance, r.left + kLeft, r.top + 40);
    top = row(kMargin, r.left + kLeft, top);
    top = row(kFrozen, r.left + kLeft, top);
    row(kUsable, r.left + kLeft, top);
    PlaceCaption(m_withdraw, r.left + kLeft, m_labelRects[kUsable].bottom + 3, 230, 25);
    // The second column starts from the margin row's value box, so the first column has to be
    // placed before it.
    int second = m_valueRects[kMargin].right + gap;
    top = row(kRights, second, r.top + 40);
    top = row(kBalance2, second, top);
    row(kSurplus, second, top);
    // The figures keep to the right edge of their boxes.
    if (valueWidth != m_valueWidth) {
        // Stored before the refresh, which computes the text offsets from it.
        m_valueWidth = valueWidth;
        RefreshValues();
    }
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

// Adds the floating profit to the balance: 1000.00 and -250.50 give 749.50. Empty until the nine
// texts are there.
CString CInOutCapitalInfo::DynamicRights() const {
    if (m_texts.size() != 9) return CString();
    return MoneyText(ReadAmount(m_texts[1]) + ReadAmount(m_texts[8]));
}

// The size test tells whether an answer has been read; index 3 is the amount that can be
// withdrawn.
CString CInOutCapitalInfo::Withdrawable() const {
    CString s;
    if (m_texts.size() == 9)
        s.Format(L"( %s : %s )", L"可提资金", m_texts[3].GetString());
    else
        s.Format(L"( %s )", L"可提资金");
    return s;
}

// Both requests of this panel reply through the same message, so the id check keeps a different
// kind of answer away from the fund texts.
LRESULT CInOutCapitalInfo::OnInfoReply(WPARAM, LPARAM lParam) {
    Answer a = TakeAnswer(lParam);
    if (!a || a->head().msgid() != tzproto::Msg_RspFundQuery) return 0;
    tzproto::TradeRspFundQuery rsp;
    rsp.ParsePartialFromString(a->body().msgdata());
    // Returns before the clear below, so an answer without entries leaves the last figures on
    // show.
    if (rsp.fundquery_size() == 0) return 0;
    const auto& f = rsp.fundquery(0);
    m_texts.clear();
    m_texts.push_back(AnsiToCString(f.currencyid()));
    // This order fixes the indexes used elsewhere: 1 balance, 2 usable, 3 withdrawable, 4 frozen,
    // 5 margin, 8 floating profit. With the currency at 0 it makes the nine texts that the size
    // tests expect.
    for (double v : {f.currbal(), f.currcanuse(), f.currcanget(), f.exchfrozbal(), f.posimargin(),
                     f.stormargin(), f.exchfare(), f.floatsurplus()})
        m_texts.push_back(MoneyText(v));
    RefreshValues();
    return 0;
}

// Each value sits right-aligned in its box (160 pixels unless the panel is narrow), measured in the
// caption's own font; the balance and the equity keep 3 more pixels from the edge.
void CInOutCapitalInfo::RefreshValues() {
    if (m_texts.size() != 9) return;
    // Listed in the order of the Value enumerators, because the loop uses one index for texts and
    // captions. The balance appears twice, once for each column.
    const CString texts[kValueCount] = {m_texts[1],      m_texts[5], m_texts[4], m_texts[2],
                                        DynamicRights(), m_texts[1], m_texts[8]};
    CClientDC dc(this);
    for (int v = 0; v < kValueCount; ++v) {
        CTZButton* caption = m_values[v];
        if (!caption) continue;
        CFont font;
        font.CreateFontIndirect(&caption->GetLogFont());
        CFont* old = dc.SelectObject(&font);
        CSize size = dc.GetTextExtent(texts[v]);
        // The font must leave the device context before its object is destroyed at the end of the
        // pass.
        dc.SelectObject(old);
        int inset = v == kBalance || v == kRights ? 3 : 0;
        // The left offset is what remains of the box: a 50-pixel balance in a 160-pixel box starts
        // at 107, after the 3-pixel inset.
        caption->SetDefAlign(0, m_valueWidth - (int)size.cx - inset, -1);
        SetCaptionText(caption, texts[v]);
    }
    // The floating profit in the lists' colours: red a profit, green a loss.
    if (CTZButton* surplus = m_values[kSurplus]) {
        // Read back from the displayed text, so the colour agrees with the figure: a profit of
        // 0.004 shows as zero and keeps the neutral colour.
        const double profit = ReadAmount(m_texts[8]);
        surplus->SetPureTextColor(profit > 0   ? kProfitColour
                                  : profit < 0 ? kLossColour
                                               : kCaptionText);
    }
    SetCaptionText(m_withdraw, Withdrawable());
}

// Draws a line from the label's left edge to the value's right edge, one pixel under the row. The
// last row of each column, kUsable and kSurplus, has none. The rectangles come from OnSize, so the
// lines follow the layout.
void CInOutCapitalInfo::Draw(CDC* dc) {
    const struct {
        Value v;
        COLORREF colour;
    } lines[] = {{kBalance, RGB(0xE0, 0xE0, 0xE0)},
                 {kMargin, RGB(0xE1, 0xE1, 0xE1)},
                 {kFrozen, RGB(0xE1, 0xE1, 0xE1)},
                 {kRights, RGB(0xE0, 0xE0, 0xE0)},
                 {kBalance2, RGB(0xE1, 0xE1, 0xE1)}};
    for (const auto& l : lines) {
        int y = m_labelRects[l.v].bottom + 1;
        DrawLineGdiPlus(dc->GetSafeHdc(), l.colour, {m_labelRects[l.v].left, y},
                        {m_valueRects[l.v].right, y});
    }
}
