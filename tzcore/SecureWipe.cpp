#include "SecureWipe.h"

#include <openssl/crypto.h>

namespace {

// The whole buffer, also what lies past the text's end (a shorter text assigned before, or the
// bytes a move left behind).
template <typename Text>
void WipeBuffer(Text& text) {
    text.resize(text.capacity());
    if (!text.empty()) OPENSSL_cleanse(&text[0], text.size() * sizeof(text[0]));
    text.clear();
}

}  // namespace

void SecureWipe(std::string& text) {
    WipeBuffer(text);
}

void SecureWipe(std::wstring& text) {
    WipeBuffer(text);
}

void SecureWipe(CString& text) {
    WipeBuffer(text.str());
}
