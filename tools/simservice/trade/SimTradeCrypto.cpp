/*
 * Converts between plain bytes and the text that goes over the wire, using OpenSSL's EVP
 * functions. Encrypt puts the input into Base64, enciphers that text and puts the result into
 * Base64 again; Decrypt takes the layers off in reverse order and stops at the first one that
 * fails. Both directions share one Cipher helper, and no state is kept between calls.
 */
#include "SimTradeCrypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <vector>

namespace {
bool Cipher(bool enc, const std::string& in, const std::string& key, const std::string& iv,
            std::string* out) {
    // OpenSSL reads 16 bytes through each pointer without knowing the strings' lengths, so a
    // shorter key or vector must be turned away here.
    if (key.size() != 16 || iv.size() != 16) return false;
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(),
                                                                   EVP_CIPHER_CTX_free);
    if (!ctx) return false;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr,
                          reinterpret_cast<const unsigned char*>(key.data()),
                          reinterpret_cast<const unsigned char*>(iv.data()), enc ? 1 : 0) != 1)
        return false;
    // Padding adds 1 to 16 bytes (16 bytes in give 32 out), so 32 spare bytes cover both
    // directions.
    std::vector<unsigned char> buf(in.size() + 32);
    int n = 0, m = 0;
    if (EVP_CipherUpdate(ctx.get(), buf.data(), &n,
                         reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), buf.data() + n, &m) != 1)
        return false;
    out->assign(reinterpret_cast<char*>(buf.data()), static_cast<size_t>(n + m));
    return true;
}
}  // namespace

std::string SimTradeCrypto::Base64(const std::string& bytes) {
    std::string out;
    if (bytes.empty()) return out;
    // 48 bytes encode to 64 characters; the extra one holds the NUL that EVP_EncodeBlock writes
    // after them.
    std::string line(4 * ((48 + 2) / 3) + 1, '\0');
    for (size_t pos = 0; pos < bytes.size(); pos += 48) {
        size_t chunk = std::min<size_t>(48, bytes.size() - pos);
        int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&line[0]),
                                reinterpret_cast<const unsigned char*>(bytes.data() + pos),
                                static_cast<int>(chunk));
        out.append(line.data(), static_cast<size_t>(n));
        out.push_back('\n');
    }
    return out;
}

bool SimTradeCrypto::Unbase64(const std::string& text, std::string* bytes) {
    std::string clean;
    for (char c : text)
        if (c != '\n' && c != '\r') clean.push_back(c);
    bytes->clear();
    if (clean.empty()) return true;
    if (clean.size() % 4 != 0) return false;
    std::string out(clean.size() / 4 * 3, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                            reinterpret_cast<const unsigned char*>(clean.data()),
                            static_cast<int>(clean.size()));
    if (n < 0) return false;
    // EVP_DecodeBlock counts padding as decoded zero bytes: "TQ==" gives n = 3, and its two =
    // signs bring that down to the single byte M.
    size_t pad = 0;
    if (clean.back() == '=') ++pad;
    if (clean.size() > 1 && clean[clean.size() - 2] == '=') ++pad;
    out.resize(static_cast<size_t>(n) - pad);
    *bytes = out;
    return true;
}

std::string SimTradeCrypto::Encrypt(const std::string& plain, const std::string& key,
                                    const std::string& iv) {
    std::string cipher;
    // An empty result stands for failure alone: even empty input enciphers to one block of
    // padding.
    if (!Cipher(true, Base64(plain), key, iv, &cipher)) return std::string();
    return Base64(cipher);
}

bool SimTradeCrypto::Decrypt(const std::string& cipher, const std::string& key,
                             const std::string& iv, std::string* plain) {
    std::string bytes, inner;
    // Whole blocks only; the padding is checked by the final step inside Cipher, which is where a
    // wrong key usually shows.
    if (!Unbase64(cipher, &bytes) || bytes.empty() || bytes.size() % 16 != 0) return false;
    if (!Cipher(false, bytes, key, iv, &inner)) return false;
    return Unbase64(inner, plain);
}

std::string SimTradeCrypto::Md5Hex(const std::string& text) {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), d, &n, EVP_md5(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        out.push_back(hex[d[i] >> 4]);
        out.push_back(hex[d[i] & 15]);
    }
    return out;
}

std::string SimTradeCrypto::RandomText(size_t n) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<unsigned char> raw(n);
    RAND_bytes(raw.data(), static_cast<int>(n));
    std::string out;
    for (unsigned char b : raw) out.push_back(alphabet[b % 62]);
    return out;
}
