/*
 * Holds the list that ties each trade message's type name to its id, the id of its reply and
 * whether the client offers it, and gives access to the descriptor of the proto file declaring
 * those types. Rows come in pairs, a request followed by its reply, and the class hands itself to
 * the MsgIdTable template as the table to work on.
 */
#include "proto/TradeMsgTable.h"

#include "trade.pb.h"

namespace tzproto {

// Reaches the file through one of its generated types: the descriptor of ReqHead knows the file
// that declares it, so no file name has to be looked up.
const google::protobuf::FileDescriptor* TradeMsgTable::File() {
    return ReqHead::descriptor()->file();
}

const std::vector<TradeMsgTable::Entry>& TradeMsgTable::Entries() {
    // The ids are enumerators the compiler checks, but the names are plain strings: a misspelt one
    // still compiles and then matches no protobuf type. A new message needs a request row carrying
    // the reply's id and a reply row with 0 and false, as TradeReqOrder carries Msg_RspOrder. The
    // flag is false for the position query, which goes out under the split query's id, and for the
    // three page queries.
    static const std::vector<Entry> entries = {
        {"TradeReqLogin", Msg_LoginReq, Msg_LoginRsp, true},
        {"TradeRspLogin", Msg_LoginRsp, 0, false},
        {"TradeReqUpExchPwd", Msg_ReqUpExchPwd, Msg_RspUpExchPwd, true},
        {"TradeRspUpExchPwd", Msg_RspUpExchPwd, 0, false},
        {"TradeReqUpFundPwd", Msg_ReqUpFundPwd, Msg_RspUpFundPwd, true},
        {"TradeRspUpFundPwd", Msg_RspUpFundPwd, 0, false},
        {"TradeReqOrder", Msg_ReqOrder, Msg_RspOrder, true},
        {"TradeRspOrder", Msg_RspOrder, 0, false},
        {"TradeReqCancelOrder", Msg_ReqCancelOrder, Msg_RspCancelOrder, true},
        {"TradeRspCancelOrder", Msg_RspCancelOrder, 0, false},
        {"TradeReqOrderQuery", Msg_ReqOrderQuery, Msg_RspOrderQuery, true},
        {"TradeRspOrderQuery", Msg_RspOrderQuery, 0, false},
        {"TradeReqOrderHisQuery", Msg_ReqOrderHisQuery, Msg_RspOrderHisQuery, true},
        {"TradeRspOrderHisQuery", Msg_RspOrderHisQuery, 0, false},
        {"TradeReqMatchQuery", Msg_ReqMatchQuery, Msg_RspMatchQuery, true},
        {"TradeRspMatchQuery", Msg_RspMatchQuery, 0, false},
        {"TradeReqMatchHisQuery", Msg_ReqMatchHisQuery, Msg_RspMatchHisQuery, true},
        {"TradeRspMatchHisQuery", Msg_RspMatchHisQuery, 0, false},
        {"TradeReqFundTransfer", Msg_ReqFundTransfer, Msg_RspFundTransfer, true},
        {"TradeRspFundTransfer", Msg_RspFundTransfer, 0, false},
        {"TradeReqFundQuery", Msg_ReqFundQuery, Msg_RspFundQuery, true},
        {"TradeRspFundQuery", Msg_RspFundQuery, 0, false},
        {"TradeReqStorageQuery", Msg_ReqStorageQuery, Msg_RspStorageQuery, true},
        {"TradeRspStorageQuery", Msg_RspStorageQuery, 0, false},
        {"TradeReqPositionQuery", Msg_ReqPositionQuery, Msg_RspPositionQuery, false},
        {"TradeRspPositionQuery", Msg_RspPositionQuery, 0, false},
        {"TradeReqFundDetailQuery", Msg_ReqFundDetailQuery, Msg_RspFundDetailQuery, true},
        {"TradeRspFundDetailQuery", Msg_RspFundDetailQuery, 0, false},
        {"TradeReqFundDetailHisQuery", Msg_ReqFundDetailHisQuery, Msg_RspFundDetailHisQuery, true},
        {"TradeRspFundDetailHisQuery", Msg_RspFundDetailHisQuery, 0, false},
        {"TradeReqNoticeQuery", Msg_ReqNoticeQuery, Msg_RspNoticeQuery, true},
        {"TradeRspNoticeQuery", Msg_RspNoticeQuery, 0, false},
        {"TradeReqRiskQuery", Msg_ReqRiskQuery, Msg_RspRiskQuery, true},
        {"TradeRspRiskQuery", Msg_RspRiskQuery, 0, false},
        {"TradeReqPositionSplitQuery", Msg_ReqPositionSplitQuery, Msg_RspPositionSplitQuery, true},
        {"TradeRspPositionSplitQuery", Msg_RspPositionSplitQuery, 0, false},
        {"TradeReqAcctNoInfoQuery", Msg_ReqAcctNoInfoQuery, Msg_RspAcctNoInfoQuery, true},
        {"TradeRspAcctNoInfoQuery", Msg_RspAcctNoInfoQuery, 0, false},
        {"TradeReqOrderPageQuery", Msg_ReqOrderPageQuery, Msg_RspOrderPageQuery, false},
        {"TradeRspOrderPageQuery", Msg_RspOrderPageQuery, 0, false},
        {"TradeReqMatchPageQuery", Msg_ReqMatchPageQuery, Msg_RspMatchPageQuery, false},
        {"TradeRspMatchPageQuery", Msg_RspMatchPageQuery, 0, false},
        {"TradeReqFundDetailPageQuery", Msg_ReqFundDetailPageQuery, Msg_RspFundDetailPageQuery,
         false},
        {"TradeRspFundDetailPageQuery", Msg_RspFundDetailPageQuery, 0, false},
        {"TradeReqFundHisQuery", Msg_ReqFundHisQuery, Msg_RspFundHisQuery, true},
        {"TradeRspFundHisQuery", Msg_RspFundHisQuery, 0, false},
    };
    // The table is static and const, so references and pointers to its rows stay valid after the
    // call.
    return entries;
}

}  // namespace tzproto
