#pragma once

#include <string>

// Enciphers the text fields of saved account records: the text with a
// filler appended, AES-128-CBC, then Base64.
class AesBase {
public:
    // Empty for an empty text. The enciphered form holds no byte in clear.
    std::string EncrptyAESAndBase64(const std::string& text);
    // Empty for an empty text or a text that is no enciphered form.
    std::string DecrptyAESAndBase64(const std::string& text);

    // The filler is a setting whose default is the value every build has
    // used (environment variable TZ_AES_FILLER, read once at first use).
    static void SetFiller(const std::string& filler);
    static std::string GetFiller();
};
