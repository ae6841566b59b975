#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TempCfgDir.h"
#include "tztesting/ScopedTimeZone.h"

namespace {
class DataFormatterTest : public TempCfgDir {};

std::string Printf(const char* pattern, double v) {
    char buf[512];
    std::snprintf(buf, sizeof(buf), pattern, v);
    return buf;
}

// The texts the formats have always given, spelled as printf patterns of the digits.
std::string Expected(const std::string& name, double v, unsigned digits) {
    const std::string d = std::to_string(digits);
    const bool invalid = std::isnan(v) || v >= 4294967295.0;
    if (name == "fmt_price") return invalid ? "-" : Printf(("%." + d + "f").c_str(), v);
    if (name == "fmt_chg")
        return invalid ? "-" : Printf((v == 0 ? "%." + d + "f" : "%+." + d + "f").c_str(), v);
    if (name == "fmt_chgratio")
        return Printf((v == 0 ? "%." + d + "f%%" : "%+." + d + "f%%").c_str(), v);
    if (name == "fmt_ratio") return Printf(("%." + d + "f%%").c_str(), v);
    if (name == "fmt_cmtpoor") return invalid ? "-" : Printf("%.0f", v);
    return invalid ? "-" : Printf("%.2f", v);
}

// Values where a printer goes wrong: signs and zeros, halves at every place (exact in binary and
// not), carries into a new digit, the missing-value limit, huge and tiny magnitudes, NaN, inf.
std::vector<double> TrickyValues() {
    std::vector<double> values = {0.0,          -0.0,         0.5,
                                  1.5,          2.5,          0.125,
                                  0.375,        1.005,        2.675,
                                  0.045,        9.995,        99.5,
                                  999.9999,     0.0049999999, 1e-7,
                                  5e-13,        1e-300,       4.9e-324,
                                  550.0,        550.1,        4294967294.995,
                                  4294967295.0, 1e15 + 0.5,   9007199254740993.0,
                                  1e20,         1e300,        DBL_MAX,
                                  NAN,          INFINITY};
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int64_t> cents(0, 100000000);
    std::uniform_int_distribution<int> place(0, 8);
    for (int i = 0; i < 400; ++i) {
        // n + 0.5 at a random decimal place, and values drawn over the whole range of doubles.
        values.push_back((static_cast<double>(cents(random)) + 0.5) /
                         std::pow(10.0, place(random)));
        double any;
        const uint64_t bits = random();
        std::memcpy(&any, &bits, sizeof(any));
        values.push_back(any);
    }
    const size_t n = values.size();
    for (size_t i = 0; i < n; ++i) values.push_back(-values[i]);
    return values;
}
}  // namespace

TEST_F(DataFormatterTest, DoubleFormatsOfTheDefaultObject) {
    auto f = TzCoreTestAccess::NewFormatter();  // no format.json: defaults
    struct Case {
        const char* name;
        double value;
        const char* text;
    } cases[] = {
        {"fmt_price", 1234.5, "1234.50"},
        {"fmt_price", -3.2, "-3.20"},  // negative prices keep their sign
        {"fmt_price", 4294967295.0, "-"},
        {"fmt_price", NAN, "-"},
        {"fmt_price", 4294967294.0, "4294967294.00"},
        {"FMT_PRICE", 1.5, "1.50"},
        {"fmt_chg", 0, "0.00"},
        {"fmt_chg", 1.5, "+1.50"},
        {"fmt_chg", -1.5, "-1.50"},
        {"fmt_ratio", -12.5, "-12.50%"},  // ratios keep their sign
        {"fmt_ratio", 12.5, "12.50%"},
        {"fmt_chgratio", 0, "0.00%"},
        {"fmt_chgratio", 2.5, "+2.50%"},
        {"fmt_chgratio", -2.5, "-2.50%"},
        {"fmt_cmtratio", 25, "25.00%"},
        {"fmt_cmtratio", -25, "-25.00%"},
        {"fmt_cmtpoor", 1200, "1200"},
        {"fmt_cmtpoor", -35, "-35"},
        {"fmt_cmtpoor", NAN, "-"},
        {"fmt_amount", 123456.9, "12.35\xE4\xB8\x87"},
        {"fmt_amount", NAN, "-"},
        {"fmt_amount", 1e30, "-"},
        {"fmt_volume", 1234.5, "1234.50"},
        {"unknown", 1.5, "1.50"},
        {"unknown", NAN, "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f->Format(c.name, c.value), c.text) << c.name << " " << c.value;
}

TEST_F(DataFormatterTest, IntegerFormatsScaleByWanAndYi) {
    // Dates and times in the exchange's zone, whatever the environment gives.
    tztesting::ScopedTimeZone zone("Asia/Shanghai");
    auto f = TzCoreTestAccess::NewFormatter();
    struct Case {
        const char* name;
        int64_t value;
        const char* text;
    } cases[] = {
        {"fmt_volume", 9999, "9999"},
        {"fmt_volume", 10000, "10000"},
        {"fmt_volume", 123456, "12.35\xE4\xB8\x87"},
        {"fmt_volume", 100000000, "10000.00\xE4\xB8\x87"},
        {"fmt_volume", 123456789, "1.23\xE4\xBA\xBF"},
        {"fmt_volume", -50000, "-50000"},
        {"fmt_amount", 123456, "12.35\xE4\xB8\x87"},
        {"m_fmtweighttype", 2, "\xE7\x9B\x8E\xE5\x8F\xB8"},
        {"m_fmtweighttype", 0, "-"},
        {"m_fmtweighttype", 7, "-"},
        {"m_fmtpricemoneytype", 4, "\xE6\x96\xB0\xE5\x8F\xB0\xE5\xB8\x81"},
        {"m_fmtpricemoneytype", 5, "-"},
        {"fmt_price", 1234, "1234"},
        {"anything", -7, "-7"},
        {"fmt_date", 0, "1970/01/01"},
        {"fmt_time", 0, "08:00:00"},
        {"fmt_date", 1700000000, "2023/11/15"},
        {"fmt_time", INT64_MAX, "-"},  // no local time for it: "-" rather than a crash
    };
    for (const Case& c : cases)
        EXPECT_EQ(f->Format(c.name, c.value), c.text) << c.name << " " << c.value;
}

TEST_F(DataFormatterTest, SelectsDigitsByInstrumentThenExchangeDefault) {
    WriteCfg("skin/modules/format/format.json",
             "\xEF\xBB\xBF"
             R"({
        "SGE": [{"obj": "Au(T+D).SGE", "fmt_price": 3}, {"obj": "default", "fmt_price": 1},
                {"obj": "Au(T+D).SGE", "fmt_price": 5}, {"obj": "Ag(T+D).SGE"},
                {"obj": "Bad.SGE", "fmt_price": 100000}, 7],
        "SGE": [{"obj": "default", "fmt_price": 4}],
        "": [{"obj": "NODOT", "fmt_price": 4}],
        "CME": {"obj": "default"}
    })");
    auto f = TzCoreTestAccess::NewFormatter();
    struct Case {
        const char* obj;
        const char* price;
    } cases[] = {
        {"Au(T+D).SGE", "1.500"}, {"Pt.SGE", "1.5"}, {"Ag(T+D).SGE", "2"}, {"Bad.SGE", "1.5"},
        {"XAU.GOLD", "1.50"},     {"", "1.50"},      {"NODOT", "1.5000"},  {"x.CME", "1.50"},
    };
    for (const Case& c : cases) {
        f->SelectFmtObj(c.obj);
        EXPECT_EQ(f->Format("fmt_price", 1.5), c.price) << c.obj;
        EXPECT_EQ(f->Format("fmt_chgratio", 1.5), "+1.50%") << c.obj;
    }
}

// A contract takes its product's entry ("au.SHFE" for "au2606.SHFE"); the server's decimals
// stand where the skin names neither the contract nor its product, before an exchange default.
TEST_F(DataFormatterTest, ContractsTakeTheirProductsEntryAndElseTheServersDecimals) {
    WriteCfg("skin/modules/format/format.json", R"({
        "SHFE": [{"obj": "default", "fmt_price": 0}, {"obj": "au.SHFE", "fmt_price": 2},
                 {"obj": "au2612.SHFE", "fmt_price": 3}],
        "SGE": [{"obj": "Ag(T+D).SGE", "fmt_price": 0}]
    })");
    auto f = TzCoreTestAccess::NewFormatter();
    f->SetServerPriceDigits("ag2606.SHFE", 1);
    f->SetServerPriceDigits("au2606.SHFE", 4);
    f->SetServerPriceDigits("Ag(T+D).SGE", 3);
    f->SetServerPriceDigits("X1.NEW", 3);
    f->SetServerPriceDigits("X2.NEW", -1);
    f->SetServerPriceDigits("X3.NEW", 13);
    struct Case {
        const char* obj;
        const char* price;
    } cases[] = {
        {"au2606.SHFE", "533.82"},   // the product's entry, before the server's 4
        {"au2612.SHFE", "533.820"},  // the contract's own entry
        {"au.SHFE", "533.82"},       // the product's entry itself
        {"ag2606.SHFE", "533.8"},    // the server's, before the exchange default
        {"cu2606.SHFE", "534"},      // the exchange default
        {"au2606x.SHFE", "534"},     // no product of a code that does not end in digits
        {"Ag(T+D).SGE", "534"},      // the skin's own entry wins
        {"X1.NEW", "533.820"},       // an exchange the skin lacks
        {"X2.NEW", "533.82"},        // a negative count from the server is not taken
        {"X3.NEW", "533.82"},        // nor one past what a price can show
        {"au2606", "533.82"},        // no exchange: two decimals
    };
    for (const Case& c : cases) {
        f->SelectFmtObj(c.obj);
        EXPECT_EQ(f->Format("fmt_price", 533.82), c.price) << c.obj;
    }
    f->SelectFmtObj("au2606.SHFE");
    EXPECT_EQ(f->Format("fmt_chg", 0.04), "+0.04");
    EXPECT_EQ(f->Format("fmt_chgratio", 1.5), "+1.50%");
}

TEST_F(DataFormatterTest, EachThreadFormatsByItsOwnSelection) {
    WriteCfg("skin/modules/format/format.json",
             R"({"SGE": [{"obj": "Au(T+D).SGE", "fmt_price": 3}, {"obj": "Ag(T+D).SGE"}]})");
    auto f = TzCoreTestAccess::NewFormatter();
    f->SelectFmtObj("Au(T+D).SGE");
    struct Case {
        const char* obj;
        const char* price;
    } cases[] = {{"Au(T+D).SGE", "1.500"}, {"Ag(T+D).SGE", "2"}, {"XAU.GOLD", "1.50"}};
    std::vector<std::thread> threads;
    std::vector<int> wrong(3, 0);
    for (size_t i = 0; i < 3; ++i)
        threads.emplace_back([&, i] {
            for (int n = 0; n < 2000; ++n) {
                f->SelectFmtObj(cases[i].obj);
                if (f->Format("fmt_price", 1.5) != cases[i].price) ++wrong[i];
            }
        });
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(wrong[i], 0) << cases[i].obj;
    // The selections of other threads left this one's in place; a fresh instance starts at the
    // default object.
    EXPECT_EQ(f->Format("fmt_price", 1.5), "1.500");
    EXPECT_EQ(TzCoreTestAccess::NewFormatter()->Format("fmt_price", 1.5), "1.50");
}

TEST_F(DataFormatterTest, DoubleFormatsGiveWhatPrintfGivesForEveryDigitCount) {
    std::string json = R"({"SGE": [)";
    for (unsigned d = 0; d <= 12; ++d)
        json += (d ? "," : "") + std::string(R"({"obj": "D)") + std::to_string(d) +
                R"(.SGE", "fmt_price": )" + std::to_string(d) + "}";
    WriteCfg("skin/modules/format/format.json", json + "]}");
    auto f = TzCoreTestAccess::NewFormatter();
    const std::vector<double> values = TrickyValues();
    const char* names[] = {"fmt_price",   "fmt_chg",      "fmt_chgratio", "fmt_ratio",
                           "fmt_cmtpoor", "fmt_cmtratio", "unknown"};
    // printf's own rounding mode is followed too (the nearest is the only one the program uses).
    for (int mode : {FE_TONEAREST, FE_UPWARD}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (unsigned d = 0; d <= 12; ++d) {
            f->SelectFmtObj("D" + std::to_string(d) + ".SGE");
            int wrong = 0;
            for (const char* name : names) {
                // Only prices and changes take the instrument's digits; ratios keep two.
                const std::string kind = name;
                const bool ratio = kind.find("ratio") != std::string::npos;
                const unsigned digits = ratio ? 2 : d;
                for (double v : values) {
                    const std::string want =
                        Expected(kind == "fmt_cmtratio" ? "fmt_ratio" : kind, v, digits);
                    const std::string got = f->Format(name, v);
                    if (got != want && ++wrong <= 5)
                        ADD_FAILURE() << name << " digits " << digits << " mode " << mode << " "
                                      << Printf("%a", v) << ": " << got << " want " << want;
                }
            }
        }
    }
    std::fesetround(FE_TONEAREST);
}

TEST_F(DataFormatterTest, ScaledIntegersGiveWhatPrintfGives) {
    auto f = TzCoreTestAccess::NewFormatter();
    std::vector<int64_t> values = {0,          1,         9999,      10000,     10001,
                                   99995,      100005,    123456,    100000000, 100000001,
                                   1000050000, 123456789, INT64_MAX, INT64_MIN, -10001};
    std::mt19937_64 random(11);
    for (int i = 0; i < 300; ++i) values.push_back(static_cast<int64_t>(random() >> (i % 60)));
    for (int64_t v : values) {
        double x = static_cast<double>(v);
        std::string want;
        if (x > 10000 * 10000.0)
            want = Printf("%.2f", x / 10000 / 10000) + "\xE4\xBA\xBF";
        else if (x > 10000)
            want = Printf("%.2f", x / 10000) + "\xE4\xB8\x87";
        else
            want = Printf("%.0f", x);
        EXPECT_EQ(f->Format("fmt_volume", v), want) << v;
        EXPECT_EQ(f->Format("fmt_amount", v), want) << v;
    }
}
