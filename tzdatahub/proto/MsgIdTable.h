#pragma once

#include <memory>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

namespace tzproto {

// The lookups that a table of the messages of one server offers: Table gives the rows,
// Table::Entries(), each an Entry with the message's name within the package, its EnumMsgID and
// answeredBy (the id of its reply, 0 for a reply), and Table::File(), the schema file that holds
// the named types.
//
// Threads: any; the rows are built once, on first use, and never change.
// Ownership: static functions only; a row lives as long as the program.
template <class Table, class Entry>
class MsgIdTable {
public:
    // The row of the id, nullptr when the table has none.
    static const Entry* Find(int id) {
        for (const Entry& e : Table::Entries()) {
            if (e.id == id) return &e;
        }
        return nullptr;
    }
    static const Entry* FindByName(const std::string& name) {
        for (const Entry& e : Table::Entries()) {
            if (name == e.name) return &e;
        }
        return nullptr;
    }
    static bool IsRequest(int id) {
        const Entry* e = Find(id);
        return e != nullptr && e->answeredBy != 0;
    }
    // Id of the reply to a request, 0 when the id is not a request of this table.
    static int ReplyIdOf(int requestId) {
        const Entry* e = Find(requestId);
        return e != nullptr ? e->answeredBy : 0;
    }
    // The message type that the id names, nullptr when it names none.
    static const google::protobuf::Descriptor* DescriptorOf(int id) {
        const Entry* e = Find(id);
        return e != nullptr ? Table::File()->FindMessageTypeByName(e->name) : nullptr;
    }
    // A fresh, empty message of the type that the id names; empty when it names none.
    static std::unique_ptr<google::protobuf::Message> NewMessage(int id) {
        const google::protobuf::Descriptor* d = DescriptorOf(id);
        if (d == nullptr) return nullptr;
        const google::protobuf::Message* proto =
            google::protobuf::MessageFactory::generated_factory()->GetPrototype(d);
        return std::unique_ptr<google::protobuf::Message>(proto != nullptr ? proto->New()
                                                                           : nullptr);
    }
};

}  // namespace tzproto
