#pragma once

#include <vector>

#include <google/protobuf/descriptor.h>

#include "msgid.pb.h"
#include "proto/MsgIdTable.h"

namespace tzproto {

// What a configuration message keeps on the server.
enum class ConfigMsgGroup {
    TradeSettings,    // 201 to 204
    PriceWarnings,    // 205 to 210
    WarningResults,   // 211 to 214
    BracketOrders,    // 215 to 218
    AutoBrackets,     // 219 to 222
    ActiveContracts,  // 223, 224
    WatchList,        // 225 to 230
};

struct ConfigMsgEntry {
    const char* name;  // message name within the package, e.g. "TradeReqBracketsSet"
    EnumMsgID id;
    int answeredBy;  // id of the reply, 0 for a reply
    ConfigMsgGroup group;
};

// The 30 messages of the configuration server with the EnumMsgID that names each in the envelope,
// in the order of the ids. Requests have odd ids and are answered by the next id.
class ConfigMsgTable : public MsgIdTable<ConfigMsgTable, ConfigMsgEntry> {
public:
    using Group = ConfigMsgGroup;
    using Entry = ConfigMsgEntry;

    static const std::vector<Entry>& Entries();
    // config.proto, which holds the types the rows name.
    static const google::protobuf::FileDescriptor* File();

    // The replies that the UI data store takes (trade settings, price warnings and their results,
    // active contracts, watch list); the bracket replies go to the trading windows' callbacks.
    static bool IsDataStoreReply(int replyId);
    // The requests that follow a reply: 203 after every 202; 207 and 211 after a successful 206,
    // 210 or 214; 217 after a successful 216; 227 after a successful 226 or 230.
    static std::vector<EnumMsgID> FollowUps(int replyId, bool succeeded);
};

}  // namespace tzproto
