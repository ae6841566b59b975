/*
 * Encodes and decodes URL text and keeps a parameter string as a map of plain keys and values.
 * AddUrlParameter splits the text at '&' and the first '=' and decodes the parts on request;
 * GetUrlParameter joins the map again and encodes each part. Both go through the m_decoder and
 * m_encoder functions, which the constructor sets and SetParseFunc can replace. Parsed or merged
 * pairs never replace an existing key, while SetString and SetBuffer do.
 */
#include "CUrlParameter.h"

#include <cstring>

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes the high half of the byte first, in upper case: 0x2F gives "%2F".
void AppendEscape(std::string& out, unsigned char byte) {
    static const char digits[] = "0123456789ABCDEF";
    out += '%';
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

// The flags add up, and one matching group is enough.
bool InSet(unsigned char c, int keepSet) {
    if ((keepSet & eUrlParseDigit) && c >= '0' && c <= '9') return true;
    if ((keepSet & eUrlParseLower) && c >= 'a' && c <= 'z') return true;
    if ((keepSet & eUrlParseUpper) && c >= 'A' && c <= 'Z') return true;
    // strchr would match the terminator of each list, so a zero byte must be turned away before
    // these tests.
    if (c == 0) return false;
    if ((keepSet & eUrlParseUnreserved) && std::strchr("-._~", c)) return true;
    if ((keepSet & eUrlParseMark) && std::strchr("!'()*", c)) return true;
    if ((keepSet & eUrlParseBracket) && std::strchr("[]", c)) return true;
    if ((keepSet & eUrlParseGenDelim) && std::strchr("#/:?@", c)) return true;
    if ((keepSet & eUrlParseSubDelim) && std::strchr("!$&'()*+,;=", c)) return true;
    if ((keepSet & eUrlParseEscapeSafe) && std::strchr("*+-./@_", c)) return true;
    return false;
}
}  // namespace

// Works in one pass and never decodes its own output: with no keep function "%2541" gives "%41",
// and "%2B" gives '+' rather than a space.
std::string UrlDecodeKeeping(const std::string& text, bool (*keep)(unsigned char)) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // An escape that is cut short or not hexadecimal, such as "%4" or "%zz", is copied as
        // ordinary text.
        if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            unsigned char byte =
                static_cast<unsigned char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            if (keep && keep(byte))
                out.append(text, i, 3);
            else
                out += static_cast<char>(byte);
            i += 2;
        } else if (c == '+') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string UrlComponentDecode(const std::string& text) {
    return UrlDecodeKeeping(text, nullptr);
}

// Every byte except letters, digits and spaces is escaped, so "a b-c" becomes "a+b%2Dc".
std::string FormUrlEncode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            out += static_cast<char>(c);
        else if (c == ' ')
            out += '+';
        else
            AppendEscape(out, c);
    }
    return out;
}

std::string PercentEncode(const std::string& text, int keepSet) {
    std::string out;
    for (unsigned char c : text) {
        // Bytes from 0x80 up are escaped whatever keepSet says, so UTF-8 text comes out as pure
        // ASCII.
        if (c < 0x80 && InSet(c, keepSet))
            out += static_cast<char>(c);
        else
            AppendEscape(out, c);
    }
    return out;
}

CUrlParameter::CUrlParameter(const std::string& text, bool decode, bool formEncode) {
    // The functions must be in place before AddUrlParameter runs, because it uses m_decoder.
    m_decoder = UrlComponentDecode;
    if (formEncode)
        m_encoder = FormUrlEncode;
    else
        m_encoder = [](const std::string& s) { return PercentEncode(s, 7); };
    AddUrlParameter(text, decode);
}

CUrlParameter& CUrlParameter::operator=(const CUrlParameter& other) {
    if (this != &other) {
        m_pairs = other.m_pairs;
        m_encoder = other.m_encoder;
        m_decoder = other.m_decoder;
    }
    return *this;
}

bool CUrlParameter::IsKeyExsit(const std::string& key) const {
    return m_pairs.count(key) != 0;
}

void CUrlParameter::SetString(const std::string& key, const std::string& value) {
    m_pairs[key] = value;
}

void CUrlParameter::SetBuffer(const std::string& key, const void* data, int length) {
    // A negative length, or a null pointer with a length, stores an empty value; the key exists
    // afterwards all the same.
    if (length < 0 || (data == nullptr && length > 0)) length = 0;
    m_pairs[key] = std::string(static_cast<const char*>(data), static_cast<size_t>(length));
}

// On a missing key value is left untouched, so a caller can preset a default.
bool CUrlParameter::GetString(const std::string& key, std::string& value) const {
    auto it = m_pairs.find(key);
    if (it == m_pairs.end()) return false;
    value = it->second;
    return true;
}

std::shared_ptr<_buffer<unsigned char>> CUrlParameter::GetBuffer(const std::string& key) const {
    auto it = m_pairs.find(key);
    // Null means there is no such key; a key with an empty value gives a buffer of length 0. The
    // buffer is a copy, so later changes on either side do not show in the other.
    if (it == m_pairs.end()) return nullptr;
    auto buffer = std::make_shared<_buffer<unsigned char>>(it->second.size());
    if (!it->second.empty()) std::memcpy(buffer->GetData(), it->second.data(), it->second.size());
    return buffer;
}

void CUrlParameter::DelKey(const std::string& key) {
    m_pairs.erase(key);
}

// Pairs come out in key order, not in the order they were added: b=1 and a="x y" give
// "a=x%20y&b=1" with the default encoder. An empty encoder writes them raw.
std::string CUrlParameter::GetUrlParameter() const {
    std::string text;
    for (const auto& pair : m_pairs) {
        if (!text.empty()) text += '&';
        text += m_encoder ? m_encoder(pair.first) : pair.first;
        text += '=';
        text += m_encoder ? m_encoder(pair.second) : pair.second;
    }
    return text;
}

void CUrlParameter::BaseStrSplit(std::string separator, std::string text,
                                 std::vector<std::string>& pieces) {
    // An empty separator would be found at the same place for ever, so the text is returned as one
    // piece.
    if (separator.empty()) {
        pieces.push_back(text);
        return;
    }
    // The added separator closes the last piece, so the loop needs no special case for it. Pieces
    // are appended to what the vector already holds.
    text += separator;
    std::string::size_type pos = 0;
    std::string::size_type found;
    while ((found = text.find(separator, pos)) != std::string::npos) {
        pieces.push_back(text.substr(pos, found - pos));
        pos = found + separator.size();
    }
}

int CUrlParameter::AddUrlParameter(const std::string& text, bool decode) {
    std::vector<std::string> pieces;
    BaseStrSplit("&", text, pieces);
    int added = 0;
    for (const std::string& piece : pieces) {
        if (piece.empty()) continue;
        std::string key, value;
        // Only the first '=' divides: "a=b=c" gives key "a" with value "b=c", and a piece without
        // '=' becomes a key with an empty value.
        std::string::size_type eq = piece.find('=');
        if (eq == std::string::npos) {
            key = piece;
        } else {
            key = piece.substr(0, eq);
            value = piece.substr(eq + 1);
        }
        // Decoding comes after splitting, so an escaped "%26" or "%3D" inside a value does not
        // divide it.
        if (decode && m_decoder) {
            key = m_decoder(key);
            value = m_decoder(value);
        }
        // The first occurrence wins and only new keys count: "a=1&a=2" added to an empty map
        // returns 1 and keeps "1".
        if (m_pairs.emplace(key, value).second) ++added;
    }
    return added;
}

// Pairs are copied as stored, without any coding; on equal keys this object keeps its own value.
int CUrlParameter::AddUrlParameter(const CUrlParameter& other) {
    int added = 0;
    for (const auto& pair : other.m_pairs)
        if (m_pairs.insert(pair).second) ++added;
    return added;
}

// Pairs already stored are not converted. An empty function switches that direction of coding off.
void CUrlParameter::SetParseFunc(UrlParseFunc encoder, UrlParseFunc decoder) {
    m_encoder = std::move(encoder);
    m_decoder = std::move(decoder);
}
