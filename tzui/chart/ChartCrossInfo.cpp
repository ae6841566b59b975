/*
 * Writes the minute chart's price, average and volume read-outs and hands the minute or bar under
 * the cross-hair to the information dialog. The read-outs are mostly queued as labels on the draw
 * item; only the instrument name is drawn at once, because its width places the labels that
 * follow. For the hand-over, the chosen element and the one before it are copied into a fresh
 * message, a shared pointer is replaced, and only then is the command sent, so that the dialog
 * finds the new data.
 */
#include "ChartCrossInfo.h"

#include "CCmdCenter.h"
#include "CUrlParameter.h"
#include "ChartColors.h"
#include "ChartFormats.h"
#include "ChartLegends.h"
#include "ChartPaint.h"

#include <tzwin/Gdiplus.h>

#include <algorithm>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>

// Replaced as a whole and not edited in place, so a holder of the earlier pointer keeps a
// consistent message.
std::shared_ptr<tzproto::QuoteMin> CrossInfoMinute;
std::shared_ptr<tzproto::QuoteKline> CrossInfoBar;

namespace {

std::string CrossCommand(const char* dataType) {
    CUrlParameter param;
    param.SetString("Status", "Open");
    param.SetString("DataType", dataType);
    return std::string("tracecrossinfoDlg?") + param.GetUrlParameter();
}

// The length of the repeated ID field stands for the number of elements; a message type without
// that field counts as empty and is refused by CopyElements.
int ElementCount(const google::protobuf::Message& m) {
    const google::protobuf::FieldDescriptor* id = m.GetDescriptor()->FindFieldByName("ID");
    return id ? m.GetReflection()->FieldSize(m, id) : 0;
}

// Appends element `index` of every repeated field of src to dst (every field of the message
// holds one element per minute or bar); Volume and Amount become 0 unless the layout shows them.
bool CopyElements(google::protobuf::Message& dst, const google::protobuf::Message& src, int first,
                  int second) {
    const int count = ElementCount(src);
    // The checks come before the first append, so a refusal leaves dst as it was.
    if (count < 1 || first < 0 || second < 0 || first >= count || second >= count) return false;
    const bool volumes = CurObjUsesDefaultLayout();
    const google::protobuf::Descriptor* desc = src.GetDescriptor();
    const google::protobuf::Reflection* rs = src.GetReflection();
    const google::protobuf::Reflection* rd = dst.GetReflection();
    // Both indices may be equal, and then the element is appended twice. All fields of first go in
    // before those of second, so in an empty dst index 0 is first and index 1 is second.
    for (int index : {first, second}) {
        for (int f = 0; f < desc->field_count(); ++f) {
            const google::protobuf::FieldDescriptor* fd = desc->field(f);
            if (!fd->is_repeated()) continue;
            const bool zero = !volumes && (fd->name() == "Volume" || fd->name() == "Amount");
            // A field shorter than ID is padded with 0 instead of skipped; otherwise the positions
            // in dst would no longer match from field to field.
            const bool has = index < rs->FieldSize(src, fd);
            switch (fd->cpp_type()) {
                case google::protobuf::FieldDescriptor::CPPTYPE_UINT64:
                    rd->AddUInt64(&dst, fd, has ? rs->GetRepeatedUInt64(src, fd, index) : 0);
                    break;
                case google::protobuf::FieldDescriptor::CPPTYPE_INT64:
                    rd->AddInt64(&dst, fd, zero || !has ? 0 : rs->GetRepeatedInt64(src, fd, index));
                    break;
                case google::protobuf::FieldDescriptor::CPPTYPE_DOUBLE:
                    rd->AddDouble(&dst, fd,
                                  zero || !has ? 0 : rs->GetRepeatedDouble(src, fd, index));
                    break;
                // Fields of other types are not copied and stay as they are in dst.
                default:
                    break;
            }
        }
    }
    return true;
}

void Send(const char* dataType) {
    std::string cmd = CrossCommand(dataType);
    CCmdCenter::getInstance()->SendCmdToWnd(cmd);
}

}  // namespace

bool CopyMinuteSlots(tzproto::QuoteMin& dst, const tzproto::QuoteMin& src, int first, int second) {
    return CopyElements(dst, src, first, second);
}

bool CopyBarPair(tzproto::QuoteKline& dst, const tzproto::QuoteKline* src, int first, int second) {
    return src && CopyElements(dst, *src, first, second);
}

void SendMinuteToCrossInfo(const tzproto::QuoteMin* data, int slot, double refPrice) {
    tzproto::QuoteMin msg;
    if (data) {
        // Slot 5 sends minutes 4 and 5. Slot 0 has no predecessor, so minute 0 is sent twice and
        // the message still holds a pair; a negative slot is treated alike.
        if (slot > 0)
            CopyMinuteSlots(msg, *data, slot - 1, slot);
        else
            CopyMinuteSlots(msg, *data, 0, 0);
    }
    // Appended after the pair, so the reference price is the last element of this field, and it is
    // present even when nothing was copied.
    msg.add_buyprice1(refPrice);
    CrossInfoMinute = std::make_shared<tzproto::QuoteMin>(msg);
    // The shared message is replaced in any case, but the dialog is called only when a pair was
    // copied: null data or a slot beyond the end leaves no times.
    if (CrossInfoMinute->time_size() > 1) Send("MinLine");
}

void SendBarToCrossInfo(const tzproto::QuoteKline* data, int bar, int barCount,
                        const std::shared_ptr<DrawContext>& kline) {
    tzproto::QuoteKline msg;
    bool copied = false;
    if (bar > 0)
        copied = CopyBarPair(msg, data, bar - 1, bar);
    else
        copied = CopyBarPair(msg, data, 0, 0);
    // A successful copy also proves that data is not null and that bar is below the ID count,
    // which the direct reads below rely on.
    if (copied && bar > 0) {
        int64_t t = data->time(bar);
        const int period = kline ? kline->display.emPeriod : 0;
        // For these periods the newest bar carries the start of its trading day in place of its
        // own time. If the day's text cannot be read, TradingDayToTime gives 0 and the bar's time
        // stays.
        if (bar == barCount - 1 && period >= 9 && period <= 14 && kline) {
            const int64_t day = TradingDayToTime(kline->display.strTradingDay);
            if (day > 0) t = day;
        }
        // These become a third element behind the pair: for bar 7, time holds bar 6, bar 7 and
        // then the adjusted time. Bar 0 gets no third element.
        msg.add_time(t);
        msg.add_volume(bar < data->volume_size() ? data->volume(bar) : 0);
    }
    CrossInfoBar = std::make_shared<tzproto::QuoteKline>(msg);
    if (CrossInfoBar->time_size() > 1) Send("KLine");
}

// Returns the drawn width, or 0 when there is nothing to draw. The name starts at x 15 and the
// callers put the next label at width + 45, which leaves a gap of 30 pixels.
float DrawInstrumentName(CDC* dc, const MultiItem& pane, const std::wstring& name) {
    if (!dc || name.empty()) return 0;
    LOGFONTW lf;
    LoadChartFont(&lf);
    Gdiplus::Graphics g(dc->GetSafeHdc());
    Gdiplus::Font font(dc->GetSafeHdc(), &lf);
    Gdiplus::StringFormat format;
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush brush{Gdiplus::Color(ChartArgb(GetChartColorT1()))};
    Gdiplus::RectF box;
    // The empty layout rectangle makes GDI+ measure the text without wrapping it.
    g.MeasureString(name.c_str(), static_cast<INT>(name.size()), &font, Gdiplus::RectF(), &format,
                    &box);
    g.DrawString(name.c_str(), static_cast<INT>(name.size()), &font,
                 Gdiplus::RectF(15, static_cast<float>(pane.rc.top), box.Width, 12), &format,
                 &brush);
    return box.Width;
}

namespace {

// A failed measurement counts as width 0, so the next label moves left but is still placed.
float TextWidth(CDC* dc, const TextItemSpec& t) {
    Gdiplus::RectF box;
    return MeasureChartText(t.strText, &box, t.font, dc) ? box.Width : 0;
}

}  // namespace

void DrawMinuteReadouts(CDrawMulti* panes, CDC* dc, bool crossActive, int slot,
                        const tzproto::QuoteMin* data, const std::shared_ptr<CDrawItem>& item,
                        const std::shared_ptr<DrawContext>& minute) {
    if (!panes || !data || !item || !minute) return;
    // The shorter of the two lists is the limit, so price(k) below is always in range.
    const int count = std::min(data->id_size(), data->price_size());
    if (count < 1) return;
    if (slot >= count) slot = count - 1;
    if (slot < 0) slot = 0;
    // With 240 minutes, slot 300 reads minute 239 and slot -5 reads minute 0; without an active
    // cross-hair the latest minute is shown whatever the slot.
    const int k = crossActive ? slot : count - 1;
    for (const CDrawMulti::ItemPtr& pane : panes->Items()) {
        const float top = static_cast<float>(pane->rc.top);
        if (pane->nType == DrawContext::MinPrice) {
            const float w = DrawInstrumentName(dc, *pane, minute->strObjName);
            TextItemSpec price = chartpaint::MakeText(
                std::wstring(L" 最新价:") + FormatPriceOfCurObj(data->price(k), "fmt_price"),
                GetChartColorCrossline(), w + 45, top, 0, 12);
            // The label is made with width 0 and measured afterwards, since the average price is
            // placed 20 pixels behind its right edge.
            price.rcText.width = TextWidth(dc, price);
            item->textGroup.vecLabels.push_back(price);
            if (CurObjUsesDefaultLayout()) {
                // A unit that is not positive becomes 1, which keeps the divisor above zero. With
                // unit 10, volume 50 and amount 1950000 the average is 1950000 / 500 = 3900;
                // without a usable volume the reference price stands in.
                const int64_t unit = minute->nTradingUnit > 0 ? minute->nTradingUnit : 1;
                double average = minute->display.dRefPrice;
                if (k < data->volume_size() && k < data->amount_size() && data->volume(k) > 0)
                    average = data->amount(k) / static_cast<double>(unit * data->volume(k));
                TextItemSpec avg = chartpaint::MakeText(
                    std::wstring(L"均价:") + FormatPriceOfCurObj(average, "fmt_price"),
                    RGB(209, 109, 18), price.rcText.x + price.rcText.width + 20, top, 100, 12);
                avg.rcText.width = std::max(avg.rcText.width, TextWidth(dc, avg));
                item->textGroup.vecLabels.push_back(avg);
            }
            // A chart of two days names the day whose minute the read-outs show: the date its
            // day session closes on. A minute of today's sessions belongs to today's trading
            // day, also one of the night before (the sessions end on that day); a minute of
            // the day before, all dealt, lies on the day its last session closed.
            if (minute->display.nMode == 1 && data->time_size() > 0) {
                // This is the average label, or the price label when the layout hides the average.
                // It refers into the vector, so it must not be used after the push_back below,
                // which may move the elements.
                const TextItemSpec& last = item->textGroup.vecLabels.back();
                const std::vector<int64_t>& sessions = minute->display.vecSessions;
                const int64_t newest = data->time(data->time_size() - 1);
                // With sessions from 21:00 on the 4th to 15:00 on the 5th, a newest minute of
                // 22:10 on the 4th shows the 5th, while 15:00 on the 4th shows the 4th.
                const int64_t day =
                    !sessions.empty() && newest >= sessions.front() ? sessions.back() : newest;
                item->textGroup.vecLabels.push_back(
                    chartpaint::MakeText(FormatMonthDay(day), GetChartColorT1(),
                                         last.rcText.x + last.rcText.width + 20, top, 60, 12));
            }
        } else if (pane->nType == DrawContext::MinVol) {
            std::wstring value = L"0";
            if (CurObjUsesDefaultLayout()) {
                const int n = data->volume_size();
                // The volume list may be shorter than k demands, so the last volume is used then.
                // For an empty list this is -1, and only the test below keeps it from being used
                // as an index.
                const int at = std::min(k, n - 1);
                if (n > 0) {
                    // Volumes are running totals; the minute's own is the difference, in full,
                    // and none where the total fell (as the bars show it).
                    const int64_t v =
                        at == 0 ? data->volume(0) : data->volume(at) - data->volume(at - 1);
                    // Totals of 1200 and then 1350 give 150.
                    value = FormatInt64(std::max<int64_t>(v, 0));
                } else {
                    // Missing volumes leave the label without a number, whereas a layout that
                    // hides volumes shows 0.
                    value.clear();
                }
            }
            item->textGroup.vecLabels.push_back(
                chartpaint::MakeText(std::wstring(L"成交量:") + value, GetChartColorT1(),
                                     static_cast<float>(pane->rc.left), top, 100, 12));
        }
    }
}

// Uses the same offsets, colours and layout test as DrawMinuteReadouts, so the labels keep their
// places when data arrives; a change to the positions there belongs here too. No day is named, as
// there is no minute to take it from.
void DrawMinuteReadoutsEmpty(CDrawMulti* panes, CDC* dc, const std::shared_ptr<CDrawItem>& item,
                             const std::shared_ptr<DrawContext>& minute) {
    if (!panes || !item || !minute) return;
    for (const CDrawMulti::ItemPtr& pane : panes->Items()) {
        const float top = static_cast<float>(pane->rc.top);
        if (pane->nType == DrawContext::MinPrice) {
            const float w = DrawInstrumentName(dc, *pane, minute->strObjName);
            TextItemSpec price = chartpaint::MakeText(std::wstring(L" 最新价:") + L"0.0",
                                                      GetChartColorCrossline(), w + 45, top, 0, 12);
            price.rcText.width = TextWidth(dc, price);
            item->textGroup.vecLabels.push_back(price);
            if (CurObjUsesDefaultLayout()) {
                item->textGroup.vecLabels.push_back(
                    chartpaint::MakeText(std::wstring(L"均价:") + L"0.0", RGB(209, 109, 18),
                                         price.rcText.x + price.rcText.width + 20, top, 100, 12));
            }
        } else if (pane->nType == DrawContext::MinVol) {
            item->textGroup.vecLabels.push_back(
                chartpaint::MakeText(std::wstring(L"成交量:") + L"0", GetChartColorT1(),
                                     static_cast<float>(pane->rc.left), top, 100, 12));
        }
    }
}
