#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <shared_mutex>
#include <string>
#include <unordered_map>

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
// skin's format.json gives per instrument, product or exchange, or else the server's.
//
// Threads: any thread may use it: the instrument selected by SelectFmtObj is the current one of
// the calling thread, for the Format calls that thread makes next; the server's decimals may be
// given from any thread. Ownership: one instance per process (GetInstance).
class CDataFormatter {
public:
    static constexpr unsigned kMaxPriceDigits = 12;

    static CDataFormatter* GetInstance();
    ~CDataFormatter() = default;

    // The skin's entry of the whole id ("au2606.SHFE"), else of the contract's product (the
    // letters of a code of letters and digits: "au.SHFE"), else the server's decimals of the
    // contract, else the exchange's "default" entry, else two decimals.
    void SelectFmtObj(std::string obj);
    // The decimals the server gives the contract's prices (its static data); a negative count or
    // one above kMaxPriceDigits is not used.
    void SetServerPriceDigits(const std::string& obj, int digits);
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
    std::array<FMT_OBJ, kMaxPriceDigits + 1> m_byDigits;  // element d: d price digits
    std::shared_mutex m_serverLock;
    std::unordered_map<std::string, unsigned> m_serverDigits;  // under m_serverLock
    const uint64_t m_serial;  // tells this instance's selections from an earlier one's
};
