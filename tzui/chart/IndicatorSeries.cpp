#include "IndicatorSeries.h"

IndicatorSeries IndicatorSeriesOf(const tzproto::IndiRsp& r, int kind) {
    IndicatorSeries s;
    auto add = [&s](const google::protobuf::RepeatedField<double>& v, const char* key,
                    const char* label) {
        s.lines.push_back({&v, key, label});
    };
    switch (kind) {
        case 9:
            if (r.macd_size() < 1) break;
            add(r.macd(0).dif(), "k10", "DIF: ");
            add(r.macd(0).dea(), "K9", "DEA: ");
            add(r.macd(0).macd(), "K11", "MACD: ");
            break;
        case 10:
            if (r.kdj_size() < 1) break;
            add(r.kdj(0).k(), "k10", "K: ");
            add(r.kdj(0).d(), "K9", "D: ");
            add(r.kdj(0).j(), "K11", "J: ");
            break;
        case 11:
            if (r.rsi_size() < 1) break;
            add(r.rsi(0).rsi1(), "k10", "RSI1: ");
            add(r.rsi(0).rsi2(), "K9", "RSI2: ");
            add(r.rsi(0).rsi3(), "K11", "RSI3: ");
            break;
        case 12:
            if (r.cr_size() < 1) break;
            add(r.cr(0).cr(), "k10", "CR: ");
            add(r.cr(0).ma1(), "K9", "MA1: ");
            add(r.cr(0).ma2(), "K11", "MA2: ");
            add(r.cr(0).ma3(), "K8", "MA3: ");
            add(r.cr(0).ma4(), "K7", "MA4: ");
            break;
        case 13:
            if (r.psy_size() < 1) break;
            add(r.psy(0).psy(), "k10", "PSY: ");
            add(r.psy(0).psyma(), "K9", "PSYMA: ");
            break;
        case 14:
            if (r.wr_size() < 1) break;
            add(r.wr(0).wr1(), "k10", "WR1: ");
            add(r.wr(0).wr2(), "K9", "WR2: ");
            break;
        case 15:
            if (r.dma_size() < 1) break;
            add(r.dma(0).dif(), "k10", "DIF: ");
            add(r.dma(0).difma(), "K9", "DIFMA: ");
            break;
        case 16:
            if (r.trix_size() < 1) break;
            add(r.trix(0).trix(), "k10", "TRIX: ");
            add(r.trix(0).matrix(), "K9", "TRIXMA: ");
            break;
        case 17:
            if (r.bias_size() < 1) break;
            add(r.bias(0).bias1(), "k10", "BIAS1: ");
            add(r.bias(0).bias2(), "K9", "BIAS2: ");
            add(r.bias(0).bias3(), "K11", "BIAS3: ");
            break;
        case 18:
            if (r.brar_size() < 1) break;
            add(r.brar(0).br(), "k10", "BR: ");
            add(r.brar(0).ar(), "K9", "AR: ");
            break;
        case 19:
            if (r.cci_size() < 1) break;
            add(r.cci(0).cci(), "k10", "CCI: ");
            break;
        case 20:
            if (r.dmi_size() < 1) break;
            add(r.dmi(0).di1(), "k10", "PDI: ");
            add(r.dmi(0).di2(), "K9", "MDI: ");
            add(r.dmi(0).adx(), "K11", "ADX: ");
            add(r.dmi(0).adxr(), "K8", "ADXR: ");
            break;
        default:
            break;
    }
    s.present = !s.lines.empty();
    return s;
}
