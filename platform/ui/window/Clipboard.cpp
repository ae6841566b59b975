/*
 * Carries Win32 clipboard calls over to Qt's clipboard, text only, with heap blocks standing in
 * for global memory. Reads and writes work between OpenClipboard and CloseClipboard, which share
 * one flag, and every touch of the Qt clipboard runs on the UI thread while the caller waits.
 * CF_TEXT is converted between GBK and Qt's Unicode text; CF_UNICODETEXT is copied as wchar_t.
 */
#include <tzwin/Clipboard.h>

#include <tzwin/UiThread.h>

#include <QClipboard>
#include <QGuiApplication>

#include <iconv.h>

#include <cstring>
#include <vector>

namespace {

struct Block {
    std::vector<char> data;
};

bool g_open = false;
// Block returned by the latest GetClipboardData. It stays owned here: the next read that finds
// text, or CloseClipboard, frees it, so callers must copy what they need and not free it.
HGLOBAL g_lastRead = nullptr;

std::string Convert(const char* to, const char* from, const char* in, size_t inLen) {
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1) return std::string();
    // Four output bytes per input byte plus 8 leaves room to spare; the unused tail is cut off
    // below. Two GBK bytes that become three in UTF-8 get 16, leave 13 and return 3.
    std::string out(inLen * 4 + 8, '\0');
    char* src = const_cast<char*>(in);
    char* dst = &out[0];
    size_t srcLeft = inLen, dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == (size_t)-1) {
            if (srcLeft == 0 || dstLeft == 0) break;
            ++src;  // skip what the code page cannot hold
            --srcLeft;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}

void DropLastRead() {
    if (g_lastRead) GlobalFree(g_lastRead);
    g_lastRead = nullptr;
}

QString ClipText() {
    QString t;
    tzwin::RunOnUiThreadBlocking([&] {
        if (QGuiApplication::clipboard()) t = QGuiApplication::clipboard()->text();
    });
    return t;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, size_t dwBytes) {
    auto* b = new Block;
    b->data.assign(dwBytes, 0);
    return b;
}
void* GlobalLock(HGLOBAL h) {
    return h ? static_cast<Block*>(h)->data.data() : nullptr;
}
BOOL GlobalUnlock(HGLOBAL h) {
    return h != nullptr;
}
HGLOBAL GlobalFree(HGLOBAL h) {
    delete static_cast<Block*>(h);
    return nullptr;
}
size_t GlobalSize(HGLOBAL h) {
    return h ? static_cast<Block*>(h)->data.size() : 0;
}

BOOL OpenClipboard(HWND) {
    if (g_open) return FALSE;
    g_open = true;
    return TRUE;
}

BOOL CloseClipboard() {
    if (!g_open) return FALSE;
    g_open = false;
    DropLastRead();
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!g_open) return FALSE;
    tzwin::RunOnUiThreadBlocking([] {
        if (QGuiApplication::clipboard()) QGuiApplication::clipboard()->clear();
    });
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    if (format != CF_TEXT && format != CF_UNICODETEXT) return FALSE;
    return !ClipText().isEmpty();
}

HANDLE GetClipboardData(UINT uFormat) {
    if (!g_open) return nullptr;
    QString t = ClipText();
    if (t.isEmpty()) return nullptr;
    DropLastRead();
    if (uFormat == CF_TEXT) {
        // The second replace repairs line ends that were already CRLF: "\r\n" first becomes
        // "\r\r\n", then "\r\n" again.
        QByteArray u8 = t.replace("\n", "\r\n").replace("\r\r\n", "\r\n").toUtf8();
        std::string gbk = Convert("GBK", "UTF-8", u8.constData(), (size_t)u8.size());
        // The extra byte is the terminator, already zero because GlobalAlloc clears the block.
        HGLOBAL h = GlobalAlloc(0, gbk.size() + 1);
        std::memcpy(GlobalLock(h), gbk.data(), gbk.size());
        g_lastRead = h;
        return h;
    }
    if (uFormat == CF_UNICODETEXT) {
        std::wstring w = t.toStdWString();
        HGLOBAL h = GlobalAlloc(0, (w.size() + 1) * sizeof(wchar_t));
        std::memcpy(GlobalLock(h), w.data(), w.size() * sizeof(wchar_t));
        g_lastRead = h;
        return h;
    }
    return nullptr;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
    if (!g_open || !hMem) return nullptr;
    Block* b = static_cast<Block*>(hMem);
    QString text;
    if (uFormat == CF_TEXT) {
        // Bounded by the block size, so text without a terminator is still read only to its end.
        size_t n = strnlen(b->data.data(), b->data.size());
        std::string u8 = Convert("UTF-8", "GBK", b->data.data(), n);
        text = QString::fromUtf8(u8.data(), (int)u8.size());
    } else if (uFormat == CF_UNICODETEXT) {
        size_t n = b->data.size() / sizeof(wchar_t);
        const wchar_t* w = reinterpret_cast<const wchar_t*>(b->data.data());
        size_t len = 0;
        while (len < n && w[len]) ++len;
        text = QString::fromWCharArray(w, (int)len);
    } else {
        return nullptr;
    }
    tzwin::RunOnUiThreadBlocking([&] {
        if (QGuiApplication::clipboard()) QGuiApplication::clipboard()->setText(text);
    });
    // Success takes ownership of the block; on the failure paths above it remains the caller's.
    GlobalFree(hMem);
    return hMem;
}
