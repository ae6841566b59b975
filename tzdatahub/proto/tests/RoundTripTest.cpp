/*
 * Takes the message types of the files listed by ProtoFiles, fills an instance of each with
 * non-default values, serializes it, parses the bytes back through CBaseMsgHelper and compares
 * both the messages and the bytes. Types are found through descriptors, so a new message in a
 * listed file is covered without a change here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>

#include "MessageFill.h"
#include "TestProtoFiles.h"
#include "proto/CBaseMsgHelper.h"
#include "base.pb.h"

using google::protobuf::Descriptor;
using google::protobuf::Message;

namespace {

TEST(RoundTripTest, EveryMessageOfEverySchemaFileRoundTrips) {
    const auto* pool = google::protobuf::DescriptorPool::generated_pool();
    auto* factory = google::protobuf::MessageFactory::generated_factory();
    const std::vector<std::string> files = ProtoFiles();
    // Guards the list itself: a file missing from ProtoFiles would otherwise just be skipped by
    // the loop below.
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
        for (const Descriptor* d : MessageFill::AllTypes(file)) {
            SCOPED_TRACE(d->full_name());
            EXPECT_EQ(d->extension_range_count(), 0);
            std::unique_ptr<Message> filled(factory->GetPrototype(d)->New());
            MessageFill::FillAll(*filled);
            // Proto2 messages with unset required fields are not valid to serialize, so this stops
            // before the byte comparison could mislead.
            ASSERT_TRUE(filled->IsInitialized()) << filled->InitializationErrorString();
            const std::string bytes = filled->SerializeAsString();
            std::unique_ptr<Message> back(filled->New());
            ASSERT_TRUE(CBaseMsgHelper::Parse(bytes, back.get()));
            EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*filled, *back));
            EXPECT_EQ(back->SerializeAsString(), bytes);
            // Parsing keeps unrecognized field numbers and enumeration values here instead of
            // failing.
            EXPECT_TRUE(back->GetReflection()->GetUnknownFields(*back).empty());
            ++messages;
        }
    }
    // A lower bound, so that the test cannot pass by visiting few or no types.
    EXPECT_GE(messages, 60);
}

}  // namespace
