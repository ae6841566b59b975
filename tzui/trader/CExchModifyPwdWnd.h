// CExchModifyPwdWnd: the view that changes the trading password.
#pragma once

#include "CModifyPasswordWnd.h"

// Supplies the steps that differ by password: its caption, the reply id, the request and the
// result text. CModifyPasswordWnd declares them and owns the rest.
class CExchModifyPwdWnd : public CModifyPasswordWnd {
protected:
    CString PasswordName() const override { return L"交易密码"; }
    int AnswerId() const override;
    uint64_t SubmitModify(const std::string& oldPwd, const std::string& newPwd,
                          MsgCallback cb) override;
    CString ResultText(const tzproto::BaseMsg& answer) const override;
};
