#include "AesBase.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "CUserKey.h"
#include "crpty.h"

namespace {

struct FillerSetting {
    std::string filler = "qwertyuiopasdfghjklzxcvbnm";
    std::mutex mutex;

    FillerSetting() {
        if (const char* f = std::getenv("TZ_AES_FILLER"))
            if (*f) filler = f;
    }
};

// Plain texts are wiped once they are no longer needed, so that only the caller's copy remains.
template <typename Buffer>
void Wipe(Buffer& buffer) {
    if (!buffer.empty()) OPENSSL_cleanse(&buffer[0], buffer.size());
}

FillerSetting& Filler() {
    static FillerSetting s;
    return s;
}

// The text with the filler appended and NUL bytes up to a whole number of blocks: every byte is
// then enciphered, and the reader cuts the plain text at the first NUL.
std::vector<unsigned char> PlainBlocks(const std::string& text) {
    std::string s = text + AesBase::GetFiller();
    s.append((16 - s.size() % 16) % 16, '\0');
    std::vector<unsigned char> buf(s.begin(), s.end());
    Wipe(s);
    return buf;
}

std::string ToBase64(const std::vector<unsigned char>& buf) {
    std::string out(4 * ((buf.size() + 2) / 3) + 2, '\0');
    int n = crpty::Base64Encode(buf.data(), static_cast<int>(buf.size()), &out[0],
                                static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// The bytes of a Base64 text; *n is their number, not above zero for a text that is not Base64.
std::vector<unsigned char> FromBase64(const std::string& text, int* n) {
    std::vector<unsigned char> buf(3 * text.size() / 4 + 2);
    *n = crpty::Base64Decode(text.data(), static_cast<int>(text.size()), buf.data(),
                             static_cast<int>(buf.size()));
    return buf;
}

// The text of deciphered blocks: what stands before the filler, which must lie before the first
// NUL; empty when it does not.
std::string TextBeforeFiller(const unsigned char* data, size_t size) {
    std::string plain(reinterpret_cast<const char*>(data), size);
    size_t nul = plain.find('\0');
    size_t end = nul == std::string::npos ? plain.size() : nul;
    std::string filler = AesBase::GetFiller();
    size_t pos = plain.find(filler);
    bool found = pos != std::string::npos && pos + filler.size() <= end;
    std::string result = found ? plain.substr(0, pos) : std::string();
    Wipe(plain);
    return result;
}

}  // namespace

void AesBase::SetFiller(const std::string& filler) {
    if (filler.empty()) return;
    std::lock_guard<std::mutex> lock(Filler().mutex);
    Filler().filler = filler;
}

std::string AesBase::GetFiller() {
    std::lock_guard<std::mutex> lock(Filler().mutex);
    return Filler().filler;
}

std::string AesBase::EncrptyAESAndBase64(const std::string& text) {
    if (text.empty()) return std::string();
    std::vector<unsigned char> buf = PlainBlocks(text);
    crpty::EncrptyAES(buf.data(), static_cast<int>(buf.size()), nullptr);
    return ToBase64(buf);
}

std::string AesBase::DecrptyAESAndBase64(const std::string& text) {
    if (text.empty()) return std::string();
    int n = 0;
    std::vector<unsigned char> buf = FromBase64(text, &n);
    if (n <= 0) return std::string();
    crpty::DecrptyAES(buf.data(), n, nullptr);
    std::string result = TextBeforeFiller(buf.data(), static_cast<size_t>(n));
    Wipe(buf);
    return result;
}

namespace {
const char kUserMark[] = "$1$";
}  // namespace

std::string AesBase::EncipherForUser(const std::string& text, bool* ok) {
    if (ok) *ok = true;
    if (text.empty()) return std::string();
    unsigned char key[16];
    if (!CUserKey::Get(key)) {
        if (ok) *ok = false;
        return std::string();
    }
    std::vector<unsigned char> buf(16);
    if (RAND_bytes(buf.data(), 16) != 1) {
        OPENSSL_cleanse(key, sizeof key);
        if (ok) *ok = false;
        return std::string();
    }
    std::vector<unsigned char> plain = PlainBlocks(text);
    buf.insert(buf.end(), plain.begin(), plain.end());
    Wipe(plain);
    crpty::EncrptyAESWithKey(buf.data() + 16, static_cast<int>(buf.size() - 16), key, buf.data());
    OPENSSL_cleanse(key, sizeof key);
    return kUserMark + ToBase64(buf);
}

std::string AesBase::DecipherForUser(const std::string& text, bool* legacy) {
    if (legacy) *legacy = false;
    if (text.empty()) return std::string();
    if (text.compare(0, sizeof kUserMark - 1, kUserMark) != 0) {
        std::string plain = DecrptyAESAndBase64(text);
        if (legacy) *legacy = !plain.empty();
        return plain;
    }
    int n = 0;
    std::vector<unsigned char> buf = FromBase64(text.substr(sizeof kUserMark - 1), &n);
    unsigned char key[16];
    if (n < 32 || (n - 16) % 16 != 0 || !CUserKey::Get(key)) return std::string();
    crpty::DecrptyAESWithKey(buf.data() + 16, n - 16, key, buf.data());
    OPENSSL_cleanse(key, sizeof key);
    std::string result = TextBeforeFiller(buf.data() + 16, static_cast<size_t>(n - 16));
    Wipe(buf);
    return result;
}
