#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct TzCoreTestAccess;

// Formatters and decimal counts that apply to one instrument.
struct FMT_OBJ {
    using DoubleFmt = std::function<std::string(double, unsigned)>;
    using IntFmt = std::function<std::string(int64_t, unsigned)>;
    using TimeFmt = std::function<std::string(int64_t)>;
    using CodeFmt = std::function<std::string(unsigned)>;
    using PlainFmt = std::function<std::string(double)>;

    FMT_OBJ();

    DoubleFmt fmt_price;
    DoubleFmt fmt_chg;
    uint32_t price_digits = 2;
    DoubleFmt fmt_chgratio;
    DoubleFmt fmt_cmtratio;
    DoubleFmt fmt_ratio;
    uint32_t ratio_digits = 2;
    IntFmt fmt_volume;
    uint32_t volume_digits = 2;
    IntFmt fmt_amount;
    uint32_t amount_digits = 2;
    TimeFmt fmt_date;
    TimeFmt fmt_time;
    CodeFmt m_fmtweighttype;
    CodeFmt m_fmtpricemoneytype;
    PlainFmt fmt_cmtpoor;
};

// Turns quote figures into the short UTF-8 texts the quote windows show, with the decimals the
// skin's format.json gives per instrument or exchange. Any thread may use it: the instrument
// selected by SelectFmtObj is the current one of the calling thread, for the Format calls that
// thread makes next.
class CDataFormatter {
public:
    static CDataFormatter* GetInstance();
    ~CDataFormatter() = default;

    void SelectFmtObj(std::string obj);
    std::string Format(std::string name, double value);
    std::string Format(std::string name, int64_t value);

private:
    friend struct TzCoreTestAccess;
    CDataFormatter();
    bool LoadCfg();

    // The calling thread's current object: the default one until it selects on this instance.
    const FMT_OBJ& Current() const;

    // Filled at construction, read only afterwards.
    std::map<std::string, std::map<std::string, FMT_OBJ>> m_fmtObjs;
    const FMT_OBJ m_default;
    const uint64_t m_serial;  // tells this instance's selections from an earlier one's
};
