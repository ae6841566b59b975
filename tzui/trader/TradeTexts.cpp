/*
 * Maps the trade server's codes to display texts and back, converts between wide, GBK and UTF-8
 * text, and cuts style values into fields. The code tables hold UTF-8, so a lookup converts the
 * text to GBK before returning or comparing it. SplitSkinList advances a position through repeated
 * ReadSkinField calls, and PackedDate::PrevDay unpacks, adjusts and repacks a date through Make.
 * Nothing here changes shared state; the static tables are constant.
 */
#include "TradeTexts.h"

#include <utility>

#include <tzbase/CodePage.h>
#include <tzbase/Files.h>

namespace {

// Code -> text, UTF-8 here and handed out as GBK.
using CodeTable = std::vector<std::pair<const char*, const char*>>;

const CodeTable& OrderStates() {
    static const CodeTable table = {
        {"1", "正在申报"}, {"2", "无效"},   {"3", "部成部撤"}, {"c", "全部成交"},
        {"d", "已撤销"},   {"o", "已报入"}, {"p", "部分成交"}, {"s", "系统撤销"},
    };
    return table;
}

const CodeTable& TradeTypes() {
    static const CodeTable table = {
        {"4011", "现货买入"},   {"4012", "现货卖出"},       {"4021", "远期开多仓"},
        {"4022", "远期开空仓"}, {"4041", "延期开多仓"},     {"4042", "延期开空仓"},
        {"4043", "延期平多仓"}, {"4044", "延期平空仓"},     {"4045", "延期收金"},
        {"4046", "延期交金"},   {"4047", "延期中立仓收金"}, {"4048", "延期中立仓交金"},
    };
    return table;
}

std::string Gbk(const char* utf8) {
    return tzbase::Utf8ToGbkBytes(utf8);
}

// A GBK trail byte can have the value of an ASCII character: '|' is 0x7C and lies in the range
// from 0x40 up. A separator search must therefore step over lead and trail byte together, or it
// would cut a character in half.
bool IsLeadByte(unsigned char c) {
    return c > 0x80 && c != 0xFF;
}
bool IsTrailByte(unsigned char c) {
    return c >= 0x40 && c != 0xFF;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

// A code outside the table comes back as it is, so a new state still shows something;
// TradeTypeText gives a fixed text instead.
std::string OrderStatusText(const std::string& code) {
    for (const auto& [c, text] : OrderStates())
        if (code == c) return Gbk(text);
    return code;
}

std::string TradeTypeText(const std::string& code) {
    for (const auto& [c, text] : TradeTypes())
        if (code == c) return Gbk(text);
    return Gbk("未知类型");
}

// Reverse lookup of TradeTypeText: each table text is converted to GBK and must match byte for
// byte, so the argument has to be GBK too.
std::string TradeTypeFilterText(const std::string& text) {
    for (const auto& [c, t] : TradeTypes())
        if (text == Gbk(t)) return c;
    return std::string();
}

std::string GetExchangeCode(const std::string&) {
    return "SGE";
}

std::string CStringToAnsi(const CString& text) {
    return tzbase::WideToGbk(text.str());
}

// Stops at the first NUL, so a fixed-size field padded with NULs gives just its text; without a
// NUL, find returns npos and substr takes the whole string.
CString AnsiToCString(const std::string& ansi) {
    return CString(tzbase::GbkToWide(ansi.substr(0, ansi.find('\0'))));
}

bool CStringEqualsAnsi(const CString& text, const std::string& ansi) {
    return CStringToAnsi(text) == ansi;
}

CString Utf8ToCString(const std::string& utf8) {
    return CString(tzbase::Utf8ToWide(utf8));
}

std::string GetModuleDir() {
    std::string dir = tzbase::GetModuleDirectory();
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

std::string ModulePath(const std::string& relative) {
    std::string path = relative;
    for (char& c : path)
        if (c == '\\') c = '/';
    return GetModuleDir() + path;
}

bool IsNumericText(int mode, const std::string& text) {
    if (text.empty()) return false;
    if (mode == 2) {
        for (unsigned char c : text)
            if (c < '0' || c > '9') return false;
        return true;
    }
    if (mode == 1) {
        int dots = 0;
        for (unsigned char c : text) {
            if (c == '.') {
                if (++dots > 1) return false;
            } else if (c < '0' || c > '9') {
                return false;
            }
        }
        return true;
    }
    return false;
}

// The delimiter is appended first so that the last piece also ends at a match: "a." becomes "a..",
// which gives "a" and then "". An empty delimiter would match everywhere without advancing, so it
// returns the text as one piece.
std::vector<std::string> SplitByString(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> pieces;
    if (delimiter.empty()) return {text};
    const std::string all = text + delimiter;
    size_t from = 0;
    for (size_t at = all.find(delimiter); at != std::string::npos; at = all.find(delimiter, from)) {
        pieces.push_back(all.substr(from, at - from));
        from = at + delimiter.size();
    }
    return pieces;
}

std::string ReadSkinField(const std::string& text, size_t& pos, char separator) {
    constexpr size_t kMaxField = 127;
    std::string field;
    while (pos < text.size()) {
        const unsigned char c = (unsigned char)text[pos];
        if (IsLeadByte(c) && pos + 1 < text.size() && IsTrailByte((unsigned char)text[pos + 1])) {
            // A two-byte character that no longer fits in the limit is dropped whole, never
            // halved. Bytes beyond the limit are still consumed, so pos reaches the next separator
            // and the following field starts in the right place.
            if (field.size() + 2 <= kMaxField) field.append(text, pos, 2);
            pos += 2;
            continue;
        }
        ++pos;
        if (c == (unsigned char)separator) break;
        if (field.size() < kMaxField) field.push_back((char)c);
    }
    return Trim(field);
}

std::vector<std::string> SplitSkinList(const std::string& text, char separator) {
    std::vector<std::string> fields;
    size_t pos = 0;
    while (pos < text.size()) fields.push_back(ReadSkinField(text, pos, separator));
    return fields;
}

// The table counts the days before each month without February, whose length is added from March
// on: 1 March is 1 + 31 + 28 = 60, or 61 in a leap year. The day itself is not checked.
int DayOfYear(int year, int month, int day) {
    static const int kBefore[] = {0, 31, 31, 62, 92, 123, 153, 184, 215, 245, 276, 306};
    if (month < 1 || month > 12) return 0;
    const int feb = IsLeapYear(year) ? 29 : 28;
    return day + kBefore[month - 1] + (month >= 3 ? feb : 0);
}

// Fields are shifted into place without masking, so each must fit its bits: 6 for second and
// minute, 5 for hour and day, 4 for month, 12 for year. A larger value would spill into its
// neighbour.
PackedDate PackedDate::Make(int year, int month, int day, int hour, int minute, int sec) {
    PackedDate d;
    d.first = (uint32_t)sec << 26;
    d.second = (uint32_t)year << 20 | (uint32_t)month << 16 | (uint32_t)day << 11 |
               (uint32_t)hour << 6 | (uint32_t)minute;
    return d;
}

PackedDate PackedDate::FromSystemTime(const SYSTEMTIME& st) {
    return Make(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

void PackedDate::PrevDay() {
    static const int kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = Year(), month = Month(), day = Day();
    if (day > 1) {
        --day;
    } else if (month == 1) {
        --year, month = 12, day = 31;
    } else {
        --month;
        // The month is already stepped back here, so the length is that of the month being
        // entered: 1 March 2024 becomes 29 February, 1 March 2023 becomes 28 February.
        day = month == 2 && IsLeapYear(year) ? 29 : kLength[month - 1];
    }
    *this = Make(year, month, day, Hour(), Minute(), Second());
}
