#pragma once

#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

// Test helpers that walk the generated message types through reflection.
class MessageFill {
public:
    // Sets every field of the message and of its records (two elements per list) to values that
    // differ from the defaults, from field to field and from entry to entry.
    static void FillAll(google::protobuf::Message& msg, int seed = 1);
    // Every message type of a file, top-level and nested, in declaration order.
    static std::vector<const google::protobuf::Descriptor*> AllTypes(
        const google::protobuf::FileDescriptor* file);
};
