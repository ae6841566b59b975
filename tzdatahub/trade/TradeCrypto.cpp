/*
 * Turns content into the text that travels and back. Encryption encodes to Base64, runs the cipher
 * and encodes the result again; decryption undoes the three steps in reverse, and both use the
 * same cipher routine. Failures come back as an empty string, which after decryption looks the
 * same as empty content.
 */
#include "trade/TradeCrypto.h"

#include <memory>
#include <vector>

#include <openssl/bio.h>
#include <openssl/evp.h>

namespace {
constexpr size_t kAesBlock = 16;

// Frees the whole chain, filter and memory end together; BIO_free would release just the first
// link.
struct BioFree {
    void operator()(BIO* b) const { BIO_free_all(b); }
};
struct CipherFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// Runs AES-128-CBC with PKCS#7 padding over the bytes; false when OpenSSL refuses them (for
// decryption: cipher bytes that are not whole blocks or padding that does not check out).
bool AesCbc(bool encrypt, const std::string& in, const std::string& key, const std::string& iv,
            std::string& out) {
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return false;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
    // OpenSSL reads 16 bytes from each pointer without knowing the string sizes, so callers must
    // check the lengths first.
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, v, encrypt ? 1 : 0) != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    // Padding adds 1 to 16 bytes, so one spare block is enough: 20 bytes become 32, and 16 also
    // become 32.
    std::vector<unsigned char> buf(in.size() + kAesBlock);
    int n = 0;
    int tail = 0;
    if (EVP_CipherUpdate(ctx.get(), buf.data(), &n,
                         reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1)
        return false;
    // Encrypting, this writes the padded last block: of 20 bytes, the update yields 16 and this
    // call 16 more. Decrypting, it checks the padding and strips it.
    if (EVP_CipherFinal_ex(ctx.get(), buf.data() + n, &tail) != 1) return false;
    out.assign(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(n + tail));
    return true;
}
}  // namespace

bool TradeAesKeyUsable(const std::string& keyOrIv) {
    return keyOrIv.size() == kAesBlock;
}

std::string TradeBase64Encode(const void* data, int length) {
    if (length <= 0 || data == nullptr) return std::string();
    std::unique_ptr<BIO, BioFree> chain(BIO_push(BIO_new(BIO_f_base64()), BIO_new(BIO_s_mem())));
    if (!chain) return std::string();
    if (BIO_write(chain.get(), data, length) != length) return std::string();
    // The flush writes the last incomplete group and the closing line feed; without it the end of
    // the text would be missing.
    if (BIO_flush(chain.get()) != 1) return std::string();
    char* p = nullptr;
    // The memory still belongs to the chain, so it is copied into a string before the chain is
    // freed.
    long n = BIO_get_mem_data(chain.get(), &p);
    return n > 0 && p ? std::string(p, static_cast<size_t>(n)) : std::string();
}

std::string TradeBase64Decode(const void* text, int length) {
    if (length <= 0 || text == nullptr) return std::string();
    std::unique_ptr<BIO, BioFree> chain(
        BIO_push(BIO_new(BIO_f_base64()), BIO_new_mem_buf(text, length)));
    if (!chain) return std::string();
    // Decoded bytes take less room than their text: a full line of 64 characters and a line feed
    // gives 48 bytes.
    std::string out(static_cast<size_t>(length), '\0');
    size_t got = 0;
    while (got < out.size()) {
        int r = BIO_read(chain.get(), &out[got], static_cast<int>(out.size() - got));
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    out.resize(got);
    return out;
}

std::string TradeAesEncrypt(const std::string& plain, const std::string& key,
                            const std::string& iv) {
    if (!TradeAesKeyUsable(key) || !TradeAesKeyUsable(iv)) return std::string();
    std::string inner = TradeBase64Encode(plain.data(), static_cast<int>(plain.size()));
    std::string cipher;
    if (!AesCbc(true, inner, key, iv, cipher)) return std::string();
    return TradeBase64Encode(cipher.data(), static_cast<int>(cipher.size()));
}

std::string TradeAesDecrypt(const std::string& cipher, const std::string& key,
                            const std::string& iv) {
    if (cipher.empty() || !TradeAesKeyUsable(key) || !TradeAesKeyUsable(iv)) return std::string();
    std::string bytes = TradeBase64Decode(cipher.data(), static_cast<int>(cipher.size()));
    if (bytes.empty() || bytes.size() % kAesBlock != 0) return std::string();
    std::string inner;
    if (!AesCbc(false, bytes, key, iv, inner)) return std::string();
    return TradeBase64Decode(inner.data(), static_cast<int>(inner.size()));
}

std::string TradeMd5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr) != 1) return "";
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (unsigned int i = 0; i < n; ++i) {
        // The high half comes first, so a byte of 0xa7 becomes "a7".
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0x0f]);
    }
    return out;
}
