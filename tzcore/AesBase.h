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

    // Saved secrets of this user: enciphered with the user's own key (CUserKey) and a random
    // vector, marked "$1$" before the Base64 text. Empty for an empty text, and when there is
    // no user key; ok, when given, is then false (the caller must not save).
    std::string EncipherForUser(const std::string& text, bool* ok = nullptr);
    // Reads both the user's form and the older form under the built-in key; legacy, when
    // given, is set when the text was of the older form (the caller then writes it again).
    std::string DecipherForUser(const std::string& text, bool* legacy = nullptr);

    // The filler is a setting whose default is the value every build has
    // used (environment variable TZ_AES_FILLER, read once at first use).
    static void SetFiller(const std::string& filler);
    static std::string GetFiller();
};
