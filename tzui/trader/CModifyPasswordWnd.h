// CModifyPasswordWnd: the base of the password change views (trading and fund password): the
// checks of the three texts, the request and the result box. The passwords are kept nowhere:
// the texts are checked, the request is built from them and every copy is overwritten.
// The result box is shown on the UI thread, after the answer was posted there.
//
// The three password edits and the soft keyboard wait for the custom controls; until then the
// texts are handed to OnOk.
#pragma once

#include "CTraderPage.h"
#include "TraderMessages.h"

class CModifyPasswordWnd : public CTraderPage {
public:
    // The OK button: false when a check refused the texts (its message has been shown). The
    // texts are overwritten before it returns.
    bool OnOk(CString& oldPwd, CString& newPwd, CString& confirm);

protected:
    virtual int AnswerId() const = 0;
    virtual uint64_t SubmitModify(const std::string& oldPwd, const std::string& newPwd,
                                  MsgCallback cb) = 0;
    // The text of the result box for an answer without error.
    virtual CString ResultText(const tzproto::BaseMsg& answer) const = 0;

    LRESULT OnModifyReply(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
