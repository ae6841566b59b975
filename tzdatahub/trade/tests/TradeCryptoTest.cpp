// The cipher, frame and serial pieces of the trade client.

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <set>

#include "trade/CReqSerial.h"
#include "trade/CTradeAddress.h"
#include "trade/TradeCrypto.h"
#include "trade/tz_pb_msg.h"
#include "trade/tz_trade_api.h"

namespace {
// Exactly 16 bytes each, the size of an AES-128 key and of a CBC vector; a test below spoils them
// by one byte.
const std::string kKey = "0123456789abcdef";
const std::string kIv = "fedcba9876543210";
}  // namespace

TEST(TradeCryptoTest, Base64BreaksLinesAfterSixtyFourCharacters) {
    EXPECT_EQ(TradeBase64Encode("", 0), "");
    EXPECT_EQ(TradeBase64Encode("x", -1), "");
    std::string b48(48, 'a'), b49(49, 'a');
    // 48 bytes make 48 / 3 * 4 = 64 characters, one full line, so 65 counts the closing line feed.
    // The 49th byte falls on a second line, where a lone 'a' encodes to YQ==.
    std::string e48 = TradeBase64Encode(b48.data(), 48);
    ASSERT_EQ(e48.size(), 65u);
    EXPECT_EQ(e48.back(), '\n');
    std::string e49 = TradeBase64Encode(b49.data(), 49);
    EXPECT_EQ(e49.substr(64), "\nYQ==\n");
    EXPECT_EQ(TradeBase64Decode(e49.data(), int(e49.size())), b49);
}

TEST(TradeCryptoTest, AesRoundTripsAnyBytesAndPadsToWholeBlocks) {
    std::string empty = TradeAesEncrypt("", kKey, kIv);
    EXPECT_EQ(empty.size(), 25u);  // one block: 24 characters and a line feed
    std::string bytes;
    // 7 shares no factor with 256, so i * 7 runs through all 256 byte values, zero included; code
    // that stopped at a zero byte would fail here.
    for (int i = 0; i < 3000; ++i) bytes.push_back(static_cast<char>(i * 7));
    for (size_t n : {size_t(0), size_t(1), size_t(11), size_t(12), size_t(48), size_t(3000)}) {
        std::string plain = bytes.substr(0, n);
        std::string c = TradeAesEncrypt(plain, kKey, kIv);
        EXPECT_EQ(TradeAesDecrypt(c, kKey, kIv), plain) << n;
    }
    // 48 bytes: a Base64 line of 64 characters and its line feed, padded to five blocks.
    std::string c48 = TradeAesEncrypt(std::string(48, 'z'), kKey, kIv);
    EXPECT_EQ(TradeBase64Decode(c48.data(), int(c48.size())).size(), 80u);
}

TEST(TradeCryptoTest, KeysAndVectorsMustBeSixteenBytes) {
    // Each pair spoils one half and leaves the other usable. The inner encryption uses the good
    // pair, so an empty decryption comes from the refused key or vector and not from bad cipher
    // text.
    for (const auto& [key, iv] : std::vector<std::pair<std::string, std::string>>{
             {"", kIv}, {kKey, ""}, {kKey + "x", kIv}, {kKey, kIv.substr(1)}}) {
        EXPECT_EQ(TradeAesEncrypt("text", key, iv), "");
        EXPECT_EQ(TradeAesDecrypt(TradeAesEncrypt("text", kKey, kIv), key, iv), "");
    }
}

TEST(TradeCryptoTest, DecryptionChecksThePaddingAndTheBlockLength) {
    // One block whose last byte claims 17 bytes of padding.
    unsigned char block[16];
    std::fill(block, block + 16, 0x11);
    unsigned char cipher[32];
    int n = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(kKey.data()),
                       reinterpret_cast<const unsigned char*>(kIv.data()));
    // With padding off and no final call, the cipher text is this one block, and its last byte
    // 0x11 is what decryption reads as the padding length.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, cipher, &n, block, 16);
    EVP_CIPHER_CTX_free(ctx);
    ASSERT_EQ(n, 16);
    std::string text = TradeBase64Encode(cipher, 16);
    EXPECT_EQ(TradeAesDecrypt(text, kKey, kIv), "");
    std::string shortText = TradeBase64Encode(cipher, 15);
    EXPECT_EQ(TradeAesDecrypt(shortText, kKey, kIv), "");
    EXPECT_EQ(TradeAesDecrypt("not base64 at all", kKey, kIv), "");
}

TEST(TradeCryptoTest, Md5IsLowercaseHex) {
    EXPECT_EQ(TradeMd5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(TradeMd5Hex("123456"), "e10adc3949ba59abbe56e057f20f883e");
}

TEST(TradeFrameTest, BuffersGrowForLargeBodiesAndRefuseLengthsAboveTheCap) {
    tz_pb_msg frame;
    // 20000 is above the 16384 body bytes a new frame has room for, so the buffer grows here;
    // 20000 is 0x4e20, hence the two low header bytes.
    frame.set_body_length(20000);
    EXPECT_EQ(frame.length(), 20004u);
    EXPECT_EQ(frame.data()[0], 0);
    EXPECT_EQ(frame.data()[2], 0x4e);
    EXPECT_EQ(frame.data()[3], 0x20);
    tz_pb_msg reply;
    unsigned char* h = reply.data();
    h[0] = 0x01, h[1] = 0x00, h[2] = 0x00, h[3] = 0x00;  // exactly 16 MiB
    EXPECT_TRUE(reply.decode_header());
    EXPECT_EQ(reply.body_length(), tz_pb_msg::kMaxBodyLength);
    // The pointer is fetched again because decoding a 16 MiB length has grown the buffer and may
    // have moved it. The first header byte is still 0x01, so the length becomes 0x01000001, one
    // above the cap.
    h = reply.data();
    h[3] = 0x01;
    EXPECT_FALSE(reply.decode_header());
    h[0] = 0xff, h[1] = 0xff, h[2] = 0xff, h[3] = 0xff;
    EXPECT_FALSE(reply.decode_header());
}

TEST(TradeSerialTest, SerialsAreUniqueAndTheirTextCarriesThem) {
    std::set<uint64_t> seen;
    for (int i = 0; i < 20000; ++i) {
        // Alternating between an account and an empty user id checks that serials stay distinct
        // across user ids, not just within one.
        CReqSerial s(i % 2 ? "8800001234" : "");
        ASSERT_TRUE(seen.insert(s.GetSerial()).second);
        ASSERT_NE(s.GetSerial(), 0u);
        ASSERT_LT(s.GetSerial(), CReqSerial::kSerialLimit);
        ASSERT_EQ(s.GetSerialText().size(), 20u);
        ASSERT_EQ(ReqSerialFromText(s.GetSerialText()), s.GetSerial());
    }
    EXPECT_EQ(CReqSerial("").GetSerialText().substr(0, 4), "0000");
    EXPECT_EQ(CReqSerial("ab").GetSerialText().substr(0, 4), "00ab");
    EXPECT_EQ(ReqSerialFromText(""), 0u);
    EXPECT_EQ(ReqSerialFromText("1234x"), 0u);
    // Parsing skips four characters and stops at the first non-digit: abcd12x3 leaves 12x3 and
    // gives 12, while 1234x has no digit left and gives 0.
    EXPECT_EQ(ReqSerialFromText("abcd12x3"), 12u);
    // The trade requests take text and number together: the number is what the text names.
    auto a = tz_trade_api::MakeRequestSerial("8800001234");
    auto b = tz_trade_api::MakeRequestSerial("8800001234");
    EXPECT_EQ(a.text.substr(0, 4), "1234");
    EXPECT_EQ(ReqSerialFromText(a.text), a.serial);
    EXPECT_NE(a.serial, b.serial);
}

TEST(TradeAddressTest, HostAndPortOfTheStoredAddress) {
    struct Case {
        const char* text;
        const char* host;
        const char* port;
    } cases[] = {
        {"127.0.0.1:17003", "127.0.0.1", "17003"},
        {"127.0.0.1", "127.0.0.1", ""},
        {"127.0.0.1:17:003", "127.0.0.1", "17003"},
        {"localhost:1", "127.0.0.1", "1"},
        {"", "255.255.255.255", ""},
        {"no-such-host.invalid:5", "255.255.255.255", "5"},
    };
    for (const auto& c : cases) {
        CTradeAddress a(c.text);
        EXPECT_EQ(a.Host(), c.host) << c.text;
        EXPECT_EQ(a.Port(), c.port) << c.text;
    }
    std::string longText(300, '1');
    EXPECT_EQ(CTradeAddress("127.0.0.1:" + longText).Port(), longText);
}
