/*
 * Turns one indicator answer into a list of drawable lines by choosing a case on the kind number.
 * Each case checks that the indicator's list has a first entry, then adds that entry's value
 * arrays in drawing order. Colour keys go by position, not by indicator: k10, K9, K11, then K8 and
 * K7 where a fourth and fifth line exist.
 */
#include "IndicatorSeries.h"

IndicatorSeries IndicatorSeriesOf(const tzproto::IndiRsp& r, int kind) {
    IndicatorSeries s;
    // The line keeps a pointer to the repeated field inside r, not a copy of its values. The
    // answer must therefore outlive the returned series and must not be changed while the series
    // is in use.
    auto add = [&s](const google::protobuf::RepeatedField<double>& v, const char* key,
                    const wchar_t* label) {
        s.lines.push_back({&v, key, label});
    };
    switch (kind) {
        case 9:
            // Entry 0 may only be read when the list is not empty. Leaving the switch here keeps
            // lines empty, which is how the caller learns that nothing can be drawn.
            if (r.macd_size() < 1) break;
            add(r.macd(0).dif(), "k10", L"DIF: ");
            add(r.macd(0).dea(), "K9", L"DEA: ");
            add(r.macd(0).macd(), "K11", L"MACD: ");
            break;
        case 10:
            if (r.kdj_size() < 1) break;
            add(r.kdj(0).k(), "k10", L"K: ");
            add(r.kdj(0).d(), "K9", L"D: ");
            add(r.kdj(0).j(), "K11", L"J: ");
            break;
        case 11:
            if (r.rsi_size() < 1) break;
            add(r.rsi(0).rsi1(), "k10", L"RSI1: ");
            add(r.rsi(0).rsi2(), "K9", L"RSI2: ");
            add(r.rsi(0).rsi3(), "K11", L"RSI3: ");
            break;
        case 12:
            if (r.cr_size() < 1) break;
            add(r.cr(0).cr(), "k10", L"CR: ");
            add(r.cr(0).ma1(), "K9", L"MA1: ");
            add(r.cr(0).ma2(), "K11", L"MA2: ");
            add(r.cr(0).ma3(), "K8", L"MA3: ");
            add(r.cr(0).ma4(), "K7", L"MA4: ");
            break;
        case 13:
            if (r.psy_size() < 1) break;
            add(r.psy(0).psy(), "k10", L"PSY: ");
            add(r.psy(0).psyma(), "K9", L"PSYMA: ");
            break;
        case 14:
            if (r.wr_size() < 1) break;
            add(r.wr(0).wr1(), "k10", L"WR1: ");
            add(r.wr(0).wr2(), "K9", L"WR2: ");
            break;
        case 15:
            if (r.dma_size() < 1) break;
            add(r.dma(0).dif(), "k10", L"DIF: ");
            add(r.dma(0).difma(), "K9", L"DIFMA: ");
            break;
        case 16:
            if (r.trix_size() < 1) break;
            add(r.trix(0).trix(), "k10", L"TRIX: ");
            add(r.trix(0).matrix(), "K9", L"TRIXMA: ");
            break;
        case 17:
            if (r.bias_size() < 1) break;
            add(r.bias(0).bias1(), "k10", L"BIAS1: ");
            add(r.bias(0).bias2(), "K9", L"BIAS2: ");
            add(r.bias(0).bias3(), "K11", L"BIAS3: ");
            break;
        case 18:
            if (r.brar_size() < 1) break;
            add(r.brar(0).br(), "k10", L"BR: ");
            add(r.brar(0).ar(), "K9", L"AR: ");
            break;
        case 19:
            if (r.cci_size() < 1) break;
            add(r.cci(0).cci(), "k10", L"CCI: ");
            break;
        case 20:
            if (r.dmi_size() < 1) break;
            add(r.dmi(0).di1(), "k10", L"PDI: ");
            add(r.dmi(0).di2(), "K9", L"MDI: ");
            add(r.dmi(0).adx(), "K11", L"ADX: ");
            add(r.dmi(0).adxr(), "K8", L"ADXR: ");
            break;
        default:
            break;
    }
    // An unknown kind and an empty list both end here with present false. An entry whose value
    // arrays are empty still counts as present, so check the array sizes before indexing.
    s.present = !s.lines.empty();
    return s;
}
