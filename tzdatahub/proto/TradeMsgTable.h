#pragma once

#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

#include "msgid.pb.h"

namespace tzproto {

// The 46 messages of the trade server with the EnumMsgID that names each in the envelope, in the
// order of trade.proto. A request is answered by the next id.
class TradeMsgTable {
public:
    struct Entry {
        const char* name;  // message name within the package, e.g. "TradeReqOrder"
        EnumMsgID id;
        int answeredBy;     // id of the reply, 0 for a reply
        bool sentByClient;  // the trade client offers this request
    };

    static const std::vector<Entry>& Entries();
    static const Entry* Find(int id);
    static const Entry* FindByName(const std::string& name);
    static bool IsRequest(int id);
    // Id of the reply to a request, 0 when the id is not a trade request.
    static int ReplyIdOf(int requestId);
    // The message type that the id names, nullptr when it names none.
    static const google::protobuf::Descriptor* DescriptorOf(int id);
    // A fresh, empty message of the type that the id names; empty when it names none.
    static std::unique_ptr<google::protobuf::Message> NewMessage(int id);

    // The position query goes out as a head-only request under the split query's id and is
    // answered by the split query reply; ids 125 and 126 are never exchanged.
    static constexpr EnumMsgID kPositionQuerySendId = Msg_ReqPositionSplitQuery;
    static constexpr EnumMsgID kPositionQueryReplyId = Msg_RspPositionSplitQuery;
};

}  // namespace tzproto
