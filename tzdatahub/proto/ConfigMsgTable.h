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
    struct Entry {
        const char* name;  // message name within the package, e.g. "TradeReqBracketsSet"
        EnumMsgID id;
        int answeredBy;  // id of the reply, 0 for a reply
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
};

}  // namespace tzproto
