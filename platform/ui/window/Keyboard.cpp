/*
 * Tracks which keys are down, runs accelerator tables and maps keys between Qt and Windows
 * virtual-key codes. SetKeyDown and SetModifierState write the key table; GetKeyState reads it,
 * and TranslateAccelerator reads modifiers through GetKeyState. The table must therefore be
 * updated before a key message is translated, or shortcuts are matched against old modifiers. Key
 * states are atomics without a lock, while accelerator tables sit behind a mutex.
 */
#include <tzwin/Keyboard.h>

#include <tzwin/CWnd.h>
#include <tzwin/private/QtKeys.h>

#include <QKeySequence>
#include <Qt>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Each key is atomic on its own, so reading several keys gives no common snapshot of the keyboard.
std::array<std::atomic<bool>, 256>& Keys() {
    static std::array<std::atomic<bool>, 256> keys{};
    return keys;
}
// The Caps Lock toggle is kept apart from the held state, because it must survive the release of
// the key.
std::atomic<bool> g_capsToggled{false};

struct AccelTable {
    std::vector<ACCEL> entries;
};
std::mutex g_accelMutex;
std::map<uintptr_t, std::unique_ptr<AccelTable>>& Tables() {
    static std::map<uintptr_t, std::unique_ptr<AccelTable>> t;
    return t;
}
// Advanced by 16 before use, so the first handle is 0x110 and no handle is null. The handle is a
// map key, not an address.
uintptr_t g_nextAccel = 0x100;

// Codes outside 0 to 255 read as not pressed, which keeps the array index in range.
bool Down(int vk) {
    return vk >= 0 && vk < 256 && Keys()[vk].load();
}

}  // namespace

short GetKeyState(int nVirtKey) {
    bool down = Down(nVirtKey);
    // A generic modifier counts as down when its own slot or either of its left and right slots is
    // set.
    if (nVirtKey == VK_SHIFT) down = Down(VK_SHIFT) || Down(VK_LSHIFT) || Down(VK_RSHIFT);
    if (nVirtKey == VK_CONTROL) down = Down(VK_CONTROL) || Down(VK_LCONTROL) || Down(VK_RCONTROL);
    if (nVirtKey == VK_MENU) down = Down(VK_MENU) || Down(VK_LMENU) || Down(VK_RMENU);
    // The high bit makes the short negative, which is why callers test the result with < 0. The
    // low bit carries the Caps Lock toggle only.
    short r = down ? (short)0x8000 : 0;
    if (nVirtKey == VK_CAPITAL && g_capsToggled.load()) r |= 1;
    return r;
}

// There is no separate asynchronous state: the answer, including the toggle bit, is that of
// GetKeyState.
short GetAsyncKeyState(int vKey) {
    return GetKeyState(vKey);
}

// Copies the entries, so the caller may free its array afterwards. A null array or a count of zero
// or less gives a null handle.
HACCEL CreateAcceleratorTable(LPACCEL paccel, int cAccel) {
    if (!paccel || cAccel <= 0) return nullptr;
    auto t = std::make_unique<AccelTable>();
    t->entries.assign(paccel, paccel + cAccel);
    std::lock_guard<std::mutex> lock(g_accelMutex);
    uintptr_t id = (g_nextAccel += 16);
    Tables()[id] = std::move(t);
    return reinterpret_cast<HACCEL>(id);
}

// The handle is only looked up as a number, so an unknown or already destroyed one returns FALSE
// without being dereferenced.
BOOL DestroyAcceleratorTable(HACCEL hAccel) {
    std::lock_guard<std::mutex> lock(g_accelMutex);
    return Tables().erase(reinterpret_cast<uintptr_t>(hAccel)) ? TRUE : FALSE;
}

// Returns 1 when an entry matched and its command was sent, and 0 when the caller should go on
// handling the message itself. Messages other than key-down and character messages never match.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG msg) {
    if (!msg || !hAccTable) return 0;
    bool keyMsg = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool charMsg = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyMsg && !charMsg) return 0;
    // The entries are copied so that the lock is released before SendMessage. A command handler
    // may then create or destroy accelerator tables without deadlocking on the mutex or pulling
    // the list from under the loop.
    std::vector<ACCEL> entries;
    {
        std::lock_guard<std::mutex> lock(g_accelMutex);
        auto it = Tables().find(reinterpret_cast<uintptr_t>(hAccTable));
        if (it == Tables().end()) return 0;
        entries = it->second->entries;
    }
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0,
         alt = GetKeyState(VK_MENU) < 0;
    for (const ACCEL& a : entries) {
        bool match = false;
        // Modifiers must match exactly, the absent ones too: an entry for Ctrl+S does not fire
        // while Ctrl+Shift+S is held.
        if (a.fVirt & FVIRTKEY) {
            match = keyMsg && a.key == (WORD)msg->wParam && ((a.fVirt & FSHIFT) != 0) == shift &&
                    ((a.fVirt & FCONTROL) != 0) == ctrl && ((a.fVirt & FALT) != 0) == alt;
        } else {
            // Character entries compare the character code alone; the modifier flags are not
            // consulted.
            match = charMsg && a.key == (WORD)msg->wParam;
        }
        if (match) {
            // The 1 in the high word marks the command as coming from an accelerator. The first
            // match wins, and the handler's own result is not passed on.
            SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
            return 1;
        }
    }
    return 0;
}

namespace tzwin {

// Contiguous ranges are mapped by offset and the rest by the switch; 0 means no virtual key.
// Several Qt keys may share one code, since Qt names the typed symbol and Windows the physical
// key: both ; and : become VK_OEM_1.
UINT VirtualKeyFromQt(int key, int modifiers) {
    bool keypad = (modifiers & Qt::KeypadModifier) != 0;
    // Must come before the plain digit test, which would otherwise claim keypad digits: 5 gives
    // VK_NUMPAD5 with the keypad modifier and '5' without it.
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
            return VK_MENU;
        case Qt::Key_Pause:
            return VK_PAUSE;
        case Qt::Key_CapsLock:
            return VK_CAPITAL;
        case Qt::Key_NumLock:
            return VK_NUMLOCK;
        case Qt::Key_ScrollLock:
            return VK_SCROLL;
        case Qt::Key_Print:
            return VK_SNAPSHOT;
        case Qt::Key_Clear:
            return VK_CLEAR;
        // These symbols exist on the keypad as well as in the main block, so the modifier decides.
        // On the main block an asterisk is the shifted 8 key, hence '8'.
        case Qt::Key_Asterisk:
            return keypad ? VK_MULTIPLY : '8';
        case Qt::Key_Plus:
            return keypad ? VK_ADD : VK_OEM_PLUS;
        case Qt::Key_Minus:
            return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
        case Qt::Key_Period:
            return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
        case Qt::Key_Slash:
            return keypad ? VK_DIVIDE : VK_OEM_2;
        case Qt::Key_Comma:
            return VK_OEM_COMMA;
        case Qt::Key_Equal:
            return VK_OEM_PLUS;
        case Qt::Key_Semicolon:
        case Qt::Key_Colon:
            return VK_OEM_1;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde:
            return VK_OEM_3;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            return VK_OEM_4;
        case Qt::Key_Backslash:
        case Qt::Key_Bar:
            return VK_OEM_5;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            return VK_OEM_6;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl:
            return VK_OEM_7;
        default:
            return 0;
    }
}

// The way back from VirtualKeyFromQt. Where several Qt keys share a code, one stands for all of
// them, so Key_Backtab becomes VK_TAB and returns as Key_Tab. An unknown code gives 0; keypad may
// be null if the caller does not need it.
int QtKeyFromVirtualKey(UINT vk, bool* keypad) {
    struct Pair {
        UINT vk;
        int key;
        bool keypad;
    };
    static const Pair kKeys[] = {
        {VK_RETURN, Qt::Key_Return, false},
        {VK_ESCAPE, Qt::Key_Escape, false},
        {VK_TAB, Qt::Key_Tab, false},
        {VK_BACK, Qt::Key_Backspace, false},
        {VK_SPACE, Qt::Key_Space, false},
        {VK_PRIOR, Qt::Key_PageUp, false},
        {VK_NEXT, Qt::Key_PageDown, false},
        {VK_END, Qt::Key_End, false},
        {VK_HOME, Qt::Key_Home, false},
        {VK_LEFT, Qt::Key_Left, false},
        {VK_UP, Qt::Key_Up, false},
        {VK_RIGHT, Qt::Key_Right, false},
        {VK_DOWN, Qt::Key_Down, false},
        {VK_INSERT, Qt::Key_Insert, false},
        {VK_DELETE, Qt::Key_Delete, false},
        {VK_SHIFT, Qt::Key_Shift, false},
        {VK_CONTROL, Qt::Key_Control, false},
        {VK_MENU, Qt::Key_Alt, false},
        {VK_PAUSE, Qt::Key_Pause, false},
        {VK_CAPITAL, Qt::Key_CapsLock, false},
        {VK_NUMLOCK, Qt::Key_NumLock, false},
        {VK_SCROLL, Qt::Key_ScrollLock, false},
        {VK_SNAPSHOT, Qt::Key_Print, false},
        {VK_CLEAR, Qt::Key_Clear, false},
        {VK_MULTIPLY, Qt::Key_Asterisk, true},
        {VK_ADD, Qt::Key_Plus, true},
        {VK_SUBTRACT, Qt::Key_Minus, true},
        {VK_DECIMAL, Qt::Key_Period, true},
        {VK_DIVIDE, Qt::Key_Slash, true},
        {VK_OEM_PLUS, Qt::Key_Equal, false},
        {VK_OEM_MINUS, Qt::Key_Minus, false},
        {VK_OEM_PERIOD, Qt::Key_Period, false},
        {VK_OEM_COMMA, Qt::Key_Comma, false},
        {VK_OEM_2, Qt::Key_Slash, false},
        {VK_OEM_1, Qt::Key_Semicolon, false},
        {VK_OEM_3, Qt::Key_QuoteLeft, false},
        {VK_OEM_4, Qt::Key_BracketLeft, false},
        {VK_OEM_5, Qt::Key_Backslash, false},
        {VK_OEM_6, Qt::Key_BracketRight, false},
        {VK_OEM_7, Qt::Key_Apostrophe, false},
    };
    // True at first for the keypad digits only; a hit in the table below replaces it with that
    // row's own flag.
    bool pad = vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9;
    int key = 0;
    if (vk >= 'A' && vk <= 'Z')
        key = Qt::Key_A + (int)(vk - 'A');
    else if (vk >= '0' && vk <= '9')
        key = Qt::Key_0 + (int)(vk - '0');
    else if (pad)
        key = Qt::Key_0 + (int)(vk - VK_NUMPAD0);
    else if (vk >= VK_F1 && vk < VK_F1 + 24)
        key = Qt::Key_F1 + (int)(vk - VK_F1);
    else
        for (const Pair& p : kKeys)
            if (p.vk == vk) {
                key = p.key;
                pad = p.keypad;
                break;
            }
    // Written on every path, so the caller's variable is set even when the key is unknown.
    if (keypad) *keypad = key != 0 && pad;
    return key;
}

// Gives the ASCII control character for the four keys that have one here, and 0 for the rest.
UINT ControlCharForVirtualKey(UINT vk) {
    switch (vk) {
        case VK_BACK:
            return 8;
        case VK_TAB:
            return 9;
        case VK_RETURN:
            return 13;
        case VK_ESCAPE:
            return 27;
        default:
            return 0;
    }
}

// The toggle flips on a press and is left alone by the release. Codes of 256 and above are
// ignored.
void SetKeyDown(UINT vk, bool down) {
    if (vk < 256) Keys()[vk] = down;
    if (vk == VK_CAPITAL && down) g_capsToggled = !g_capsToggled.load();
}

// Writes only the generic slots. The left and right slots keep what SetKeyDown stored, and
// GetKeyState combines them.
void SetModifierState(bool shift, bool control, bool alt) {
    Keys()[VK_SHIFT] = shift;
    Keys()[VK_CONTROL] = control;
    Keys()[VK_MENU] = alt;
}

}  // namespace tzwin
