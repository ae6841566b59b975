#include "AesBase.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <openssl/crypto.h>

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
