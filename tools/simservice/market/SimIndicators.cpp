/*
 * Computes technical indicators as plain functions without shared state. The helpers Sum, Hhv,
 * Llv, Ma, Ema, Sma, StdDev and Ref each map a series to one of equal length, and the indicators
 * are built by chaining them. NaN carries the warm-up through these chains: a window that holds
 * one gives NaN, while Ema and Sma start at the first number. The lists in Bars must be equally
 * long, because they are indexed together without a check.
 */
#include "SimIndicators.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using Series = SimIndicators::Series;

// Adds up each window afresh instead of keeping a running total, so a NaN spoils just the windows
// that contain it. With n 3, the series 1, 2, 3, 4 gives NaN, NaN, 6, 9.
Series Sum(const Series& x, int n) {
    Series out(x.size(), kNaN);
    if (n <= 0) return out;
    for (size_t i = n > 0 ? size_t(n) - 1 : x.size(); i < x.size(); ++i) {
        double s = 0;
        for (size_t k = i + 1 - size_t(n); k <= i; ++k) s += x[k];
        out[i] = s;
    }
    return out;
}

// Highest value of the last n bars. For n of 0 or less the loop starts at the end and the result
// is all NaN; Llv does the same for the lowest.
Series Hhv(const Series& x, int n) {
    Series out(x.size(), kNaN);
    for (size_t i = n > 0 ? size_t(n) - 1 : x.size(); i < x.size(); ++i)
        out[i] = *std::max_element(x.begin() + long(i + 1 - size_t(n)), x.begin() + long(i + 1));
    return out;
}

Series Llv(const Series& x, int n) {
    Series out(x.size(), kNaN);
    for (size_t i = n > 0 ? size_t(n) - 1 : x.size(); i < x.size(); ++i)
        out[i] = *std::min_element(x.begin() + long(i + 1 - size_t(n)), x.begin() + long(i + 1));
    return out;
}

// A zero divisor yields NaN, "no value", instead of an infinity that would spread through later
// averages.
double Div(double a, double b) {
    return b == 0 || std::isnan(a) || std::isnan(b) ? kNaN : a / b;
}
}  // namespace

Series SimIndicators::Ma(const Series& x, int n) {
    Series s = Sum(x, n);
    for (auto& v : s) v = std::isnan(v) ? kNaN : v / n;
    return s;
}

Series SimIndicators::Ema(const Series& x, int n) {
    Series out(x.size(), kNaN);
    double alpha = 2.0 / (n + 1.0);
    double y = kNaN;
    for (size_t i = 0; i < x.size(); ++i) {
        // A NaN leaves the average as it was: before the first number it stays NaN, later the last
        // value is repeated.
        if (std::isnan(x[i])) {
            out[i] = y;
            continue;
        }
        // The first number is taken as it is. With n 3 alpha is 0.5, so 10 followed by 20 gives
        // 10, then 15.
        y = std::isnan(y) ? x[i] : alpha * x[i] + (1 - alpha) * y;
        out[i] = y;
    }
    return out;
}

Series SimIndicators::Sma(const Series& x, int n, int m) {
    Series out(x.size(), kNaN);
    double y = kNaN;
    for (size_t i = 0; i < x.size(); ++i) {
        // With n 3 and m 1, 50 followed by 80 gives 50, then (80 + 2 * 50) / 3 = 60. A NaN repeats
        // the last value.
        if (!std::isnan(x[i])) y = std::isnan(y) ? x[i] : (m * x[i] + (n - m) * y) / n;
        out[i] = y;
    }
    return out;
}

// The squares are divided by n - 1, so n must be at least 2, and smaller windows give NaN
// throughout. For 2, 4, 6 with n 3 the squares sum to 8 and the result is 2.
Series SimIndicators::StdDev(const Series& x, int n) {
    Series out(x.size(), kNaN);
    Series mean = Ma(x, n);
    for (size_t i = 0; n > 1 && i < x.size(); ++i) {
        if (std::isnan(mean[i])) continue;
        double s = 0;
        for (size_t k = i + 1 - size_t(n); k <= i; ++k) s += (x[k] - mean[i]) * (x[k] - mean[i]);
        out[i] = std::sqrt(s / (n - 1));
    }
    return out;
}

// Shifts the series k bars later; the first k bars have no value.
Series SimIndicators::Ref(const Series& x, int k) {
    Series out(x.size(), kNaN);
    for (size_t i = size_t(std::max(k, 0)); i < x.size(); ++i) out[i] = x[i - size_t(k)];
    return out;
}

void SimIndicators::Boll(const Bars& b, int n, int p, Series& mid, Series& up, Series& low) {
    mid = Ma(b.close, n);
    Series sd = StdDev(b.close, n);
    up.assign(mid.size(), kNaN);
    low.assign(mid.size(), kNaN);
    for (size_t i = 0; i < mid.size(); ++i) {
        // While the window fills, mid and sd are NaN, and so are both bands.
        up[i] = mid[i] + p * sd[i];
        low[i] = mid[i] - p * sd[i];
    }
}

// Ema needs no warm-up, so all three lines have a value from the first bar on, where dif, dea and
// macd are 0.
void SimIndicators::Macd(const Bars& b, int shortN, int longN, int mid, Series& dif, Series& dea,
                         Series& macd) {
    Series s = Ema(b.close, shortN), l = Ema(b.close, longN);
    dif.assign(s.size(), kNaN);
    for (size_t i = 0; i < s.size(); ++i) dif[i] = s[i] - l[i];
    dea = Ema(dif, mid);
    macd.assign(s.size(), kNaN);
    for (size_t i = 0; i < s.size(); ++i) macd[i] = 2 * (dif[i] - dea[i]);
}

void SimIndicators::Kdj(const Bars& b, int n, int m1, int m2, Series& k, Series& d, Series& j) {
    Series hh = Hhv(b.high, n), ll = Llv(b.low, n);
    Series rsv(b.close.size(), kNaN);
    for (size_t i = 0; i < rsv.size(); ++i) {
        // Checking hh is enough: ll has the same window and so the same gaps.
        if (std::isnan(hh[i])) continue;
        // A window without any range would divide by zero; 50 puts the close in its middle.
        rsv[i] = hh[i] == ll[i] ? 50.0 : (b.close[i] - ll[i]) / (hh[i] - ll[i]) * 100;
    }
    k = Sma(rsv, m1, 1);
    d = Sma(k, m2, 1);
    j.assign(k.size(), kNaN);
    // j may leave the range 0 to 100: k 80 and d 60 give 120.
    for (size_t i = 0; i < k.size(); ++i) j[i] = 3 * k[i] - 2 * d[i];
}

// The smoothed rises as a share of all smoothed moves. Bar 0 has no earlier close and stays NaN;
// prices that haven't moved at all give 50.
Series SimIndicators::Rsi(const Bars& b, int n) {
    Series up(b.close.size(), kNaN), all(b.close.size(), kNaN);
    for (size_t i = 1; i < b.close.size(); ++i) {
        double c = b.close[i] - b.close[i - 1];
        up[i] = std::max(c, 0.0);
        all[i] = std::fabs(c);
    }
    Series su = Sma(up, n, 1), sa = Sma(all, n, 1);
    Series out(b.close.size(), kNaN);
    for (size_t i = 0; i < out.size(); ++i) out[i] = sa[i] == 0 ? 50.0 : Div(su[i], sa[i]) * 100;
    return out;
}

void SimIndicators::Cr(const Bars& b, int n, int m1, int m2, int m3, int m4, Series& cr, Series& a,
                       Series& bb, Series& c, Series& d) {
    size_t len = b.close.size();
    Series mid(len, kNaN), upPart(len, kNaN), downPart(len, kNaN);
    for (size_t i = 1; i < len; ++i) {
        // Each bar is measured against the middle of the bar before it, so bar 0 has no value and
        // cr starts at bar n.
        mid[i] = (b.high[i - 1] + b.low[i - 1]) / 2;
        upPart[i] = std::max(0.0, b.high[i] - mid[i]);
        downPart[i] = std::max(0.0, mid[i] - b.low[i]);
    }
    Series su = Sum(upPart, n), sd = Sum(downPart, n);
    cr.assign(len, kNaN);
    for (size_t i = 0; i < len; ++i) cr[i] = Div(su[i], sd[i]) * 100;
    // Each average is also moved later by int(m / 2.5) + 1 bars: for m 10 that is 5.
    auto line = [&](int m) { return Ref(Ma(cr, m), int(m / 2.5) + 1); };
    a = line(m1);
    bb = line(m2);
    c = line(m3);
    d = line(m4);
}

void SimIndicators::Psy(const Bars& b, int n, int m, Series& psy, Series& psyma) {
    Series up(b.close.size(), kNaN);
    // An unchanged close doesn't count as a rise. With 7 rises in 12 bars psy is about 58.3.
    for (size_t i = 1; i < b.close.size(); ++i) up[i] = b.close[i] > b.close[i - 1] ? 1.0 : 0.0;
    Series s = Sum(up, n);
    psy.assign(s.size(), kNaN);
    for (size_t i = 0; i < s.size(); ++i) psy[i] = s[i] / n * 100;
    psyma = Ma(psy, m);
}

// 0 means a close at the window's high and 100 one at its low; a window without range gives 0.
Series SimIndicators::Wr(const Bars& b, int n) {
    Series hh = Hhv(b.high, n), ll = Llv(b.low, n);
    Series out(b.close.size(), kNaN);
    for (size_t i = 0; i < out.size(); ++i) {
        if (std::isnan(hh[i])) continue;
        out[i] = hh[i] == ll[i] ? 0.0 : (hh[i] - b.close[i]) / (hh[i] - ll[i]) * 100;
    }
    return out;
}

// The longer of the two windows decides where dif starts, and difma follows m - 1 bars later.
void SimIndicators::Dma(const Bars& b, int n1, int n2, int m, Series& dif, Series& difma) {
    Series s = Ma(b.close, n1), l = Ma(b.close, n2);
    dif.assign(s.size(), kNaN);
    for (size_t i = 0; i < s.size(); ++i) dif[i] = s[i] - l[i];
    difma = Ma(dif, m);
}

void SimIndicators::Trix(const Bars& b, int n, int m, Series& trix, Series& matrix) {
    Series tr = Ema(Ema(Ema(b.close, n), n), n);
    // The change in percent from one bar to the next of an average smoothed three times; bar 0 has
    // no predecessor and stays NaN.
    Series prev = Ref(tr, 1);
    trix.assign(tr.size(), kNaN);
    for (size_t i = 0; i < tr.size(); ++i) trix[i] = Div(tr[i] - prev[i], prev[i]) * 100;
    matrix = Ma(trix, m);
}

Series SimIndicators::Bias(const Bars& b, int n) {
    Series ma = Ma(b.close, n);
    Series out(ma.size(), kNaN);
    for (size_t i = 0; i < ma.size(); ++i) out[i] = Div(b.close[i] - ma[i], ma[i]) * 100;
    return out;
}

void SimIndicators::Brar(const Bars& b, int n, Series& br, Series& ar) {
    size_t len = b.close.size();
    Series hUp(len, kNaN), lDown(len, kNaN), ho(len), ol(len);
    for (size_t i = 0; i < len; ++i) {
        ho[i] = b.high[i] - b.open[i];
        ol[i] = b.open[i] - b.low[i];
        // hUp and lDown need the close before, ho and ol don't. So ar can start one bar earlier
        // than br.
        if (i == 0) continue;
        hUp[i] = std::max(0.0, b.high[i] - b.close[i - 1]);
        lDown[i] = std::max(0.0, b.close[i - 1] - b.low[i]);
    }
    Series s1 = Sum(hUp, n), s2 = Sum(lDown, n), s3 = Sum(ho, n), s4 = Sum(ol, n);
    br.assign(len, kNaN);
    ar.assign(len, kNaN);
    for (size_t i = 0; i < len; ++i) {
        br[i] = Div(s1[i], s2[i]) * 100;
        ar[i] = Div(s3[i], s4[i]) * 100;
    }
}

Series SimIndicators::Cci(const Bars& b, int n) {
    size_t len = b.close.size();
    Series typ(len);
    for (size_t i = 0; i < len; ++i) typ[i] = (b.high[i] + b.low[i] + b.close[i]) / 3;
    Series ma = Ma(typ, n);
    Series out(len, kNaN);
    for (size_t i = 0; i < len; ++i) {
        if (std::isnan(ma[i])) continue;
        double dev = 0;
        // The deviation is taken from the current bar's average for the whole window, not from
        // each bar's own average.
        for (size_t k = i + 1 - size_t(n); k <= i; ++k) dev += std::fabs(typ[k] - ma[i]);
        dev /= n;
        // Equal typical prices in the window have no deviation; the line is then 0.
        out[i] = dev == 0 ? 0.0 : (typ[i] - ma[i]) / (0.015 * dev);
    }
    return out;
}

void SimIndicators::Dmi(const Bars& b, int m1, int m2, Series& pdi, Series& mdi, Series& adx,
                        Series& adxr) {
    size_t len = b.close.size();
    Series tr(len, kNaN), dmp(len, kNaN), dmm(len, kNaN);
    for (size_t i = 1; i < len; ++i) {
        tr[i] = std::max({b.high[i] - b.low[i], std::fabs(b.high[i] - b.close[i - 1]),
                          std::fabs(b.low[i] - b.close[i - 1])});
        double hd = b.high[i] - b.high[i - 1], ld = b.low[i - 1] - b.low[i];
        // Only the larger of the two moves counts, and equal moves count for neither. A high up by
        // 3 with a low down by 1 gives dmp 3 and dmm 0.
        dmp[i] = (hd > 0 && hd > ld) ? hd : 0.0;
        dmm[i] = (ld > 0 && ld > hd) ? ld : 0.0;
    }
    Series str = Sum(tr, m1), sp = Sum(dmp, m1), sm = Sum(dmm, m1);
    pdi.assign(len, kNaN);
    mdi.assign(len, kNaN);
    Series dx(len, kNaN);
    for (size_t i = 0; i < len; ++i) {
        pdi[i] = Div(sp[i] * 100, str[i]);
        mdi[i] = Div(sm[i] * 100, str[i]);
        double s = pdi[i] + mdi[i];
        // No directional movement on either side gives 0. During the warm-up s is NaN, which isn't
        // equal to 0, so the bar stays NaN.
        dx[i] = s == 0 ? 0.0 : Div(std::fabs(mdi[i] - pdi[i]), s) * 100;
    }
    adx = Ma(dx, m2);
    Series prev = Ref(adx, m2);
    adxr.assign(len, kNaN);
    // Averages adx with its value m2 bars earlier, so this line starts last, at bar m1 + 2 * m2 -
    // 1: for 14 and 6 at bar 25.
    for (size_t i = 0; i < len; ++i) adxr[i] = (adx[i] + prev[i]) / 2;
}

void SimIndicators::Vol(const Bars& b, int m1, int m2, int m3, Series& ma1, Series& ma2,
                        Series& ma3) {
    ma1 = Ma(b.volume, m1);
    ma2 = Ma(b.volume, m2);
    ma3 = Ma(b.volume, m3);
}
