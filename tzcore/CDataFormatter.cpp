#include "CDataFormatter.h"

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "TzCfg.h"

namespace {
// Decimals above this are refused from format.json: no quote figure carries more.
const unsigned kMaxDigits = 12;

std::string Print(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, pattern, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&out[0], out.size(), pattern, args);
        out.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return out.empty() ? "-" : out;
}

std::string Pattern(const char* tmpl, unsigned digits) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), tmpl, digits > kMaxDigits ? kMaxDigits : digits);
    return buf;
}

bool Invalid(double v) {
    return std::isnan(v) || v >= 4294967295.0;
}

std::string FmtPrice(double v, unsigned d) {
    if (Invalid(v)) return "-";
    return Print(Pattern("%%.%uf", d).c_str(), v);
}

std::string FmtChg(double v, unsigned d) {
    if (Invalid(v)) return "-";
    return Print(Pattern(v == 0 ? "%%.%uf" : "%%+.%uf", d).c_str(), v);
}

std::string FmtRatio(double v, unsigned d) {
    return Print(Pattern("%%.%uf%%%%", d).c_str(), v);
}

std::string FmtChgRatio(double v, unsigned d) {
    return Print(Pattern(v == 0 ? "%%.%uf%%%%" : "%%+.%uf%%%%", d).c_str(), v);
}

std::string FmtCmtPoor(double v) {
    if (Invalid(v)) return "-";
    return Print("%.0f", v);
}

std::string FmtScaled(int64_t v, unsigned d) {
    double x = static_cast<double>(v);
    const char* unit = "";
    if (x > 10000) {
        x /= 10000;
        unit = "\xE4\xB8\x87";  // 万
        if (x > 10000) {
            x /= 10000;
            unit = "\xE4\xBA\xBF";  // 亿
        }
    }
    std::string text = *unit ? Print(Pattern("%%.%uf", d).c_str(), x) : Print("%.0f", x);
    return text + unit;
}

std::string FmtClock(int64_t v, const char* pattern) {
    time_t t = static_cast<time_t>(v);
    struct tm local;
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

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
}  // namespace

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

std::atomic<uint64_t> g_nextSerial{1};

// One thread's selection: the instance it was made on and the object selected.
struct Selection {
    uint64_t serial = 0;
    FMT_OBJ current;
};
thread_local Selection t_selection;

}  // namespace

CDataFormatter* CDataFormatter::GetInstance() {
    static CDataFormatter m_pInstance;
    return &m_pInstance;
}

CDataFormatter::CDataFormatter() : m_serial(g_nextSerial++) {
    LoadCfg();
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
        std::map<std::string, FMT_OBJ>& objs = m_fmtObjs[exchangeName];
        for (const rapidjson::Value& item : exchange->value.GetArray()) {
            if (!item.IsObject() || !item.HasMember("obj") || !item["obj"].IsString()) continue;
            FMT_OBJ fmt;
            fmt.price_digits = 0;
            if (item.HasMember("fmt_price")) {
                const rapidjson::Value& digits = item["fmt_price"];
                if (!digits.IsUint() || digits.GetUint() > kMaxDigits) continue;
                fmt.price_digits = digits.GetUint();
            }
            objs.emplace(std::string(item["obj"].GetString()), fmt);
        }
    }
    return true;
}

const FMT_OBJ& CDataFormatter::Current() const {
    return t_selection.serial == m_serial ? t_selection.current : m_default;
}

void CDataFormatter::SelectFmtObj(std::string obj) {
    t_selection.serial = m_serial;
    t_selection.current = m_default;
    if (obj.empty()) return;
    std::string code, exchange;
    TzCfg::SplitObj(obj, code, exchange);
    auto ex = m_fmtObjs.find(exchange);
    if (ex == m_fmtObjs.end()) return;
    auto it = ex->second.find(obj);
    if (it == ex->second.end()) it = ex->second.find("default");
    if (it != ex->second.end()) t_selection.current = it->second;
}

std::string CDataFormatter::Format(std::string name, double value) {
    const FMT_OBJ& f = Current();
    name = Lower(name);
    if (name == "fmt_price") return f.fmt_price(value, f.price_digits);
    if (name == "fmt_chg") return f.fmt_chg(value, f.price_digits);
    if (name == "fmt_ratio") return f.fmt_ratio(value, f.ratio_digits);
    if (name == "fmt_cmtratio") return f.fmt_cmtratio(value, f.ratio_digits);
    if (name == "fmt_chgratio") return f.fmt_chgratio(value, f.ratio_digits);
    if (name == "fmt_cmtpoor") return f.fmt_cmtpoor(value);
    if (name == "fmt_amount") {
        // Truncated toward zero; a value without a 64-bit integer form has no text.
        if (std::isnan(value) || value >= 9223372036854775807.0 || value < -9223372036854775807.0)
            return "-";
        return f.fmt_amount(static_cast<int64_t>(value), f.amount_digits);
    }
    if (Invalid(value)) return "-";
    return Print("%.2f", value);
}

std::string CDataFormatter::Format(std::string name, int64_t value) {
    const FMT_OBJ& f = Current();
    name = Lower(name);
    if (name == "fmt_volume") return f.fmt_volume(value, f.volume_digits);
    if (name == "fmt_amount") return f.fmt_amount(value, f.amount_digits);
    if (name == "fmt_date") return f.fmt_date(value);
    if (name == "fmt_time") return f.fmt_time(value);
    if (name == "m_fmtweighttype") return f.m_fmtweighttype(static_cast<uint32_t>(value));
    if (name == "m_fmtpricemoneytype") return f.m_fmtpricemoneytype(static_cast<uint32_t>(value));
    return std::to_string(value);
}
