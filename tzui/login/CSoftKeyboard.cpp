/*
 * Builds the keypad window and turns key presses into text changes in the target window. Create
 * lays out eleven buttons and gives the shuffled digits to the first ten as captions; from then on
 * the caption is the sole record of which digit a key types. OnKey reads that caption, lets
 * SoftKeyboardLayout work out the new text and writes it back. The window hides itself when focus
 * goes to neither the target nor one of its keys.
 */
#include "CSoftKeyboard.h"

#include "CEditEx.h"

namespace {
// Three columns give 2 * 32 + 30 = 94 and four rows 3 * 32 + 30 = 126, which are kWidth and
// kHeight; changing either constant means changing those too.
constexpr int kPitch = 32;
constexpr int kKey = 30;
// BS_NOTIFY makes the buttons send BN_DOUBLECLICKED and BN_KILLFOCUS. The double click is mapped
// to OnKey as well, so the second of two quick clicks also types.
constexpr DWORD kKeyStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_NOTIFY | BS_CENTER | BS_VCENTER;
}  // namespace

BEGIN_MESSAGE_MAP(CSoftKeyboard, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_CONTROL_RANGE(BN_CLICKED, SoftKeyboardLayout::kFirstKey, SoftKeyboardLayout::kBackspace,
                 &CSoftKeyboard::OnKey)
ON_CONTROL_RANGE(BN_DOUBLECLICKED, SoftKeyboardLayout::kFirstKey, SoftKeyboardLayout::kBackspace,
                 &CSoftKeyboard::OnKey)
ON_CONTROL_RANGE(BN_KILLFOCUS, SoftKeyboardLayout::kFirstKey, SoftKeyboardLayout::kBackspace,
                 &CSoftKeyboard::OnKeyKillFocus)
END_MESSAGE_MAP()

CSoftKeyboard::CSoftKeyboard(SoftKeyboardLayout::Random random) : m_random(std::move(random)) {}

CSoftKeyboard::~CSoftKeyboard() = default;

BOOL CSoftKeyboard::Create(HWND parent) {
    LPCWSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    if (!CreateEx(WS_EX_TOPMOST, cls, L"SoftKeyBoard", WS_POPUP | WS_TABSTOP, 0, 0, kWidth, kHeight,
                  parent, nullptr))
        return FALSE;
    CWnd* owner = CWnd::FromHandle(parent);
    CFont* font = owner ? owner->GetFont() : nullptr;
    const std::array<int, 10> digits = SoftKeyboardLayout::ShuffleDigits(m_random);
    for (int k = 0; k < 11; ++k) {
        const int row = k / 3, col = k % 3;
        CRect r(col * kPitch, row * kPitch, col * kPitch + kKey, row * kPitch + kKey);
        // Key 10 sits at row 3, column 1, so it runs from x = 32 to 94.
        if (k == 10) r.right = kWidth;  // the backspace key spans two columns
        CString caption =
            k < 10 ? CString(static_cast<wchar_t>(L'0' + digits[k])) : CString(L"←退格");
        m_keys[k].Create(caption, kKeyStyle, r, this, SoftKeyboardLayout::kFirstKey + k);
        if (font) m_keys[k].SetFont(font);
    }
    return TRUE;
}

CButton* CSoftKeyboard::GetKey(int id) {
    const int k = id - SoftKeyboardLayout::kFirstKey;
    return k >= 0 && k < 11 ? &m_keys[k] : nullptr;
}

void CSoftKeyboard::OnKey(UINT id) {
    CWnd* target = m_hTarget ? CWnd::FromHandle(m_hTarget) : nullptr;
    CButton* key = GetKey(static_cast<int>(id));
    if (!target || !key || !target->IsWindowEnabled()) return;
    CString caption;
    key->GetWindowText(caption);
    if (caption.IsEmpty()) return;
    // A skinned edit keeps its real text apart from what it shows (a password edit shows the
    // mask): the keypad reads and writes the real text through the edit itself.
    auto* edit = dynamic_cast<CEditEx*>(target);
    CString text;
    if (edit)
        text = edit->GetText();
    else
        target->GetWindowText(text);
    std::wstring current(text.GetString());
    if (current.size() > SoftKeyboardLayout::kMaxText) current.resize(SoftKeyboardLayout::kMaxText);
    const std::wstring after = SoftKeyboardLayout::OnKey(current, caption[0]);
    // An unchanged text is not written back, which spares the target a needless update.
    if (after == current) return;
    if (edit)
        edit->SetInputString(CString(after.c_str()));
    else
        target->SetWindowText(after.c_str());
}

void CSoftKeyboard::OnKeyKillFocus(UINT) {
    CWnd* focus = CWnd::GetFocus();
    if (focus && (focus->GetSafeHwnd() == m_hTarget || IsChild(focus))) return;
    ShowWindow(SW_HIDE);
}

BOOL CSoftKeyboard::OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(0, 0, 0));
    return TRUE;
}

void CSoftKeyboard::OnPaint() {
    // Constructing the paint DC validates the window; without it Windows would keep sending
    // WM_PAINT.
    CPaintDC dc(this);
}
