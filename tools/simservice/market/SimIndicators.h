// Technical indicators of the indicator service, by their usual definitions, computed over a bar
// series. Every function returns one series per line, as long as the bars; NaN marks a bar for
// which the line has no value yet.
#pragma once

#include <cstdint>
#include <vector>

class SimIndicators {
public:
    using Series = std::vector<double>;
    struct Bars {
        std::vector<double> open, high, low, close;
        std::vector<double> volume;
    };

    static Series Ma(const Series& x, int n);   // simple moving average
    static Series Ema(const Series& x, int n);  // exponential, alpha 2/(n+1), from the first value
    static Series Sma(const Series& x, int n, int m);  // weighted: y = (m*x + (n-m)*y')/n
    static Series StdDev(const Series& x, int n);      // population deviation over n
    static Series Ref(const Series& x, int k);

    static void Boll(const Bars& b, int n, int p, Series& mid, Series& up, Series& low);
    static void Macd(const Bars& b, int shortN, int longN, int mid, Series& dif, Series& dea,
                     Series& macd);
    static void Kdj(const Bars& b, int n, int m1, int m2, Series& k, Series& d, Series& j);
    static Series Rsi(const Bars& b, int n);
    static void Cr(const Bars& b, int n, int m1, int m2, int m3, int m4, Series& cr, Series& a,
                   Series& bb, Series& c, Series& d);
    static void Psy(const Bars& b, int n, int m, Series& psy, Series& psyma);
    static Series Wr(const Bars& b, int n);
    static void Dma(const Bars& b, int n1, int n2, int m, Series& dif, Series& difma);
    static void Trix(const Bars& b, int n, int m, Series& trix, Series& matrix);
    static Series Bias(const Bars& b, int n);
    static void Brar(const Bars& b, int n, Series& br, Series& ar);
    static Series Cci(const Bars& b, int n);
    static void Dmi(const Bars& b, int m1, int m2, Series& pdi, Series& mdi, Series& adx,
                    Series& adxr);
    static void Vol(const Bars& b, int m1, int m2, int m3, Series& ma1, Series& ma2, Series& ma3);
};
