/*
 * Serves the Win32 private-profile calls on INI files, treating text as bytes that may contain
 * double-byte characters. Each call loads the file afresh and parses it into Line records; nothing
 * is kept between calls. Reads look up a section and key by folded name, while writes edit the
 * records, join their stored text and hand it to WriteFileAtomic. Lines that are not edited,
 * comments included, therefore keep their exact text.
 */
#include <tzbase/IniFile.h>

#include <cstring>
#include <string>
#include <vector>

#include <tzbase/Files.h>

namespace {

// Includes the line end characters, so Trim also strips the ending kept in Line::text.
const char kBlanks[] = " \t\r\n\v\f";

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

// ASCII case folding that leaves the trail byte of a double-byte character alone.
std::string Fold(const std::string& s) {
    std::string out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = (unsigned char)out[i];
        // A trail byte can fall in the range of 'A' to 'Z', and folding it would make two
        // different characters equal. The pair 0x83 0x41 stays as it is, while a lone 0x41 becomes
        // 0x61.
        if (c >= 0x81) {
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            out[i] = (char)(c + 32);
        }
    }
    return out;
}

// b must not be null, since it is turned into a string; the profile calls deal with null names
// before searching.
bool SameName(const std::string& a, const char* b) {
    return Fold(a) == Fold(b);
}

// Only text is written back to the file; name and value serve lookups. The writer fills in just
// kind and text for new lines because it does not search them again.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::string name;   // section or key name, trimmed
    std::string value;  // key value, trimmed, quotes removed
    std::string text;   // the line as stored, with its line end
};

// Blank lines, ';' comments and lines without '=' stay as Other, so joining all texts gives back
// the input. A line like Name = "a b" yields the name Name and the value a b.
std::vector<Line> Parse(const std::string& bytes) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        end = end == std::string::npos ? bytes.size() : end + 1;
        Line line;
        line.text = bytes.substr(pos, end - pos);
        pos = end;
        std::string t = Trim(line.text);
        if (!t.empty() && t[0] == '[') {
            size_t close = t.find(']');
            line.kind = Line::Section;
            line.name =
                Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        } else if (!t.empty() && t[0] != ';') {
            size_t eq = t.find('=');
            if (eq != std::string::npos) {
                line.kind = Line::Key;
                line.name = Trim(t.substr(0, eq));
                std::string v = Trim(t.substr(eq + 1));
                // The length test keeps a single quote character from counting as both ends. One
                // matching pair is removed, and differing quotes stay.
                if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
                    v = v.substr(1, v.size() - 2);
                line.value = v;
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// On false the lines are left as they were, which for the callers here means empty.
bool Load(LPCSTR fileName, std::vector<Line>& lines) {
    std::string bytes;
    if (!fileName || !tzbase::ReadFileBytes(fileName, bytes)) return false;
    lines = Parse(bytes);
    return true;
}

// The index of the first line of the first matching section (its header), or -1.
long FindSection(const std::vector<Line>& lines, const char* section) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Line::Section && SameName(lines[i].name, section)) return (long)i;
    return -1;
}

// One past the last line belonging to the section whose header is at index header.
size_t SectionEnd(const std::vector<Line>& lines, size_t header) {
    size_t i = header + 1;
    while (i < lines.size() && lines[i].kind != Line::Section) ++i;
    return i;
}

// Accepts the -1 of FindSection, so the two calls can be chained. Among duplicate keys the first
// one wins.
long FindKey(const std::vector<Line>& lines, long header, const char* key) {
    if (header < 0) return -1;
    size_t end = SectionEnd(lines, (size_t)header);
    for (size_t i = (size_t)header + 1; i < end; ++i)
        if (lines[i].kind == Line::Key && SameName(lines[i].name, key)) return (long)i;
    return -1;
}

// Number of bytes of text that fit in limit without splitting a double-byte character.
size_t CutLength(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text.size();
    size_t i = 0;
    while (i < limit) {
        size_t step = (unsigned char)text[i] >= 0x81 && i + 1 < text.size() ? 2 : 1;
        // For 'a' 0x83 0x41 and limit 2, the pair would end at 3, so the cut falls after 'a' and
        // gives 1.
        if (i + step > limit) break;
        i += step;
    }
    return i;
}

DWORD CopyValue(const std::string& value, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    // One byte is reserved for the terminator, which the returned length leaves out.
    size_t n = CutLength(value, size - 1);
    memcpy(buffer, value.data(), n);
    buffer[n] = 0;
    return (DWORD)n;
}

// Zero-separated list ended by a second zero.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    // Handled apart because size - 2 below would wrap around.
    if (size == 1) return buffer[0] = 0, 0;
    std::string list;
    for (const std::string& n : names) list += n, list.push_back('\0');
    if (list.size() + 1 <= size) {
        memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = 0;
        return (DWORD)list.size();
    }
    // Names "a" and "bc" make 5 bytes and need size 6. With size 5, three bytes "a", zero, "b" are
    // copied, two zeros follow and the result is 3.
    memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = 0;
    buffer[size - 1] = 0;
    return size - 2;
}

bool Lookup(const std::vector<Line>& lines, LPCSTR section, LPCSTR key, std::string& value) {
    long k = FindKey(lines, FindSection(lines, section), key);
    if (k < 0) return false;
    value = lines[(size_t)k].value;
    return true;
}

// The first line that has an ending decides the style of new lines; a file without any gets "\n".
std::string LineEnd(const std::vector<Line>& lines) {
    for (const Line& l : lines) {
        if (l.text.size() >= 2 && l.text.compare(l.text.size() - 2, 2, "\r\n") == 0) return "\r\n";
        if (!l.text.empty() && l.text.back() == '\n') return "\n";
    }
    return "\n";
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName) {
    std::vector<Line> lines;
    bool loaded = Load(fileName, lines);
    // A null section lists the section names and a null key lists the section's keys. A file that
    // cannot be read gives an empty list.
    if (!section) {
        std::vector<std::string> names;
        for (const Line& l : lines)
            if (l.kind == Line::Section) names.push_back(l.name);
        return CopyList(names, buffer, size);
    }
    if (!key) {
        std::vector<std::string> names;
        long header = loaded ? FindSection(lines, section) : -1;
        if (header >= 0) {
            size_t end = SectionEnd(lines, (size_t)header);
            for (size_t i = (size_t)header + 1; i < end; ++i)
                if (lines[i].kind == Line::Key) names.push_back(lines[i].name);
        }
        return CopyList(names, buffer, size);
    }
    std::string value;
    if (!loaded || !Lookup(lines, section, key, value)) {
        value = defaultValue ? defaultValue : "";
        // Trailing spaces are dropped from the default only: "ab  " becomes "ab", and all spaces
        // become empty.
        size_t e = value.find_last_not_of(' ');
        value.resize(e == std::string::npos ? 0 : e + 1);
    }
    return CopyValue(value, buffer, size);
}

// A missing or empty value gives the default, but text without leading digits gives 0. "12abc"
// reads as 12.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    std::vector<Line> lines;
    std::string value;
    if (!section || !key || !Load(fileName, lines) || !Lookup(lines, section, key, value) ||
        value.empty())
        return (UINT)defaultValue;
    size_t i = 0;
    bool negative = false;
    if (value[i] == '-' || value[i] == '+') negative = value[i++] == '-';
    unsigned long long n = 0;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9')
        n = n * 10 + (unsigned)(value[i++] - '0');
    // Only the low 32 bits are kept, and negation wraps: "-5" returns 4294967291, which is -5 when
    // cast back to INT.
    return negative ? (UINT)(0U - (UINT)n) : (UINT)n;
}

// A null key removes the whole section and a null value removes the key. When there is nothing to
// remove it returns TRUE without writing.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!section || !fileName) return FALSE;
    std::vector<Line> lines;
    // The result is ignored because a missing file simply starts with no lines and is created by
    // the save.
    Load(fileName, lines);
    const std::string eol = LineEnd(lines);
    long header = FindSection(lines, section);
    if (!key) {
        if (header < 0) return TRUE;
        lines.erase(lines.begin() + header,
                    lines.begin() + (long)SectionEnd(lines, (size_t)header));
    } else {
        long k = FindKey(lines, header, key);
        if (!value) {
            if (k < 0) return TRUE;
            lines.erase(lines.begin() + k);
        } else {
            Line entry;
            entry.kind = Line::Key;
            entry.text = std::string(key) + "=" + value + eol;
            if (k >= 0) {
                // Replaces the whole line in place, so the key keeps its position among its
                // neighbours.
                lines[(size_t)k] = entry;
            } else if (header >= 0) {
                // After the section's last non-blank line.
                size_t at = SectionEnd(lines, (size_t)header);
                while (at > (size_t)header + 1 && Trim(lines[at - 1].text).empty()) --at;
                // The line before may be the file's last and lack an ending; without one the new
                // entry would run on in the same line. Inserting ahead of trailing blanks keeps
                // the gap before the next section.
                if (lines[at - 1].text.empty() || lines[at - 1].text.back() != '\n')
                    lines[at - 1].text += eol;
                lines.insert(lines.begin() + (long)at, entry);
            } else {
                if (!lines.empty() &&
                    (lines.back().text.empty() || lines.back().text.back() != '\n'))
                    lines.back().text += eol;
                Line head;
                head.kind = Line::Section;
                head.text = "[" + std::string(section) + "]" + eol;
                // The header must come before its key, because a key belongs to the nearest
                // section above it.
                lines.push_back(head);
                lines.push_back(entry);
            }
        }
    }
    std::string bytes;
    for (const Line& l : lines) bytes += l.text;
    return tzbase::WriteFileAtomic(fileName, bytes) ? TRUE : FALSE;
}
