#pragma once

#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

// Test helpers that walk the generated message types through reflection.
class TradeConfigFill {
public:
    // Sets every field of the message and of its records (two elements per list) to values that
    // differ from the defaults and from field to field.
    static void FillAll(google::protobuf::Message& msg, int seed = 1);
    // Every message type of a file, top-level and nested, in declaration order.
    static std::vector<const google::protobuf::Descriptor*> AllTypes(
        const google::protobuf::FileDescriptor* file);
    // The bytes as lowercase hex pairs separated by blanks, for readable failures.
    static std::string Hex(const std::string& bytes);
    // Hex pairs ("10 ff 01") to bytes.
    static std::string Bytes(const std::string& hex);
};
