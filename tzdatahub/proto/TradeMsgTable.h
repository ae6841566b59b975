#pragma once

#include <vector>

#include <google/protobuf/descriptor.h>

#include "msgid.pb.h"
#include "proto/MsgIdTable.h"

namespace tzproto {

struct TradeMsgEntry {
    const char* name;  // message name within the package, e.g. "TradeReqOrder"
    EnumMsgID id;
    int answeredBy;     // id of the reply, 0 for a reply
    bool sentByClient;  // the trade client offers this request
};

// The 46 messages of the trade server with the EnumMsgID that names each in the envelope, in the
// order of trade.proto. A request is answered by the next id.
class TradeMsgTable : public MsgIdTable<TradeMsgTable, TradeMsgEntry> {
public:
    using Entry = TradeMsgEntry;

    static const std::vector<Entry>& Entries();
    // trade.proto, which holds the types the rows name.
    static const google::protobuf::FileDescriptor* File();

    // The position query goes out as a head-only request under the split query's id and is
    // answered by the split query reply; ids 125 and 126 are never exchanged.
    static constexpr EnumMsgID kPositionQuerySendId = Msg_ReqPositionSplitQuery;
    static constexpr EnumMsgID kPositionQueryReplyId = Msg_RspPositionSplitQuery;
};

}  // namespace tzproto
