// What the trade and configuration servers read from us, pinned: every message and enumeration of
// trade.proto and config.proto by its fields' numbers, labels, types, names, packing and declared
// defaults, and its values' numbers. The golden bytes and the wire facts beside this file pin
// the encodings the client relies on field by field; the local service is built from the same
// files, so only this notices a field renumbered, retyped, made optional or swapped with its
// neighbour in a field that no such test writes. A change to what goes over the wire changes a
// file's figure below: the failure prints the file's shape, to be read against the server's
// before the figure is taken over.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include <google/protobuf/descriptor.h>

#include "config.pb.h"
#include "trade.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;

std::string LocalName(const std::string& fullName) {
    const std::string prefix = "tzproto.";
    return fullName.compare(0, prefix.size(), prefix) == 0 ? fullName.substr(prefix.size())
                                                           : fullName;
}

std::string DefaultText(const FieldDescriptor* f) {
    switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_STRING:
            return f->default_value_string();
        case FieldDescriptor::CPPTYPE_BOOL:
            return f->default_value_bool() ? "true" : "false";
        case FieldDescriptor::CPPTYPE_ENUM:
            return f->default_value_enum()->name();
        case FieldDescriptor::CPPTYPE_INT32:
            return std::to_string(f->default_value_int32());
        case FieldDescriptor::CPPTYPE_INT64:
            return std::to_string(f->default_value_int64());
        case FieldDescriptor::CPPTYPE_UINT32:
            return std::to_string(f->default_value_uint32());
        case FieldDescriptor::CPPTYPE_UINT64:
            return std::to_string(f->default_value_uint64());
        case FieldDescriptor::CPPTYPE_DOUBLE:
            return std::to_string(f->default_value_double());
        case FieldDescriptor::CPPTYPE_FLOAT:
            return std::to_string(f->default_value_float());
        default:
            return "?";
    }
}

// One line per field, in number order: "2 opt string OrderId=-1".
std::string FieldsText(const Descriptor* d) {
    std::map<int, std::string> fields;
    for (int i = 0; i < d->field_count(); ++i) {
        const FieldDescriptor* f = d->field(i);
        std::string s = std::to_string(f->number());
        s += f->is_required() ? " req " : f->is_repeated() ? " rep " : " opt ";
        if (f->message_type() != nullptr)
            s += LocalName(f->message_type()->full_name());
        else if (f->enum_type() != nullptr)
            s += LocalName(f->enum_type()->full_name());
        else
            s += f->type_name();
        s += " " + f->name();
        if (f->is_packed()) s += " packed";
        if (f->has_default_value()) s += "=" + DefaultText(f);
        fields[f->number()] = s;
    }
    std::string text;
    for (const auto& field : fields) text += "  " + field.second + "\n";
    return text;
}

std::string ValuesText(const EnumDescriptor* e) {
    std::string s;
    for (int i = 0; i < e->value_count(); ++i)
        s += "  " + e->value(i)->name() + "=" + std::to_string(e->value(i)->number()) + "\n";
    return s;
}

void Collect(const Descriptor* d, std::map<std::string, std::string>& out) {
    out[LocalName(d->full_name())] = FieldsText(d);
    for (int i = 0; i < d->nested_type_count(); ++i) Collect(d->nested_type(i), out);
    for (int i = 0; i < d->enum_type_count(); ++i)
        out[LocalName(d->enum_type(i)->full_name())] = ValuesText(d->enum_type(i));
}

// The file's messages and enumerations in name order, each with its fields or values.
std::string ShapeText(const FileDescriptor* file) {
    std::map<std::string, std::string> parts;
    for (int i = 0; i < file->enum_type_count(); ++i)
        parts[LocalName(file->enum_type(i)->full_name())] = ValuesText(file->enum_type(i));
    for (int i = 0; i < file->message_type_count(); ++i) Collect(file->message_type(i), parts);
    std::string text;
    for (const auto& part : parts) text += part.first + "\n" + part.second;
    return text;
}

// FNV-1a, 64 bits, as 16 hex digits.
std::string Figure(const std::string& text) {
    uint64_t h = 14695981039346656037ULL;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

}  // namespace

TEST(WireShape, TradeAndConfigurationMessagesAreWhatTheServersRead) {
    struct {
        const FileDescriptor* file;
        const char* figure;
    } const files[] = {
        {tzproto::ReqHead::descriptor()->file(), "81f527cb8bc5a7e9"},
        {tzproto::ReqConfigHead::descriptor()->file(), "97963675face185e"},
    };
    for (const auto& f : files) {
        const std::string shape = ShapeText(f.file);
        EXPECT_EQ(Figure(shape), f.figure) << f.file->name() << " now reads:\n" << shape;
    }
}
