/*
 * Subscribes six dynamic quotes when the window is created and turns their latest prices into
 * three ratios and a premium, drawn as one line of labels and figures. The request callback only
 * pushes answers into the inbox; the timer drains it into m_slots and repaints, so the slots are
 * written on the UI thread alone. A new price therefore shows at the next tick, not at once.
 * Destroying the window cancels the subscriptions.
 */
#include "CUnivGoldIndiInfoWnd.h"

#include <strings.h>

#include <cmath>
#include <cstdio>

#include <tzwin/gdiplus/Font.h>
#include <tzwin/gdiplus/Graphics.h>
#include <tzwin/gdiplus/SolidBrush.h>

#include "TzCfg.h"
#include "quote.pb.h"
#include "service.pb.h"
#include "CDataCenterSource.h"

namespace {

// The order must match the enum below, whose values index m_slots. UpdateData finds an answer's
// slot by comparing with these texts, ignoring case.
const char* const kObjs[CUnivGoldIndiInfoWnd::kSlots] = {"XAU.GOLD", "XAG.GOLD",    "XPD.GOLD",
                                                         "XAP.GOLD", "Ag(T+D).SGE", "USDCNY.FOREX"};
enum { Gold, Silver, Palladium, Platinum, AgTD, UsdCny };
const wchar_t* const kLabels[4] = {L"金银比:", L"金钯比:", L"金铂比:", L"TD银溢价:"};
constexpr UINT_PTR kTimer = 0;

std::string Print(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

}  // namespace

BEGIN_MESSAGE_MAP(CUnivGoldIndiInfoWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_TIMER()
END_MESSAGE_MAP()

CUnivGoldIndiInfoWnd::CUnivGoldIndiInfoWnd(std::shared_ptr<IMarketDataSource> market)
    : m_market(market ? std::move(market) : std::make_shared<CDataCenterSource>()),
      m_inbox(std::make_shared<Inbox>()) {
    // The colours are fixed at construction, whereas OnPaint asks for the fonts each time.
    TzCfg cfg;
    m_bkColor = cfg.GetColor("bg8");
    m_lineColor = cfg.GetColor("L4");
    m_textColor = cfg.GetColor("T1");
}

CUnivGoldIndiInfoWnd::~CUnivGoldIndiInfoWnd() {
    // Destroyed here, while m_market and m_reqIds still exist, because OnDestroy uses both to
    // cancel the subscriptions.
    if (m_hWnd) DestroyWindow();
}

int CUnivGoldIndiInfoWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The ids are kept for OnDestroy, which passes over negative ones when it cancels.
    for (const char* obj : kObjs) m_reqIds.push_back(ReqQuote(obj));
    SetTimer(kTimer, 1000, nullptr);
    return 0;
}

void CUnivGoldIndiInfoWnd::OnDestroy() {
    CWnd::OnDestroy();
    for (int id : m_reqIds)
        if (id >= 0) m_market->ReqCancel(id, tzproto::ServiceDyna);
    m_reqIds.clear();
    KillTimer(kTimer);
}

// Returns the market's request id, or 0 without asking for anything when the object is empty.
int CUnivGoldIndiInfoWnd::ReqQuote(const std::string& objId) {
    if (objId.empty()) return 0;
    tzproto::Request req;
    req.set_service(tzproto::ServiceDyna);
    req.set_sub(tzproto::SubOn);
    req.add_objs(objId);
    std::weak_ptr<Inbox> weak = m_inbox;
    return m_market->ReqQuote(std::move(req), [weak](int, const MarketAnswerPtr& answer) {
        auto inbox = weak.lock();
        if (!inbox || !answer) return;
        inbox->Push(answer);
    });
}

void CUnivGoldIndiInfoWnd::OnTimer(UINT_PTR nIDEvent) {
    // The inbox is drained even while the strip is hidden, so answers do not pile up and the
    // figures are current when it shows again. Only the repaint depends on visibility.
    for (const auto& msg : m_inbox->TakeAll()) UpdateData(*msg);
    if (IsWindowVisible()) Invalidate(TRUE);
    CWnd::OnTimer(nIDEvent);
}

void CUnivGoldIndiInfoWnd::UpdateData(const CMarketAnswer& answer) {
    const tzproto::Response* rsp = answer.Body<tzproto::Response>();
    if (!rsp) return;
    for (const auto& data : rsp->data()) {
        // An entry without a last price leaves its slot as it was, so a partial update does not
        // blank a figure.
        if (!data.has_obj() || !data.has_dynas() || data.dynas().lastprice_size() == 0) continue;
        for (int i = 0; i < kSlots; ++i) {
            if (strcasecmp(data.obj().c_str(), kObjs[i]) != 0) continue;
            const double v = data.dynas().lastprice(data.dynas().lastprice_size() - 1);
            // Zero, negative, NaN and values from 4294967295 upwards make the slot invalid, and
            // the figures that use it turn to "-" until a good price comes. A valid slot is
            // therefore above zero, which lets GetFigures divide without a further test.
            m_slots[i].valid = v > 0 && v < 4294967295.0 && !std::isnan(v);
            m_slots[i].value = m_slots[i].valid ? v : 0;
        }
    }
}

// Each figure needs all of its own slots and does not depend on the others: a missing palladium
// price blanks one ratio only. Gold at 2000 and silver at 25 give "80.00".
std::vector<std::string> CUnivGoldIndiInfoWnd::GetFigures() const {
    auto ratio = [&](int a, int b) {
        return m_slots[a].valid && m_slots[b].valid
                   ? Print("%.2lf", m_slots[a].value / m_slots[b].value)
                   : std::string("-");
    };
    std::string premium = "-";
    // With Ag(T+D) at 6000, silver at 25 and the rate at 7, silver comes to 25 / 31.05 * 7 * 1000
    // = 5636.07, and the premium prints as "364".
    if (m_slots[AgTD].valid && m_slots[Silver].valid && m_slots[UsdCny].valid)
        premium = Print("%.0lf", m_slots[AgTD].value -
                                     m_slots[Silver].value / 31.05 * m_slots[UsdCny].value * 1000);
    return {ratio(Gold, Silver), ratio(Gold, Palladium), ratio(Gold, Platinum), premium};
}

void CUnivGoldIndiInfoWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty()) return;
    dc.FillSolidRect(&rc, m_bkColor);
    TzCfg cfg;
    LOGFONTW valueLf = cfg.GetFontStyle(static_cast<EmFontStyle>(4));
    // Two pixels larger: a negative height is a character height, grown by going further down.
    valueLf.lfHeight += valueLf.lfHeight < 0 ? -2 : 2;
    LOGFONTW labelLf = cfg.GetFontStyle(static_cast<EmFontStyle>(5));
    // The label stands at y 8; its value, in a font of its own, on the label's baseline (4 for
    // fonts whose ascents differ by 4, as the skin's were made for).
    auto ascent = [&](const LOGFONTW& lf) {
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* old = dc.SelectObject(&font);
        TEXTMETRICW tm{};
        dc.GetTextMetrics(&tm);
        // The old font goes back before the local one is destroyed, since a GDI font must not be
        // deleted while selected.
        dc.SelectObject(old);
        return static_cast<float>(tm.tmAscent);
    };
    // With ascents of 14 for the label and 17 for the value, the value is drawn at y 5 and both
    // baselines lie at 22.
    const float labelY = 8, valueY = labelY + ascent(labelLf) - ascent(valueLf);
    {
        // The block ends the Graphics object's life before the plain GDI calls below draw the
        // border on the same device context.
        Gdiplus::Graphics g(dc.GetSafeHdc());
        Gdiplus::Font valueFont(dc.GetSafeHdc(), &valueLf);
        Gdiplus::Font labelFont(dc.GetSafeHdc(), &labelLf);
        Gdiplus::SolidBrush brush(
            Gdiplus::Color(GetRValue(m_textColor), GetGValue(m_textColor), GetBValue(m_textColor)));
        auto draw = [&](const std::wstring& text, const Gdiplus::Font& font, float x, float y) {
            Gdiplus::RectF box;
            g.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font,
                            Gdiplus::PointF(x, y), &box);
            g.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::PointF(x, y),
                         &brush);
            return box.Width;
        };
        const auto figures = GetFigures();
        // draw returns the measured width, so x moves on with the text: 2 pixels separate a label
        // from its value, 25 a value from the next label.
        float x = 18;
        for (int i = 0; i < 4; ++i) {
            x += draw(kLabels[i], labelFont, x, labelY) + 2;
            x += draw(TzCfg::UTF8toUNICODE(figures[i]), valueFont, x, valueY) + 25;
        }
    }
    CPen pen(PS_SOLID, 1, m_lineColor);
    CPen* old = dc.SelectObject(&pen);
    const bool top = m_borderStyle == BorderTop || m_borderStyle == BorderTopBottom ||
                     m_borderStyle == BorderAll;
    const bool bottom = m_borderStyle == BorderBottom || m_borderStyle == BorderTopBottom ||
                        m_borderStyle == BorderAll;
    const bool left = m_borderStyle == BorderLeft || m_borderStyle == BorderLeftRight ||
                      m_borderStyle == BorderAll;
    const bool right = m_borderStyle == BorderRight || m_borderStyle == BorderLeftRight ||
                       m_borderStyle == BorderAll;
    if (top) {
        dc.MoveTo(rc.left, rc.top);
        dc.LineTo(rc.right, rc.top);
    }
    if (bottom) {
        // rc.bottom is one past the last visible row, so a strip 30 high has its lower line in row
        // 29. The right edge follows the same rule.
        dc.MoveTo(rc.left, rc.bottom - 1);
        dc.LineTo(rc.right, rc.bottom - 1);
    }
    if (left) {
        dc.MoveTo(rc.left, rc.top);
        dc.LineTo(rc.left, rc.bottom);
    }
    if (right) {
        dc.MoveTo(rc.right - 1, rc.top);
        dc.LineTo(rc.right - 1, rc.bottom);
    }
    // The pen must leave the device context before its destructor deletes it.
    dc.SelectObject(old);
}
