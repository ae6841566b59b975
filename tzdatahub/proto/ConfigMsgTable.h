#pragma once

#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

#include "msgid.pb.h"

namespace tzproto {

// The 30 messages of the configuration server with the EnumMsgID that names each in the envelope,
// in the order of the ids. Requests have odd ids and are answered by the next id.
class ConfigMsgTable {
public:
    // What the message keeps on the server.
    enum class Group {
        TradeSettings,    // 201 to 204
        PriceWarnings,    // 205 to 210
        WarningResults,   // 211 to 214
        BracketOrders,    // 215 to 218
        AutoBrackets,     // 219 to 222
        ActiveContracts,  // 223, 224
        WatchList,        // 225 to 230
    };
    struct Entry {
        const char* name;  // message name within the package, e.g. "TradeReqBracketsSet"
        EnumMsgID id;
        int answeredBy;  // id of the reply, 0 for a reply
        Group group;
    };

    static const std::vector<Entry>& Entries();
    static const Entry* Find(int id);
    static const Entry* FindByName(const std::string& name);
    static bool IsRequest(int id);
    // Id of the reply to a request, 0 when the id is not a configuration request.
    static int ReplyIdOf(int requestId);
    // The message type that the id names, nullptr when it names none.
    static const google::protobuf::Descriptor* DescriptorOf(int id);
    // A fresh, empty message of the type that the id names; empty when it names none.
    static std::unique_ptr<google::protobuf::Message> NewMessage(int id);

    // The replies that the UI data store takes (trade settings, price warnings and their results,
    // active contracts, watch list); the bracket replies go to the trading windows' callbacks.
    static bool IsDataStoreReply(int replyId);
    // The requests that follow a reply: 203 after every 202; 207 and 211 after a successful 206,
    // 210 or 214; 217 after a successful 216; 227 after a successful 226 or 230.
    static std::vector<EnumMsgID> FollowUps(int replyId, bool succeeded);
};

}  // namespace tzproto
