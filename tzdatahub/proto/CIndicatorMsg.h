#pragma once

#include <optional>
#include <vector>

#include <google/protobuf/repeated_field.h>

#include "indicator.pb.h"
#include "service.pb.h"

namespace google::protobuf {
class Message;
}

// Building indicator requests of a K-line chart and reading the answers.
class CIndicatorMsg {
public:
    // The request for the bars of a period: Types MA and VOL, then, but for Season, HalfYear and
    // Year, BOLL, MACD, PSY, CCI, CR, DMI, DMA, TRIX, BRAR, WR, BIAS, RSI, KDJ; every parameter
    // list filled whatever Types holds (three MaReq, one entry for each other indicator).
    static void BuildRequest(tzproto::PeriodType period, const tzproto::QuoteKline& bars,
                             tzproto::IndiReq* req);

    // A result message (MaRsp ... VolRsp) that holds data: its Errcode is present and ErrIndiOK.
    static bool ResultIsData(const google::protobuf::Message& result);

    // The answer's results of one indicator, as a message of their own: Types holds the one type
    // and the indicator's list is copied; a result that is not data keeps its place in the list
    // (the position links it to its parameters) but loses its series. False when the answer's
    // Types does not name the indicator.
    static bool ExtractIndicator(const tzproto::IndiRsp& answer, tzproto::IndiType type,
                                 tzproto::IndiRsp* out);

    // The series entry that belongs to bar barIndex (0 the oldest) of barCount bars, the series
    // being aligned from the newest end; -1 when the bar has none.
    static int SeriesIndexForBar(int barIndex, int barCount, int seriesSize);

    // The series laid over the bars: one element per bar, empty where the bar has no value.
    // Series entries older than the first bar are dropped.
    template <typename T>
    static std::vector<std::optional<T>> AlignToBars(
        const google::protobuf::RepeatedField<T>& series, int barCount) {
        std::vector<std::optional<T>> out(barCount > 0 ? barCount : 0);
        for (int bar = 0; bar < static_cast<int>(out.size()); ++bar) {
            const int k = SeriesIndexForBar(bar, barCount, series.size());
            if (k >= 0) {
                out[bar] = series.Get(k);
            }
        }
        return out;
    }
};
