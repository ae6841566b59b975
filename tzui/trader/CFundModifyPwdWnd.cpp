/*
 * Sends a fund password change through the API and words the outcome from the reply that AnswerId
 * names.
 */
#include "CFundModifyPwdWnd.h"

#include "trade.pb.h"

int CFundModifyPwdWnd::AnswerId() const {
    return tzproto::Msg_RspUpFundPwd;
}

uint64_t CFundModifyPwdWnd::SubmitModify(const std::string& oldPwd, const std::string& newPwd,
                                         MsgCallback cb) {
    return Api()->UpFundPwd(oldPwd, newPwd, std::move(cb));
}

// The response code alone picks the sentence: 0 gives success, a nonzero code gives failure. No
// text from the server is read here.
CString CFundModifyPwdWnd::ResultText(const tzproto::BaseMsg& answer) const {
    tzproto::TradeRspUpFundPwd rsp;
    rsp.ParsePartialFromString(answer.body().msgdata());
    return rsp.head().hrspcode() != 0 ? CString(L"密码修改失败，请确认原密码!")
                                      : CString(L"密码修改成功!");
}
