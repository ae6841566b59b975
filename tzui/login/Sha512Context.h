// SHA-512 through OpenSSL's EVP interface, in the shape the update code uses: Init, Update
// (any number of times), Final, which leaves the digest as 128 upper-case hexadecimal digits.
#pragma once

#include <cstddef>
#include <string>

class Sha512Context {
public:
    Sha512Context();
    ~Sha512Context();
    Sha512Context(const Sha512Context&) = delete;
    Sha512Context& operator=(const Sha512Context&) = delete;

    bool Init();
    bool Update(const void* data, size_t length);
    // The digest text, or empty when the digest could not be computed.
    const std::string& Final();
    const std::string& Hex() const { return m_hex; }

    // The digest of a whole file read in 4096-byte blocks; empty when it cannot be read.
    static std::string OfFile(const std::string& path);
    // Equal ignoring ASCII case; an empty digest equals nothing.
    static bool SameDigest(const std::string& a, const std::string& b);

private:
    struct evp_md_ctx_st* m_ctx = nullptr;
    bool m_ok = false;
    std::string m_hex;
};
