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
    std::string s = text + GetFiller();
    // NUL bytes up to a whole number of blocks: every byte is then
    // enciphered, and the reader cuts the plain text at the first NUL.
    s.append((16 - s.size() % 16) % 16, '\0');
    std::vector<unsigned char> buf(s.begin(), s.end());
    Wipe(s);
    crpty::EncrptyAES(buf.data(), static_cast<int>(buf.size()), nullptr);
    std::string out(4 * ((buf.size() + 2) / 3) + 2, '\0');
    int n = crpty::Base64Encode(buf.data(), static_cast<int>(buf.size()), &out[0],
                                static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string AesBase::DecrptyAESAndBase64(const std::string& text) {
    if (text.empty()) return std::string();
    std::vector<unsigned char> buf(3 * text.size() / 4 + 2);
    int n = crpty::Base64Decode(text.data(), static_cast<int>(text.size()), buf.data(),
                                static_cast<int>(buf.size()));
    if (n <= 0) return std::string();
    crpty::DecrptyAES(buf.data(), n, nullptr);
    std::string plain(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(n));
    Wipe(buf);
    size_t nul = plain.find('\0');
    size_t end = nul == std::string::npos ? plain.size() : nul;
    // The filler must lie before the first NUL.
    std::string filler = GetFiller();
    size_t pos = plain.find(filler);
    bool found = pos != std::string::npos && pos + filler.size() <= end;
    std::string result = found ? plain.substr(0, pos) : std::string();
    Wipe(plain);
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
    std::string s = text + GetFiller();
    s.append((16 - s.size() % 16) % 16, '\0');
    buf.insert(buf.end(), s.begin(), s.end());
    Wipe(s);
    crpty::EncrptyAESWithKey(buf.data() + 16, static_cast<int>(buf.size() - 16), key, buf.data());
    OPENSSL_cleanse(key, sizeof key);
    std::string out(4 * ((buf.size() + 2) / 3) + 2, '\0');
    int n = crpty::Base64Encode(buf.data(), static_cast<int>(buf.size()), &out[0],
                                static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n));
    return kUserMark + out;
}

std::string AesBase::DecipherForUser(const std::string& text, bool* legacy) {
    if (legacy) *legacy = false;
    if (text.empty()) return std::string();
    if (text.compare(0, sizeof kUserMark - 1, kUserMark) != 0) {
        std::string plain = DecrptyAESAndBase64(text);
        if (legacy) *legacy = !plain.empty();
        return plain;
    }
    std::string body = text.substr(sizeof kUserMark - 1);
    std::vector<unsigned char> buf(3 * body.size() / 4 + 2);
    int n = crpty::Base64Decode(body.data(), static_cast<int>(body.size()), buf.data(),
                                static_cast<int>(buf.size()));
    unsigned char key[16];
    if (n < 32 || (n - 16) % 16 != 0 || !CUserKey::Get(key)) return std::string();
    crpty::DecrptyAESWithKey(buf.data() + 16, n - 16, key, buf.data());
    OPENSSL_cleanse(key, sizeof key);
    std::string plain(reinterpret_cast<const char*>(buf.data() + 16), static_cast<size_t>(n - 16));
    Wipe(buf);
    size_t nul = plain.find('\0');
    size_t end = nul == std::string::npos ? plain.size() : nul;
    std::string filler = GetFiller();
    size_t pos = plain.find(filler);
    bool found = pos != std::string::npos && pos + filler.size() <= end;
    std::string result = found ? plain.substr(0, pos) : std::string();
    Wipe(plain);
    return result;
}
