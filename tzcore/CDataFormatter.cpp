/*
 * Turns quote figures into display text, with decimals that depend on the instrument selected. A
 * thread first calls SelectFmtObj, which picks a set of formatters and digits; its later Format
 * calls look up the field name and use that set until it selects again. The sets come from
 * format.json, read once in the constructor, and from digits reported at run time through
 * SetServerPriceDigits. Selections are per thread, so threads can format different instruments
 * side by side, while the reported digits are shared under a lock.
 */
#include "CDataFormatter.h"

#include <langinfo.h>

#include <atomic>
#include <charconv>
#include <cfenv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "TzCfg.h"

namespace {
// Decimals above this are refused from format.json: no quote figure carries more.
const unsigned kMaxDigits = CDataFormatter::kMaxPriceDigits;

// The product of a futures code of letters then digits ("au2606" -> "au"); empty for any other.
std::string ProductOf(const std::string& code) {
    // The cast to unsigned char is needed because isalpha and isdigit are undefined for negative
    // char values, such as bytes of UTF-8 text.
    size_t letters = 0;
    while (letters < code.size() && std::isalpha(static_cast<unsigned char>(code[letters])))
        ++letters;
    if (letters == 0 || letters == code.size()) return std::string();
    // Everything after the letters must be digits, so "au2606C500" has no product.
    for (size_t i = letters; i < code.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(code[i]))) return std::string();
    return code.substr(0, letters);
}

// Whether std::to_chars prints exactly what printf would: printf takes the decimal point of the
// thread's locale and rounds in the current rounding mode, to_chars always a '.' and to nearest.
bool PlainPrintf() {
    const char* radix = nl_langinfo(RADIXCHAR);
    return std::fegetround() == FE_TONEAREST && radix && radix[0] == '.' && radix[1] == '\0';
}

// The text printf gives v by "%.<digits>f" ("%+.<digits>f" when plus), with the suffix after it.
std::string Fixed(double v, unsigned digits, bool plus, const char* suffix = "") {
    // The clamp also keeps the result within buf, whose size is worked out from kMaxDigits.
    if (digits > kMaxDigits) digits = kMaxDigits;
    // The longest fixed form of a double: a sign, 309 integer digits, the point and the decimals.
    char buf[1 + 1 + 309 + 1 + kMaxDigits + 8];
    // Writing starts at buf + 1 so that a '+' can be put in front without moving the digits.
    if (PlainPrintf()) {
        auto [end, ec] = std::to_chars(buf + 1, buf + sizeof(buf), v, std::chars_format::fixed,
                                       static_cast<int>(digits));
        if (ec == std::errc()) {
            char* begin = buf + 1;
            if (plus && *begin != '-') *--begin = '+';
            std::string out(begin, end);
            out += suffix;
            return out;
        }
    }
    // The first call only measures. The second may write one byte more than size(), since the
    // terminating NUL lands on the string's own terminator.
    const char* pattern = plus ? "%+.*f" : "%.*f";
    const int n = std::snprintf(nullptr, 0, pattern, static_cast<int>(digits), v);
    if (n <= 0) return "-";
    std::string out(static_cast<size_t>(n), '\0');
    std::snprintf(&out[0], out.size() + 1, pattern, static_cast<int>(digits), v);
    out += suffix;
    return out;
}

// Infinity is caught by the upper bound. Negative figures have no lower bound, because changes are
// checked here too.
bool Invalid(double v) {
    return std::isnan(v) || v >= 4294967295.0;
}

std::string FmtPrice(double v, unsigned d) {
    if (Invalid(v)) return "-";
    return Fixed(v, d, false);
}

// A rise carries its '+' and zero stays unsigned: with two digits 1.5 gives "+1.50" and 0 gives
// "0.00".
std::string FmtChg(double v, unsigned d) {
    if (Invalid(v)) return "-";
    return Fixed(v, d, v != 0);
}

std::string FmtRatio(double v, unsigned d) {
    return Fixed(v, d, false, "%");
}

std::string FmtChgRatio(double v, unsigned d) {
    return Fixed(v, d, v != 0, "%");
}

std::string FmtCmtPoor(double v) {
    if (Invalid(v)) return "-";
    return Fixed(v, 0, false);
}

std::string FmtScaled(int64_t v, unsigned d) {
    double x = static_cast<double>(v);
    const char* unit = "";
    // The comparison is strict, so 10000 itself stays "10000". With d = 2, 123456 becomes 12.3456
    // and prints as 12.35 with the first unit; 123456789 is divided twice and prints as 1.23 with
    // the second.
    if (x > 10000) {
        x /= 10000;
        unit = "\xE4\xB8\x87";  // 万
        if (x > 10000) {
            x /= 10000;
            unit = "\xE4\xBA\xBF";  // 亿
        }
    }
    // An unscaled figure is a whole number and gets no decimals, whatever d says.
    return Fixed(x, *unit ? d : 0, false, unit);
}

std::string FmtClock(int64_t v, const char* pattern) {
    time_t t = static_cast<time_t>(v);
    struct tm local;
    // The round trip through time_t catches values it cannot hold, and localtime_r fails when the
    // year does not fit. The text is in the local time zone.
    if (static_cast<int64_t>(t) != v || localtime_r(&t, &local) == nullptr) return "-";
    char buf[64];
    size_t n = std::strftime(buf, sizeof(buf), pattern, &local);
    return n ? std::string(buf, n) : "-";
}

std::string FmtWeight(unsigned code) {
    switch (code) {
        case 1:
            return "\xE5\x85\x8B";  // 克
        case 2:
            return "\xE7\x9B\x8E\xE5\x8F\xB8";  // 盎司
        case 3:
            return "\xE5\x8D\x83\xE5\x85\x8B";  // 千克
        case 4:
            return "\xE5\x90\xA8";  // 吨
        case 5:
            return "\xE5\x8F\xB0\xE4\xB8\xA4";  // 台两
        case 6:
            return "\xE6\xB8\xAF\xE4\xB8\xA4";  // 港两
        default:
            return "-";
    }
}

std::string FmtMoney(unsigned code) {
    switch (code) {
        case 1:
            return "\xE5\x85\x83";  // 元
        case 2:
            return "\xE7\xBE\x8E\xE5\x85\x83";  // 美元
        case 3:
            return "\xE6\xB8\xAF\xE5\x85\x83";  // 港元
        case 4:
            return "\xE6\x96\xB0\xE5\x8F\xB0\xE5\xB8\x81";  // 新台币
        default:
            return "-";
    }
}

// Whether the name is the key (lower case ASCII), ignoring the case of ASCII letters.
bool Is(const std::string& name, const char* key) {
    size_t i = 0;
    for (; key[i]; ++i) {
        if (i >= name.size()) return false;
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != key[i]) return false;
    }
    // A name that only begins with the key is no match.
    return i == name.size();
}
}  // namespace

// Fills each slot with its default formatter; Format calls through these slots, so replacing one
// in an object changes only the fields shown with that object.
FMT_OBJ::FMT_OBJ()
    : fmt_price(FmtPrice),
      fmt_chg(FmtChg),
      fmt_chgratio(FmtChgRatio),
      fmt_cmtratio(FmtRatio),
      fmt_ratio(FmtRatio),
      fmt_volume(FmtScaled),
      fmt_amount(FmtScaled),
      fmt_date([](int64_t v) { return FmtClock(v, "%Y/%m/%d"); }),
      fmt_time([](int64_t v) { return FmtClock(v, "%H:%M:%S"); }),
      m_fmtweighttype(FmtWeight),
      m_fmtpricemoneytype(FmtMoney),
      fmt_cmtpoor(FmtCmtPoor) {}

namespace {

// Starts at 1 so that the serial 0 of a thread that has selected nothing matches no instance.
std::atomic<uint64_t> g_nextSerial{1};

// One thread's selection: the instance it was made on and the object selected.
struct Selection {
    // Compared instead of the instance's address, which a later instance could reuse, leaving
    // current pointing into a destroyed one.
    uint64_t serial = 0;
    const FMT_OBJ* current = nullptr;  // in the instance of that serial
};
thread_local Selection t_selection;

}  // namespace

CDataFormatter* CDataFormatter::GetInstance() {
    static CDataFormatter m_pInstance;
    return &m_pInstance;
}

CDataFormatter::CDataFormatter() : m_serial(g_nextSerial++) {
    // One ready object per digit count, so that a selection by reported digits can point at a
    // lasting object.
    for (unsigned d = 0; d <= kMaxDigits; ++d) m_byDigits[d].price_digits = d;
    LoadCfg();
}

// Bad input is ignored and the latest report for an obj wins. A thread that has already selected
// the obj keeps its old digits until it selects again.
void CDataFormatter::SetServerPriceDigits(const std::string& obj, int digits) {
    if (obj.empty() || digits < 0 || static_cast<unsigned>(digits) > kMaxDigits) return;
    std::unique_lock<std::shared_mutex> lock(m_serverLock);
    m_serverDigits[obj] = static_cast<unsigned>(digits);
}

bool CDataFormatter::LoadCfg() {
    TzCfg cfg;
    rapidjson::Document doc;
    if (!TzCfg::ParseJson(cfg.GetCfgDirectory() + "skin/modules/format/format.json", doc))
        return false;
    if (!doc.IsObject()) return false;
    for (auto exchange = doc.MemberBegin(); exchange != doc.MemberEnd(); ++exchange) {
        if (!exchange->value.IsArray()) continue;
        std::string exchangeName(exchange->name.GetString(), exchange->name.GetStringLength());
        if (m_fmtObjs.count(exchangeName))
            continue;  // a later member of the same name adds nothing
        // Selections keep pointers to these objects; map nodes do not move when others are added.
        std::map<std::string, FMT_OBJ>& objs = m_fmtObjs[exchangeName];
        for (const rapidjson::Value& item : exchange->value.GetArray()) {
            if (!item.IsObject() || !item.HasMember("obj") || !item["obj"].IsString()) continue;
            FMT_OBJ fmt;
            // An item without fmt_price is still kept and shows prices without decimals.
            fmt.price_digits = 0;
            if (item.HasMember("fmt_price")) {
                const rapidjson::Value& digits = item["fmt_price"];
                // A negative, fractional or too large count drops the whole item, so the lookup
                // goes on to the next source.
                if (!digits.IsUint() || digits.GetUint() > kMaxDigits) continue;
                fmt.price_digits = digits.GetUint();
            }
            // emplace keeps the first of two items with the same obj.
            objs.emplace(std::string(item["obj"].GetString()), fmt);
        }
    }
    return true;
}

// A thread that has selected nothing on this instance gets the default object.
const FMT_OBJ& CDataFormatter::Current() const {
    return t_selection.serial == m_serial && t_selection.current ? *t_selection.current : m_default;
}

// Tries the sources from most to least specific: the exact obj in format.json, its product, the
// reported digits, the exchange's "default" item, then m_default. For code "au2606" on exchange
// "X", the product key is "au.X".
void CDataFormatter::SelectFmtObj(std::string obj) {
    t_selection.serial = m_serial;
    // Set first, so each early return leaves a valid selection and not the previous instrument's.
    t_selection.current = &m_default;
    if (obj.empty()) return;
    std::string code, exchange;
    TzCfg::SplitObj(obj, code, exchange);
    auto ex = m_fmtObjs.find(exchange);
    if (ex != m_fmtObjs.end()) {
        auto it = ex->second.find(obj);
        if (it == ex->second.end()) {
            const std::string product = ProductOf(code);
            if (!product.empty()) it = ex->second.find(product + "." + exchange);
        }
        if (it != ex->second.end()) {
            t_selection.current = &it->second;
            return;
        }
    }
    {
        // The lock covers only the map lookup; the object pointed to is in m_byDigits and outlives
        // it.
        std::shared_lock<std::shared_mutex> lock(m_serverLock);
        auto server = m_serverDigits.find(obj);
        if (server != m_serverDigits.end()) {
            t_selection.current = &m_byDigits[server->second];
            return;
        }
    }
    if (ex == m_fmtObjs.end()) return;
    auto it = ex->second.find("default");
    if (it != ex->second.end()) t_selection.current = &it->second;
}

std::string CDataFormatter::Format(std::string name, double value) {
    const FMT_OBJ& f = Current();
    if (Is(name, "fmt_price")) return f.fmt_price(value, f.price_digits);
    if (Is(name, "fmt_chg")) return f.fmt_chg(value, f.price_digits);
    if (Is(name, "fmt_ratio")) return f.fmt_ratio(value, f.ratio_digits);
    if (Is(name, "fmt_cmtratio")) return f.fmt_cmtratio(value, f.ratio_digits);
    if (Is(name, "fmt_chgratio")) return f.fmt_chgratio(value, f.ratio_digits);
    if (Is(name, "fmt_cmtpoor")) return f.fmt_cmtpoor(value);
    // As doubles both limits round to a magnitude of 2^63, so -2^63 passes and 2^63 is refused;
    // casting a value out of range would be undefined.
    if (Is(name, "fmt_amount")) {
        // Truncated toward zero; a value without a 64-bit integer form has no text.
        if (std::isnan(value) || value >= 9223372036854775807.0 || value < -9223372036854775807.0)
            return "-";
        return f.fmt_amount(static_cast<int64_t>(value), f.amount_digits);
    }
    // Names not matched above, the date and volume ones included, get two decimals here.
    if (Invalid(value)) return "-";
    return Fixed(value, 2, false);
}

// Integer fields have their own names; a price name passed with an integer falls through to the
// plain number at the end.
std::string CDataFormatter::Format(std::string name, int64_t value) {
    const FMT_OBJ& f = Current();
    if (Is(name, "fmt_volume")) return f.fmt_volume(value, f.volume_digits);
    if (Is(name, "fmt_amount")) return f.fmt_amount(value, f.amount_digits);
    if (Is(name, "fmt_date")) return f.fmt_date(value);
    if (Is(name, "fmt_time")) return f.fmt_time(value);
    if (Is(name, "m_fmtweighttype")) return f.m_fmtweighttype(static_cast<uint32_t>(value));
    if (Is(name, "m_fmtpricemoneytype")) return f.m_fmtpricemoneytype(static_cast<uint32_t>(value));
    return std::to_string(value);
}
