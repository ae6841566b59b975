#include <gtest/gtest.h>

#include <string>

#include "base.pb.h"

namespace {

std::string Bytes(std::initializer_list<unsigned char> b) {
    return std::string(b.begin(), b.end());
}

TEST(EnvelopeTest, ExtensionsFieldHasTwoByteKey) {
    tzproto::BaseBody body;
    tzproto::KeyValue* kv = body.mutable_extensions()->add_elements();
    kv->set_key("a");
    kv->set_value("b");
    // 1000 << 3 | 2 = 8002 -> varint C2 3E; then the length and the ExtensionsData.
    EXPECT_EQ(body.SerializeAsString(),
              Bytes({0xC2, 0x3E, 0x08, 0x0A, 0x06, 0x0A, 0x01, 'a', 0x12, 0x01, 'b'}));
}

}  // namespace
