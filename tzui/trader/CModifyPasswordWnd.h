// CModifyPasswordWnd: the base of the password change views (trading and fund password): the
// checks of the three texts, the request and the result box. The passwords are kept nowhere:
// the texts are checked, the request is built from them and every copy is overwritten.
// The result box is shown on the UI thread, after the answer was posted there.
//
// The form: three password edits with their keyboard areas (CPswEditEx, ids 1002-1004), the OK
// button (1001) and their labels. The soft keyboard is created hidden; a press in an edit's
// keyboard area (WM_PSWEDIT_KEYBOARD) shows it under that edit, typing into it. It hides on a
// press in the form and when the focus leaves the form and the keypad.
#pragma once

class CPswEditEx;

#include "CSoftKeyboard.h"
#include "CTraderPage.h"
#include "TraderMessages.h"

class CModifyPasswordWnd : public CTraderPage {
public:
    // The OK button: false when a check refused the texts (its message has been shown). The
    // texts are overwritten before it returns.
    bool OnOk(CString& oldPwd, CString& newPwd, CString& confirm);
    // The OK button with the edits' texts; after a request is sent the edits are emptied.
    bool OnOkButton();
    CPswEditEx* Edit(int i) const { return m_edits[i]; }
    // The labels of the three rows, naming the password the view changes ("原交易密码",
    // "新交易密码", "确认新密码"), so that the two views never look alike.
    CString Label(int row) const;
    CSoftKeyboard* Keyboard() { return &m_keyboard; }
    // The right edge of the label column and the left of the edits and of the OK button.
    static constexpr int kLabelMargin = 15;
    int LabelWidth();
    int EditLeft();

protected:
    // "交易密码" or "资金密码".
    virtual CString PasswordName() const = 0;
    virtual int AnswerId() const = 0;
    virtual uint64_t SubmitModify(const std::string& oldPwd, const std::string& newPwd,
                                  MsgCallback cb) = 0;
    // The text of the result box for an answer without error.
    virtual CString ResultText(const tzproto::BaseMsg& answer) const = 0;

    LRESULT OnModifyReply(WPARAM wParam, LPARAM lParam);
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void Draw(CDC* dc) override;
    LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditKillFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditKeyboard(WPARAM wParam, LPARAM lParam);
    void OnLButtonDown(UINT flags, CPoint point) override;
    void HideKeyboard();
    DECLARE_MESSAGE_MAP()

    CPswEditEx* m_edits[3] = {};      // owned: old, new, confirmation
    CTZButton* m_okButton = nullptr;  // owned; child and index 1001
    CSoftKeyboard m_keyboard;         // hidden popup
};
