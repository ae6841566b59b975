/*
 * Fills indicator requests with their parameters and takes the results of one indicator out of an
 * answer. The answer side works through protobuf reflection, so the same code serves every result
 * type and finds the error code by field name. ExtractIndicator asks ResultIsData about each
 * result before copying it, and SeriesIndexForBar then places the entries of a series under the
 * bars.
 */
#include "CIndicatorMsg.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

void CIndicatorMsg::BuildRequest(tzproto::PeriodType period, const tzproto::QuoteKline& bars,
                                 tzproto::IndiReq* req) {
    req->Clear();
    const bool longPeriod =
        period == tzproto::Season || period == tzproto::HalfYear || period == tzproto::Year;
    req->add_types(tzproto::MA);
    req->add_types(tzproto::VOL);
    if (!longPeriod) {
        for (tzproto::IndiType t :
             {tzproto::BOLL, tzproto::MACD, tzproto::PSY, tzproto::CCI, tzproto::CR, tzproto::DMI,
              tzproto::DMA, tzproto::TRIX, tzproto::BRAR, tzproto::WR, tzproto::BIAS, tzproto::RSI,
              tzproto::KDJ}) {
            req->add_types(t);
        }
    }
    *req->mutable_srcdata() = bars;

    // The three lengths are 5, 5, 5 for Year, 5, 10, 5 for Season and HalfYear, and 5, 10, 20 for
    // the other periods.
    req->add_ma()->set_n(5);
    req->add_ma()->set_n(period == tzproto::Year ? 5 : 10);
    req->add_ma()->set_n(longPeriod ? 5 : 20);

    auto* boll = req->add_boll();
    boll->set_n(26);
    boll->set_p(2);
    auto* vol = req->add_vol();
    vol->set_m1(longPeriod ? 1 : 5);
    vol->set_m2(longPeriod ? 2 : 10);
    vol->set_m3(longPeriod ? 3 : 20);
    auto* macd = req->add_macd();
    macd->set_short_(12);
    macd->set_middle(9);
    macd->set_long_(26);
    auto* kdj = req->add_kdj();
    kdj->set_n(9);
    kdj->set_m1(3);
    kdj->set_m2(3);
    auto* psy = req->add_psy();
    psy->set_n(12);
    psy->set_m(5);
    req->add_cci()->set_n(14);
    auto* cr = req->add_cr();
    cr->set_n(26);
    cr->set_m1(5);
    cr->set_m2(10);
    cr->set_m3(20);
    cr->set_m4(25);
    auto* dmi = req->add_dmi();
    dmi->set_m1(14);
    dmi->set_m2(6);
    auto* rsi = req->add_rsi();
    rsi->set_n1(7);
    rsi->set_n2(12);
    rsi->set_n3(24);
    auto* wr = req->add_wr();
    wr->set_n1(14);
    wr->set_n2(24);
    auto* dma = req->add_dma();
    dma->set_n1(10);
    dma->set_n2(50);
    dma->set_m(10);
    auto* trix = req->add_trix();
    trix->set_n(12);
    trix->set_m(20);
    auto* bias = req->add_bias();
    bias->set_n1(6);
    bias->set_n2(12);
    bias->set_n3(24);
    req->add_brar()->set_n(26);
}

bool CIndicatorMsg::ResultIsData(const Message& result) {
    const FieldDescriptor* f = result.GetDescriptor()->FindFieldByName("Errcode");
    // Reflection aborts the process when a getter does not fit the field, so kind and type are
    // tested before the value is read.
    if (f == nullptr || f->is_repeated() || f->cpp_type() != FieldDescriptor::CPPTYPE_ENUM) {
        return false;
    }
    const auto* r = result.GetReflection();
    // An absent enum reads as its default value, so presence is tested too: a result without a
    // code must not pass as successful.
    return r->HasField(result, f) && r->GetEnumValue(result, f) == tzproto::ErrIndiOK;
}

bool CIndicatorMsg::ExtractIndicator(const tzproto::IndiRsp& answer, tzproto::IndiType type,
                                     tzproto::IndiRsp* out) {
    bool named = false;
    for (int t : answer.types()) {
        named = named || t == type;
    }
    // The list of an indicator in the answer has the number of its type plus 1.
    const FieldDescriptor* list = answer.GetDescriptor()->FindFieldByNumber(type + 1);
    // The number type + 1 could also hit a field that is no list of messages, on which the
    // reflection calls below would abort. On false, out keeps its old content.
    if (!named || out == nullptr || list == nullptr || !list->is_repeated() ||
        list->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) {
        return false;
    }
    // out must not be the answer itself: this would empty the list before it is copied.
    out->Clear();
    out->add_types(type);
    const auto* r = answer.GetReflection();
    for (int i = 0; i < r->FieldSize(answer, list); ++i) {
        // The entry is added before the result is judged, which keeps index i the same in both
        // lists. If the second of three MA results failed, out still has three entries, the second
        // with nothing but its code.
        Message* copy = r->AddMessage(out, list);
        const Message& result = r->GetRepeatedMessage(answer, list, i);
        if (ResultIsData(result)) {
            copy->CopyFrom(result);
            continue;
        }
        // Keep only the error code: nothing of a failed result is drawn.
        const FieldDescriptor* code = result.GetDescriptor()->FindFieldByName("Errcode");
        const auto* rr = result.GetReflection();
        // A result without a code leaves an entry without one, which ResultIsData rejects again.
        if (code != nullptr && rr->HasField(result, code)) {
            copy->GetReflection()->SetEnumValue(copy, code, rr->GetEnumValue(result, code));
        }
    }
    return true;
}

int CIndicatorMsg::SeriesIndexForBar(int barIndex, int barCount, int seriesSize) {
    if (barIndex < 0 || barIndex >= barCount || seriesSize <= 0) {
        return -1;
    }
    // Counting back from the newest bar pairs the last entry with the last bar. With 100 bars and
    // 81 entries, bar 99 gets entry 80, bar 19 gets entry 0 and bar 18 gets -1. With 10 bars and
    // 12 entries, bar 0 gets entry 2, so entries 0 and 1 belong to no bar.
    const int fromNewest = barCount - 1 - barIndex;
    const int k = seriesSize - 1 - fromNewest;
    return k >= 0 ? k : -1;
}
