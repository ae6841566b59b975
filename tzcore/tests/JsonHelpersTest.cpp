/*
 * Checks typed reading of JSON members through CJsonCpp, and CJsonStructParser, which finds an
 * object and passes it to a CJsonObj. A missing or wrongly typed member is no error: the getter
 * returns its fallback, -1 for GetInt and zero, false or empty text for the others tested. Parsing
 * runs only once the parser has a JSON object to give it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "CJsonCpp.h"
#include "CJsonObj.h"
#include "CJsonStructParser.h"

namespace {

// Counts the calls to Parsing, so a test can tell a refusal by the parser from one made here.
struct Record : CJsonObj {
    int calls = 0;
    std::string name;
    int inner = 0;
    bool Parsing(CJsonCpp& json) override {
        ++calls;
        if (!json.IsRead()) return false;
        name = json.GetString("name");
        // CreateObj gives null when the member is missing or not an object, and inner then keeps
        // its old value.
        if (CJsonCpp* o = json.CreateObj("obj")) inner = o->GetInt("v");
        return true;
    }
};

const char kDoc[] = R"({
    "i": 7, "f": 7.5, "s": "7", "big": 5000000000, "neg": -1, "two": 2, "half": 2.5,
    "t": true, "one": 1, "arr": [1, 2], "obj": {"v": 3, "deep": {"w": 4}},
    "dup": 1, "dup": 2, "u64": 18446744073709551615
})";

}  // namespace

TEST(JsonHelpers, TypedGetters) {
    rapidjson::Document d;
    d.Parse(kDoc);
    CJsonCpp v(d, true);
    EXPECT_EQ(v.GetInt("absent"), -1);
    EXPECT_EQ(v.GetInt("i"), 7);
    EXPECT_EQ(v.GetInt("f"), -1);
    EXPECT_EQ(v.GetInt("s"), -1);
    // 5000000000 is above the 32-bit limit of 2147483647, so the fallback comes back instead of a
    // truncated number. GetInt64 below reads it whole.
    EXPECT_EQ(v.GetInt("big"), -1);
    EXPECT_EQ(v.GetUint("neg"), 0u);
    EXPECT_EQ(v.GetUint("i"), 7u);
    EXPECT_EQ(v.GetInt64("big"), 5000000000LL);
    // The value is the largest unsigned 64-bit number, which a signed one cannot hold.
    EXPECT_EQ(v.GetInt64("u64"), 0);
    EXPECT_EQ(v.GetUint64("u64"), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(v.GetUint64("neg"), 0u);
    EXPECT_DOUBLE_EQ(v.GetDouble("half"), 2.5);
    EXPECT_DOUBLE_EQ(v.GetDouble("two"), 2.0) << "an integer-valued number gives its value";
    EXPECT_DOUBLE_EQ(v.GetDouble("s"), 0.0);
    EXPECT_TRUE(v.GetBool("t"));
    EXPECT_FALSE(v.GetBool("one"));
    EXPECT_EQ(v.GetString("i"), "");
    EXPECT_EQ(v.GetString("s"), "7");
    EXPECT_EQ(v.GetInt("dup"), 1) << "the first member of a name wins";
}

TEST(JsonHelpers, MembersAndViews) {
    rapidjson::Document d;
    d.Parse(kDoc);
    CJsonCpp v(d, true);
    EXPECT_TRUE(v.IsHas("arr"));
    EXPECT_FALSE(v.IsObj("arr"));
    EXPECT_EQ(v.CreateObj("arr"), nullptr);
    EXPECT_EQ(v.GetValueByName("absent"), nullptr);
    CJsonCpp* obj = v.CreateObj("obj");
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetInt("v"), 3);
    EXPECT_FALSE(v.IsHas("v")) << "only direct members";
    ASSERT_NE(obj->CreateObj("deep"), nullptr);
    EXPECT_EQ(obj->CreateObj("deep")->GetInt("w"), 4);

    CJsonCpp copy = v;
    EXPECT_EQ(copy.CreateObj("obj"), obj) << "a copy shares the member views";

    // The false flag stops member objects from being created, but the plain getters still work on
    // the value.
    CJsonCpp unread(d, false);
    EXPECT_FALSE(unread.IsRead());
    EXPECT_EQ(unread.CreateObj("obj"), nullptr);
    EXPECT_EQ(unread.GetInt("i"), 7);
}

TEST(JsonHelpers, StructParser) {
    Record r;
    CJsonStructParser root(&r, "");
    EXPECT_TRUE(root.JsonToStruct(std::string(R"({"name": "x", "obj": {"v": 9}})")));
    EXPECT_EQ(r.name, "x");
    EXPECT_EQ(r.inner, 9);

    Record r2;
    CJsonStructParser member(&r2, "rec");
    // Four refusals follow: text that is not JSON, a missing member, a member that is not an
    // object, and a root that is an array. Each one returns before Parsing, so the call count
    // stays 0.
    EXPECT_FALSE(member.JsonToStruct(std::string("not json")));
    EXPECT_FALSE(member.JsonToStruct(std::string(R"({"other": {}})")));
    EXPECT_FALSE(member.JsonToStruct(std::string(R"({"rec": "text"})")));
    EXPECT_FALSE(member.JsonToStruct(std::string(R"([1])")));
    EXPECT_EQ(r2.calls, 0);
    EXPECT_TRUE(member.JsonToStruct(std::string(R"({"rec": {"name": "y"}})")));
    EXPECT_EQ(r2.name, "y");
    EXPECT_EQ(member.StructToJson(), "");

    rapidjson::Document d;
    d.Parse(R"({"rec": {"name": "z"}})");
    EXPECT_TRUE(member.JsonToStruct(d));
    EXPECT_EQ(r2.name, "z");

    // Without a target object the parser must refuse even valid JSON.
    CJsonStructParser none(nullptr, "");
    EXPECT_FALSE(none.JsonToStruct(std::string("{}")));
}
