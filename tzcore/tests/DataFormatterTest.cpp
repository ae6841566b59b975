#include <cmath>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "TempCfgDir.h"

namespace {
class DataFormatterTest : public TempCfgDir {};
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
    const char* oldTz = std::getenv("TZ");
    std::string savedTz = oldTz ? oldTz : "";
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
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
    if (oldTz)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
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
