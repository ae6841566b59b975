/*
 * Sends a trading password change through the API and turns the reply into a result text; AnswerId
 * names the reply message that ResultText decodes.
 */
#include "CExchModifyPwdWnd.h"

#include "TraderTexts.h"
#include "trade.pb.h"

int CExchModifyPwdWnd::AnswerId() const {
    return tzproto::Msg_RspUpExchPwd;
}

uint64_t CExchModifyPwdWnd::SubmitModify(const std::string& oldPwd, const std::string& newPwd,
                                         MsgCallback cb) {
    return Api()->UpExchPwd(oldPwd, newPwd, std::move(cb));
}

// The server's own text; a refusal without one never reads as a success.
CString CExchModifyPwdWnd::ResultText(const tzproto::BaseMsg& answer) const {
    tzproto::TradeRspUpExchPwd rsp;
    // The partial parse accepts a reply that lacks required fields, so its response head can still
    // be read.
    rsp.ParsePartialFromString(answer.body().msgdata());
    CString text = tztrader::Utf8ToCString(rsp.head().hrspmsg());
    if (rsp.head().hrspcode() != 0)
        return text.IsEmpty() ? CString(L"密码修改失败，请确认原密码!") : text;
    return text.IsEmpty() ? CString(L"密码修改成功!") : text;
}
