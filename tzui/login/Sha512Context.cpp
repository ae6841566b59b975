/*
 * Wraps one OpenSSL digest context whose state m_ok carries from call to call: Init sets it, a
 * failed Update clears it, and Final needs it. A new digest therefore has to start with Init.
 */
#include "Sha512Context.h"

#include <cstdio>
#include <memory>

#include <openssl/evp.h>

Sha512Context::Sha512Context() : m_ctx(EVP_MD_CTX_new()) {}

Sha512Context::~Sha512Context() {
    EVP_MD_CTX_free(m_ctx);
}

bool Sha512Context::Init() {
    m_hex.clear();
    m_ok = m_ctx && EVP_DigestInit_ex(m_ctx, EVP_sha512(), nullptr) == 1;
    return m_ok;
}

bool Sha512Context::Update(const void* data, size_t length) {
    // An empty block is skipped and keeps the state; after a failure, further blocks are ignored
    // until the next Init.
    if (m_ok && length) m_ok = EVP_DigestUpdate(m_ctx, data, length) == 1;
    return m_ok;
}

const std::string& Sha512Context::Final() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    m_hex.clear();
    if (m_ok && EVP_DigestFinal_ex(m_ctx, digest, &length) == 1) {
        static const char kDigits[] = "0123456789ABCDEF";
        for (unsigned int i = 0; i < length; ++i) {
            // The high half comes first: byte 0xA7 gives 'A' and then '7', so 64 bytes make 128
            // digits.
            m_hex.push_back(kDigits[digest[i] >> 4]);
            m_hex.push_back(kDigits[digest[i] & 15]);
        }
    }
    // A finished context takes no more data. A second Final clears the text, also for holders of
    // the returned reference.
    m_ok = false;
    return m_hex;
}

std::string Sha512Context::OfFile(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::string();
    Sha512Context ctx;
    if (!ctx.Init()) return std::string();
    unsigned char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file.get())) > 0) ctx.Update(block, n);
    // fread returns 0 at the end and on an error alike; without this test a partly read file would
    // get a digest.
    if (std::ferror(file.get())) return std::string();
    return ctx.Final();
}

bool Sha512Context::SameDigest(const std::string& a, const std::string& b) {
    if (a.empty() || a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}
