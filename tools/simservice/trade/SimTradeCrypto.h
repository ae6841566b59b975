// The cipher of the trade server's side of the wire: Base64(AES-128-CBC(PKCS#7(Base64(bytes)))),
// Base64 text broken after every 64 characters and ending in a line feed; MD5 digests in lowercase
// hexadecimal.
#pragma once

#include <string>

class SimTradeCrypto {
public:
    static std::string Encrypt(const std::string& plain, const std::string& key,
                               const std::string& iv);
    // False when the text is not Base64 of whole blocks under this key (padding checked).
    static bool Decrypt(const std::string& cipher, const std::string& key, const std::string& iv,
                        std::string* plain);
    static std::string Md5Hex(const std::string& text);
    static std::string Base64(const std::string& bytes);
    static bool Unbase64(const std::string& text, std::string* bytes);
    // Random printable text (letters and digits).
    static std::string RandomText(size_t n);
};
