#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>

#include "TestProtoFiles.h"
#include "proto/CBaseMsgHelper.h"
#include "base.pb.h"

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

namespace {

// Sets every field: each singular field once, each repeated field twice, with values that
// differ from field to field; sub-messages are filled the same way.
void Fill(Message* m, int depth) {
    const Descriptor* d = m->GetDescriptor();
    const auto* r = m->GetReflection();
    for (int i = 0; i < d->field_count(); ++i) {
        const FieldDescriptor* f = d->field(i);
        const int n = f->is_repeated() ? 2 : 1;
        for (int k = 0; k < n; ++k) {
            const int64_t v = f->number() * 100 + k + 1;
            const bool rep = f->is_repeated();
            switch (f->cpp_type()) {
                case FieldDescriptor::CPPTYPE_INT32:
                    rep ? r->AddInt32(m, f, -static_cast<int32_t>(v))
                        : r->SetInt32(m, f, -static_cast<int32_t>(v));
                    break;
                case FieldDescriptor::CPPTYPE_INT64:
                    rep ? r->AddInt64(m, f, -v * 1000000007LL)
                        : r->SetInt64(m, f, -v * 1000000007LL);
                    break;
                case FieldDescriptor::CPPTYPE_UINT32:
                    rep ? r->AddUInt32(m, f, static_cast<uint32_t>(v))
                        : r->SetUInt32(m, f, static_cast<uint32_t>(v));
                    break;
                case FieldDescriptor::CPPTYPE_UINT64:
                    rep ? r->AddUInt64(m, f, 0xfffffffff0000000ull + v)
                        : r->SetUInt64(m, f, 0xfffffffff0000000ull + v);
                    break;
                case FieldDescriptor::CPPTYPE_DOUBLE:
                    rep ? r->AddDouble(m, f, v + 0.25) : r->SetDouble(m, f, v + 0.25);
                    break;
                case FieldDescriptor::CPPTYPE_FLOAT:
                    rep ? r->AddFloat(m, f, v + 0.5f) : r->SetFloat(m, f, v + 0.5f);
                    break;
                case FieldDescriptor::CPPTYPE_BOOL:
                    rep ? r->AddBool(m, f, k == 0) : r->SetBool(m, f, true);
                    break;
                case FieldDescriptor::CPPTYPE_ENUM: {
                    const auto* e = f->enum_type();
                    const auto* value = e->value((i + k + 1) % e->value_count());
                    rep ? r->AddEnum(m, f, value) : r->SetEnum(m, f, value);
                    break;
                }
                case FieldDescriptor::CPPTYPE_STRING: {
                    std::string s =
                        f->type() == FieldDescriptor::TYPE_BYTES
                            ? std::string("\0\xff\x80", 3) + std::to_string(v)
                            : "\xe9\xbb\x84\xe9\x87\x91 " + f->name() + std::to_string(k);
                    rep ? r->AddString(m, f, s) : r->SetString(m, f, s);
                    break;
                }
                case FieldDescriptor::CPPTYPE_MESSAGE:
                    if (depth < 5) {
                        Fill(rep ? r->AddMessage(m, f) : r->MutableMessage(m, f), depth + 1);
                    }
                    break;
            }
        }
    }
}

void CollectTypes(const Descriptor* d, std::vector<const Descriptor*>* out) {
    out->push_back(d);
    for (int i = 0; i < d->nested_type_count(); ++i) {
        CollectTypes(d->nested_type(i), out);
    }
}

TEST(RoundTripTest, EveryMessageOfEverySchemaFileRoundTrips) {
    const auto* pool = google::protobuf::DescriptorPool::generated_pool();
    auto* factory = google::protobuf::MessageFactory::generated_factory();
    const std::vector<std::string> files = ProtoFiles();
    const std::set<std::string> mine = {
        "base.proto",  "msgid.proto",     "errorcode.proto",   "service.proto",
        "quote.proto", "static.proto",    "loadbalance.proto", "user.proto",
        "push.proto",  "indicator.proto", "clientinfo.proto",  "information.proto"};
    for (const auto& name : mine) {
        EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
    }
    int messages = 0;
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        const auto* file = pool->FindFileByName(name);
        ASSERT_NE(file, nullptr) << "no generated code linked for " << name;
        EXPECT_EQ(file->package(), "tzproto");
        EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO2);
        std::vector<const Descriptor*> types;
        for (int i = 0; i < file->message_type_count(); ++i) {
            CollectTypes(file->message_type(i), &types);
        }
        for (const Descriptor* d : types) {
            SCOPED_TRACE(d->full_name());
            EXPECT_EQ(d->extension_range_count(), 0);
            std::unique_ptr<Message> filled(factory->GetPrototype(d)->New());
            Fill(filled.get(), 0);
            ASSERT_TRUE(filled->IsInitialized()) << filled->InitializationErrorString();
            const std::string bytes = filled->SerializeAsString();
            std::unique_ptr<Message> back(filled->New());
            ASSERT_TRUE(CBaseMsgHelper::Parse(bytes, back.get()));
            EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*filled, *back));
            EXPECT_EQ(back->SerializeAsString(), bytes);
            EXPECT_TRUE(back->GetReflection()->GetUnknownFields(*back).empty());
            ++messages;
        }
    }
    EXPECT_GE(messages, 60);
}

}  // namespace
