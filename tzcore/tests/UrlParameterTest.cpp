/*
 * Checks a key/value container for URL queries: splitting text into pairs, decoding and encoding
 * escapes, and writing the pairs out again in key order. Adding never replaces a key that is
 * present, and the number returned counts only new pairs. Values may also be raw bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CUrlParameter.h"

namespace {
// Copies the pairs into a map so that they can be compared in one step.
std::map<std::string, std::string> Pairs(const CUrlParameter& p) {
    return std::map<std::string, std::string>(p.begin(), p.end());
}
}  // namespace

TEST(UrlParameter, ParsesPiecesFirstOccurrenceWins) {
    // Empty pieces between ampersands are skipped, a piece is split at its first equals sign only,
    // and a piece without one becomes a key with an empty value.
    struct Case {
        const char* text;
        int added;
        std::map<std::string, std::string> pairs;
    } cases[] = {
        {"a=1&&b=2", 2, {{"a", "1"}, {"b", "2"}}},
        {"a=1&", 1, {{"a", "1"}}},
        {"a=1=2", 1, {{"a", "1=2"}}},
        {"a=1&a=2", 1, {{"a", "1"}}},
        {"flag", 1, {{"flag", ""}}},
        {"=x", 1, {{"", "x"}}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        CUrlParameter p;
        EXPECT_EQ(p.AddUrlParameter(c.text, false), c.added) << c.text;
        EXPECT_EQ(Pairs(p), c.pairs) << c.text;
    }
    CUrlParameter p("a=1");
    EXPECT_EQ(p.AddUrlParameter("a=9&b=2", false), 1);
    std::string v;
    EXPECT_TRUE(p.GetString("a", v));
    EXPECT_EQ(v, "1");
}

TEST(UrlParameter, DecodesEscapesLeniently) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"100%", "100%"},
        {"%zz", "%zz"},
        {"a+b", "a b"},
        {"%41%62", "Ab"},
        {"%e9%BB%84", "\xE9\xBB\x84"},
        {"%4", "%4"},
        {"%%41", "%A"},
    };
    // An escape needs two hex digits of either case, otherwise its percent sign stays. In "%%41"
    // the first sign is followed by "%4" and is kept, then %41 gives A.
    for (const Case& c : cases) EXPECT_EQ(UrlComponentDecode(c.in), c.out) << c.in;
    // Splitting comes before decoding, so the escaped = and & end up inside the key and the value.
    CUrlParameter p("k%3D1=v%26w&x=a+b", true);
    std::string v;
    EXPECT_TRUE(p.GetString("k=1", v));
    EXPECT_EQ(v, "v&w");
    EXPECT_TRUE(p.GetString("x", v));
    EXPECT_EQ(v, "a b");
}

TEST(UrlParameter, SerialisesInKeyOrderAndRoundTrips) {
    CUrlParameter p;
    p.SetString("b", "x y");
    p.SetString("a", "\xE9\xBB\x84&=");
    p.SetString("flag", "");
    EXPECT_EQ(p.GetUrlParameter(), "a=%E9%BB%84%26%3D&b=x%20y&flag=");

    // The form style writes a space as a plus sign and escapes the tilde too.
    CUrlParameter form("", false, true);
    form.SetString("b", "x y~");
    EXPECT_EQ(form.GetUrlParameter(), "b=x+y%7E");

    for (const CUrlParameter* sender : {&p, &form}) {
        // One decoding receiver reads both styles, since %20 and + both give a space.
        CUrlParameter receiver(sender->GetUrlParameter(), true);
        EXPECT_EQ(Pairs(receiver), Pairs(*sender));
    }
    EXPECT_EQ(CUrlParameter().GetUrlParameter(), "");
}

TEST(UrlParameter, PercentEncodeSets) {
    EXPECT_EQ(PercentEncode("a-b.c_d~e f", 7), "a%2Db%2Ec%5Fd%7Ee%20f");
    EXPECT_EQ(PercentEncode("a-b.c_d~e f", 7 | eUrlParseUnreserved), "a-b.c_d~e%20f");
    EXPECT_EQ(PercentEncode("http://x/?a=1&b", 7 | eUrlParseGenDelim | eUrlParseSubDelim),
              "http://x/?a=1&b");
    // A char may be signed, yet the byte must come out as two hex digits.
    EXPECT_EQ(PercentEncode("\xE9", 0x1FF), "%E9");
}

TEST(UrlParameter, BuffersKeepZeroBytesAndCopiesAreIndependent) {
    const unsigned char bytes[] = {1, 0, 2, 0};
    CUrlParameter p;
    p.SetBuffer("bin", bytes, 4);
    auto buffer = p.GetBuffer("bin");
    ASSERT_TRUE(buffer);
    // The length is stored, not found by looking for a zero, which would stop at 1.
    ASSERT_EQ(buffer->GetLength(), 4u);
    EXPECT_EQ(std::memcmp(buffer->GetData(), bytes, 4), 0);
    EXPECT_FALSE(p.GetBuffer("none"));

    CUrlParameter copy(p);
    copy.DelKey("bin");
    EXPECT_TRUE(p.IsKeyExsit("bin"));
    EXPECT_FALSE(copy.IsKeyExsit("bin"));
    copy = copy;
    // The first function encodes keys and values alike, but not the equals sign between them.
    copy.SetParseFunc([](const std::string& s) { return "[" + s + "]"; },
                      [](const std::string& s) { return s; });
    copy.SetString("k", "v");
    EXPECT_EQ(copy.GetUrlParameter(), "[k]=[v]");

    CUrlParameter other("bin=1&z=2");
    // Only z is new. The existing bin keeps its four bytes.
    EXPECT_EQ(p.AddUrlParameter(other), 1);
    EXPECT_EQ(p.GetBuffer("bin")->GetLength(), 4u);
}
