/*
 * Changes a password through three masked edits, an OK button and one pop-up keypad shared by the
 * edits. OK reads the three texts, OnOk checks them and sends the request through SubmitModify,
 * and the reply returns as a window message that is shown when its id matches AnswerId. The labels
 * contain PasswordName, so the label column is measured, and the edits and the button are placed
 * from that width.
 */
#include "CModifyPasswordWnd.h"

#include <tzwin/CClientDC.h>

#include <algorithm>

#include "CPswEditEx.h"
#include "CTZButton.h"
#include "GdiPlusText.h"
#include "TzCfg.h"
#include "WidgetMessages.h"

#include "SecureWipe.h"
#include "TraderTexts.h"

BEGIN_MESSAGE_MAP(CModifyPasswordWnd, CTraderPage)
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CModifyPasswordWnd::OnButtonUp)
ON_MESSAGE(WM_TRADER_RESULT_BOX, &CModifyPasswordWnd::OnModifyReply)
ON_MESSAGE(SSWM_EDITEX_KILLFOCUS, &CModifyPasswordWnd::OnEditKillFocus)
ON_MESSAGE(WM_PSWEDIT_KEYBOARD, &CModifyPasswordWnd::OnEditKeyboard)
END_MESSAGE_MAP()

bool CModifyPasswordWnd::OnOk(CString& oldPwd, CString& newPwd, CString& confirm) {
    // The first failing check decides the message. Two empty new passwords are equal, so they pass
    // the comparison and are caught by the length: "12345" is refused and "123456" is accepted.
    const wchar_t* refused = nullptr;
    if (oldPwd.IsEmpty())
        refused = L"请输入原密码";
    else if (newPwd != confirm)
        refused = L"新密码和确认密码不一致";
    else if (newPwd.GetLength() <= 5)
        refused = L"新密码至少6位";
    if (!refused) {
        // Byte copies made for the request and wiped as soon as SubmitModify has returned.
        std::string o = tztrader::CStringToAnsi(oldPwd);
        std::string n = tztrader::CStringToAnsi(newPwd);
        Keep(SubmitModify(o, n, ReplyTo(WM_TRADER_RESULT_BOX)));
        SecureWipe(o);
        SecureWipe(n);
    }
    // The parameters are references, so this wipes the caller's strings, on refusal as well as on
    // success. It comes before the box, which waits for the user and would otherwise keep the
    // passwords in memory meanwhile.
    SecureWipe(oldPwd);
    SecureWipe(newPwd);
    SecureWipe(confirm);
    if (refused) ShowBox(refused);
    return refused == nullptr;
}

LRESULT CModifyPasswordWnd::OnModifyReply(WPARAM, LPARAM lParam) {
    Answer a = TakeAnswer(lParam);
    if (a && a->head().msgid() == AnswerId()) ShowBox(ResultText(*a));
    return 0;
}

int CModifyPasswordWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CTraderPage::OnCreate(cs) == -1) return -1;
    m_background = RGB(0xFF, 0xFF, 0xFF);
    for (int i = 0; i < 3; ++i) {
        auto* edit = new CPswEditEx;
        edit->SetBkGndColor(RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0xFF, 0xFF));
        edit->SetFatherBackColor(RGB(0xFF, 0xFF, 0xFF));
        edit->SetExType(EDITEX_TYPE_PASSWORD);
        edit->SetPswReplacedChar(L'*');
        // The ids 1002 to 1004 are the row plus 1002, which OnEditKeyboard reverses. A row whose
        // window fails is skipped and the others are still made, hence the null tests elsewhere.
        if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), this,
                          1002 + i)) {
            delete edit;
            continue;
        }
        edit->SetMargins(5, 30);
        m_edits[i] = edit;
    }
    m_okButton = CreateOrangeButton(1001, L"确定", RGB(0xFF, 0xFF, 0xFF), 0xFFFFFF);
    // One keypad serves the three edits; OnEditKeyboard points it at the edit that asked.
    m_keyboard.Create(GetSafeHwnd());
    return 0;
}

void CModifyPasswordWnd::HideKeyboard() {
    if (m_keyboard.GetSafeHwnd()) m_keyboard.ShowWindow(SW_HIDE);
}

void CModifyPasswordWnd::OnLButtonDown(UINT flags, CPoint point) {
    HideKeyboard();
    CTraderPage::OnLButtonDown(flags, point);
}

LRESULT CModifyPasswordWnd::OnEditKillFocus(WPARAM, LPARAM) {
    CWnd* focus = CWnd::GetFocus();
    // A press on a key takes the focus from the edit: the keypad is part of the form.
    const bool inKeyboard =
        focus && m_keyboard.GetSafeHwnd() && (focus == &m_keyboard || m_keyboard.IsChild(focus));
    // The keypad stays while the focus is on the page, one of its children or the keypad itself.
    // No focus window at all, as when another application is in front, hides it.
    if (!focus || (focus != this && !IsChild(focus) && !inKeyboard)) HideKeyboard();
    return 0;
}

LRESULT CModifyPasswordWnd::OnEditKeyboard(WPARAM, LPARAM lParam) {
    // lParam is the edit's control id: 1003 gives row 1. Ids outside the three rows are ignored.
    const int i = (int)lParam - 1002;
    if (i < 0 || i >= 3 || !m_edits[i] || !m_edits[i]->GetSafeHwnd() || !m_keyboard.GetSafeHwnd())
        return 0;
    // Under the edit, its right edge under the keyboard area.
    CRect r;
    m_edits[i]->GetWindowRect(&r);
    m_keyboard.SetTarget(m_edits[i]->GetSafeHwnd());
    // Subtracting the keypad's width makes both right edges meet, 2 pixels below the edit.
    // SWP_NOACTIVATE here and SW_SHOWNA below show it without activating it, so the edit keeps the
    // focus.
    m_keyboard.SetWindowPos((const CWnd*)nullptr, r.right - CSoftKeyboard::kWidth, r.bottom + 2, 0,
                            0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_keyboard.ShowWindow(SW_SHOWNA);
    return 0;
}

void CModifyPasswordWnd::OnSize(UINT type, int cx, int cy) {
    CTraderPage::OnSize(type, cx, cy);
    // Rows start at 15, 50 and 85, and the button at 120 is the next step of 35. Draw uses the
    // same 15 + 35 * i for the labels, so the two have to change together.
    for (int i = 0; i < 3; ++i)
        if (m_edits[i] && m_edits[i]->GetSafeHwnd())
            m_edits[i]->MoveWindow(EditLeft(), 15 + 35 * i, 158, 25);
    if (m_okButton && m_okButton->GetSafeHwnd()) m_okButton->MoveWindow(EditLeft(), 120, 108, 30);
}

void CModifyPasswordWnd::OnDestroy() {
    CTraderPage::OnDestroy();
    DestroyOwned(m_okButton);
    for (CPswEditEx*& edit : m_edits) DestroyOwned(edit);
    if (m_keyboard.GetSafeHwnd()) m_keyboard.DestroyWindow();
}

CString CModifyPasswordWnd::Label(int row) const {
    switch (row) {
        case 0:
            return CString(L"原") + PasswordName();
        case 1:
            return CString(L"新") + PasswordName();
        // The last row does not name the password, so its width stays the same whatever
        // PasswordName returns.
        default:
            return L"确认新密码";
    }
}

int CModifyPasswordWnd::LabelWidth() {
    // The labels name the password and run to five characters: the column is as wide as the
    // widest of them in the label font (70 pixels at least), so none wraps onto a second line,
    // and keeps the widest kLabelMargin pixels clear of the page's left edge.
    const LOGFONTW font = TzCfg().GetFontStyle((EmFontStyle)1);
    int widest = 0;
    if (GetSafeHwnd()) {
        CClientDC dc(this);
        for (int i = 0; i < 3; ++i)
            widest = std::max<int>(widest, LineWidthGdiPlus(Label(i).GetString(), font.lfHeight,
                                                            font.lfFaceName, 400, &dc));
    }
    // Before the window exists nothing is measured and widest is 0, which leaves the larger of 70
    // and kLabelMargin + 2.
    return std::max(70, kLabelMargin + widest + 2);
}

// The gap between labels and edits: a label column of 70 puts the edits at 80. Draw ends the
// labels at LabelWidth, so both sides follow the same measurement.
int CModifyPasswordWnd::EditLeft() {
    return LabelWidth() + 10;
}

void CModifyPasswordWnd::Draw(CDC* dc) {
    LOGFONTW font = TzCfg().GetFontStyle((EmFontStyle)1);
    const int right = LabelWidth();
    for (int i = 0; i < 3; ++i)
        DrawTextGdiPlus(Label(i).GetString(), CRect(0, 15 + 35 * i, right, 40 + 35 * i),
                        font.lfHeight, font.lfFaceName, 2, 1, 400, dc, 0);
}

LRESULT CModifyPasswordWnd::OnButtonUp(WPARAM, LPARAM lParam) {
    if ((int)lParam == 1001) OnOkButton();
    return 0;
}

// Reads the typed text through GetOriginalPsw, as the edits display asterisks. A missing edit
// counts as empty, which OnOk refuses. After a refusal the edits keep their contents for
// correction, though the local copies are already wiped.
bool CModifyPasswordWnd::OnOkButton() {
    CString texts[3];
    for (int i = 0; i < 3; ++i)
        if (m_edits[i] && m_edits[i]->GetSafeHwnd()) texts[i] = m_edits[i]->GetOriginalPsw();
    bool sent = OnOk(texts[0], texts[1], texts[2]);
    // The passwords stay in the edits no longer than the request needs them.
    if (sent)
        for (CPswEditEx* edit : m_edits)
            if (edit && edit->GetSafeHwnd()) edit->SetInputString(CString());
    return sent;
}
