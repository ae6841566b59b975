/*
 * Declares a byte buffer, the URL coding functions and a parameter map built on them.
 * CUrlParameter holds its pairs in plain form and applies its two coding functions only at the
 * borders: the decoder when text is added with decode set, the encoder when the string is put
 * together. Its buffers are handed out as shared copies.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Owned byte array with a fixed length.
template <typename T>
class _buffer_base {
public:
    // The elements start zeroed. A length of 0 still allocates one, so GetData never returns null,
    // while GetLength reports 0.
    explicit _buffer_base(size_t length) : m_data(new T[length ? length : 1]()), m_length(length) {}
    virtual ~_buffer_base() { delete[] m_data; }
    // The destructor deletes the array, so a plain copy would free it twice.
    _buffer_base(const _buffer_base&) = delete;
    _buffer_base& operator=(const _buffer_base&) = delete;

    T* GetData() { return m_data; }
    const T* GetData() const { return m_data; }
    size_t GetLength() const { return m_length; }

private:
    T* m_data;
    size_t m_length;
};

template <typename T>
class _buffer : public _buffer_base<T> {
public:
    explicit _buffer(size_t length) : _buffer_base<T>(length) {}
};

// Groups of characters that PercentEncode leaves as they are.
enum eUrlParseType {
    // Each group is one bit and groups are joined with |: digits, both letter cases and unreserved
    // marks make 15.
    eUrlParseDigit = 1,
    eUrlParseLower = 2,
    eUrlParseUpper = 4,
    eUrlParseUnreserved = 8,
    eUrlParseMark = 16,
    eUrlParseBracket = 32,
    eUrlParseGenDelim = 64,
    eUrlParseSubDelim = 128,
    eUrlParseEscapeSafe = 256,
};

using UrlParseFunc = std::function<std::string(const std::string&)>;

// Decodes the %XX escapes and '+' (a space) of text. UrlDecodeKeeping leaves the escape of every
// byte that keep accepts as it stands.
std::string UrlComponentDecode(const std::string& text);
std::string UrlDecodeKeeping(const std::string& text, bool (*keep)(unsigned char));
// Differs from PercentEncode in the space, which it writes as '+', and has no set to choose from.
std::string FormUrlEncode(const std::string& text);
std::string PercentEncode(const std::string& text, int keepSet);

// Parameter string of a command: key=value pairs joined by ampersands.
class CUrlParameter {
public:
    using const_iterator = std::map<std::string, std::string>::const_iterator;

    // Without decode the text is stored with its escapes. formEncode affects only what
    // GetUrlParameter writes, since the default decoder reads both "%20" and '+'.
    explicit CUrlParameter(const std::string& text = std::string(), bool decode = false,
                           bool formEncode = false);
    CUrlParameter(const CUrlParameter& other) = default;
    CUrlParameter& operator=(const CUrlParameter& other);
    ~CUrlParameter() = default;

    bool IsKeyExsit(const std::string& key) const;
    void SetString(const std::string& key, const std::string& value);
    void SetBuffer(const std::string& key, const void* data, int length);
    // The return value tells a missing key from one whose value is empty.
    bool GetString(const std::string& key, std::string& value) const;
    std::shared_ptr<_buffer<unsigned char>> GetBuffer(const std::string& key) const;
    void DelKey(const std::string& key);

    std::string GetUrlParameter() const;
    // Both overloads return how many keys were new.
    int AddUrlParameter(const std::string& text, bool decode);
    int AddUrlParameter(const CUrlParameter& other);
    void SetParseFunc(UrlParseFunc encoder, UrlParseFunc decoder);

    // Iteration gives the stored pairs in key order, without encoding.
    const_iterator begin() const { return m_pairs.begin(); }
    const_iterator end() const { return m_pairs.end(); }

private:
    void BaseStrSplit(std::string separator, std::string text, std::vector<std::string>& pieces);

    // Holds each key once; binary values from SetBuffer lie here too, so a value may contain zero
    // bytes.
    std::map<std::string, std::string> m_pairs;
    UrlParseFunc m_encoder;
    UrlParseFunc m_decoder;
};
