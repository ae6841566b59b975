/*
 * Checks MD5, Base64 and AES-128-CBC against known vectors, then the text form that AesBase saves.
 * AesBase adds a filler to the text, enciphers the bytes and encodes them as Base64; reading goes
 * the other way, cuts at the first filler and gives an empty string for the unreadable inputs
 * tried here. Key, vector and filler are settings shared by the whole process, so a test that
 * changes one must put it back: the comparison with a fixed enciphered value depends on it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "AesBase.h"
#include "Base64.h"
#include "crpty.h"

namespace {

// The high half of a byte comes first: 0x2b gives '2', then 'b'.
std::string Hex(const unsigned char* p, size_t n) {
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}

// Two digits make one byte. A lone last digit is ignored, as i + 1 < size fails for it: "2b7"
// gives just 0x2b.
std::vector<unsigned char> Bytes(const std::string& hex) {
    std::vector<unsigned char> v;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        v.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return v;
}

// Four characters decode to at most three bytes, so the text's own size is enough, and the 2 extra
// bytes keep the buffer from being empty. A failed decode returns 0 and so looks like an empty
// result.
std::string Decode64(const std::string& text) {
    std::vector<unsigned char> out(text.size() + 2);
    int n = crpty::Base64Decode(text.c_str(), static_cast<int>(text.size()), out.data(),
                                static_cast<int>(out.size()));
    return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(n));
}

}  // namespace

TEST(Crypto, Md5Vectors) {
    struct Case {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The 80-digit text is longer than MD5's 64-byte block, so the multi-block path is covered as
    // well.
    for (const auto& c : cases) {
        unsigned char d[16];
        crpty::MD5String(c.text, d);
        EXPECT_EQ(Hex(d, 16), c.digest) << c.text;
        crpty::MD5Data(reinterpret_cast<const unsigned char*>(c.text),
                       static_cast<int>(std::strlen(c.text)), d);
        EXPECT_EQ(Hex(d, 16), c.digest) << c.text;
    }
    std::string path = testing::TempDir() + "md5file.bin";
    std::string big(5000, 'x');
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before MD5File reads it.
    std::ofstream(path, std::ios::binary) << big;
    unsigned char a[16], b[16];
    ASSERT_EQ(crpty::MD5File(path.c_str(), a), 1);
    crpty::MD5Data(reinterpret_cast<const unsigned char*>(big.data()), 5000, b);
    EXPECT_EQ(Hex(a, 16), Hex(b, 16));
    EXPECT_EQ(crpty::MD5File("/nonexistent/file", a), 0);
    // a held the file's digest until the failed call, so the 32 zeros show that it was cleared.
    EXPECT_EQ(Hex(a, 16), std::string(32, '0'));
}

TEST(Crypto, Base64Vectors) {
    const char* plain[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar"};
    const char* coded[] = {"", "Zg==", "Zm8=", "Zm9v", "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFy"};
    // Lengths 0 to 6 cover each remainder modulo 3: one byte over gives two '=', two bytes give
    // one, and none gives no padding.
    for (int i = 0; i < 7; ++i) {
        int n = static_cast<int>(std::strlen(plain[i]));
        char out[32];
        int len = crpty::Base64Encode(reinterpret_cast<const unsigned char*>(plain[i]), n, out,
                                      sizeof out);
        EXPECT_EQ(std::string(out, static_cast<size_t>(len)), coded[i]);
        EXPECT_EQ(Decode64(coded[i]), plain[i]);

        Base64 b;
        char enc[32], dec[32];
        EXPECT_EQ(b.Base64_Encode(enc, plain[i], static_cast<unsigned>(n)),
                  static_cast<int>(std::strlen(coded[i])));
        // Base64 ends its output with a NUL, unlike crpty, and is told no buffer size, so the
        // caller must provide the room: 6 bytes need 8 characters plus the NUL.
        EXPECT_STREQ(enc, coded[i]);
        EXPECT_EQ(b.Base64_Decode(dec, coded[i], static_cast<unsigned>(std::strlen(coded[i]))), n);
        EXPECT_STREQ(dec, plain[i]);
    }
    unsigned char one = 0xFF;
    char out[8];
    // 0xFF splits into 111111 and 110000, that is 63 and 48, or '/' and 'w', followed by two '='.
    // A size of 4 is just enough because no terminator is written.
    EXPECT_EQ(crpty::Base64Encode(&one, 1, out, 4), 4);
    EXPECT_EQ(std::string(out, 4), "/w==");
    EXPECT_EQ(crpty::Base64Encode(&one, 1, out, 2), 0);
    unsigned char bin[16];
    EXPECT_EQ(crpty::Base64Decode("Zm9v\nYmFy", 9, bin, sizeof bin), 0) << "line break";
    EXPECT_EQ(crpty::Base64Decode("Zm9v", 4, bin, 3), 0) << "output too small";
    EXPECT_EQ(crpty::Base64Decode("Zg==Zm9v", 8, bin, sizeof bin), 1) << "stops at '='";
}

TEST(Crypto, AesCbcVectorAndTailBlocks) {
    // SP 800-38A F.2.1, two blocks.
    std::vector<unsigned char> key = Bytes("2b7e151628aed2a6abf7158809cf4f3c");
    std::vector<unsigned char> iv = Bytes("000102030405060708090a0b0c0d0e0f");
    std::vector<unsigned char> data =
        Bytes("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    // Has to equal the built-in key, since it is what later tests will run with. The checks before
    // it is put back are EXPECTs, so a failed one does not skip that step.
    unsigned char savedKey[16] = {0x3a, 0x7c, 0x51, 0x9e, 0x02, 0xd4, 0x68, 0xb3,
                                  0x1f, 0xe5, 0x47, 0x8a, 0xc6, 0x2d, 0x90, 0x5b};
    crpty::SetAesKey(key.data());
    std::vector<unsigned char> ivCopy = iv;
    crpty::EncrptyAES(data.data(), 32, iv.data());
    EXPECT_EQ(Hex(data.data(), 32),
              "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
    EXPECT_EQ(iv, ivCopy) << "the caller's vector is not changed";
    crpty::DecrptyAES(data.data(), 32, iv.data());
    EXPECT_EQ(Hex(data.data(), 32),
              "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    crpty::SetAesKey(savedKey);

    // 15 bytes hold no whole block and stay as they are. With 33 bytes, 33 % 16 = 1, so byte 0 is
    // left alone and bytes 1 to 32 are enciphered as two blocks; deciphering aligns the same way
    // and restores all 33.
    std::vector<unsigned char> b15(15, 0x41), b33(33, 0x41);
    crpty::EncrptyAES(b15.data(), 15, nullptr);
    EXPECT_EQ(b15, std::vector<unsigned char>(15, 0x41));
    crpty::EncrptyAES(b33.data(), 33, nullptr);
    EXPECT_EQ(b33[0], 0x41);
    EXPECT_NE(std::vector<unsigned char>(b33.begin() + 1, b33.end()),
              std::vector<unsigned char>(32, 0x41));
    crpty::DecrptyAES(b33.data(), 33, nullptr);
    EXPECT_EQ(b33, std::vector<unsigned char>(33, 0x41));
}

TEST(Crypto, AesBaseRoundTripLeavesNothingInClear) {
    AesBase aes;
    EXPECT_EQ(aes.EncrptyAESAndBase64(""), "");
    EXPECT_EQ(aes.DecrptyAESAndBase64(""), "");
    // These lengths cross the block borders at 16 and 32. A size that is a multiple of 16 leaves
    // no odd bytes at the head, which EncrptyAES would not touch.
    for (size_t len = 1; len <= 40; ++len) {
        std::string text;
        for (size_t i = 0; i < len; ++i) text += static_cast<char>('A' + i % 26);
        std::string enc = aes.EncrptyAESAndBase64(text);
        std::string raw = Decode64(enc);
        EXPECT_EQ(raw.size() % 16, 0u) << len;
        // For a short text the first block would hold the text and the start of the filler, so the
        // two are joined before comparing.
        EXPECT_NE(raw.substr(0, 16), (text + AesBase::GetFiller()).substr(0, 16))
            << "head in clear, length " << len;
        EXPECT_EQ(raw.find(AesBase::GetFiller().substr(0, 4)), std::string::npos) << len;
        EXPECT_EQ(aes.DecrptyAESAndBase64(enc), text) << len;
    }
    std::string withFiller = "ab" + AesBase::GetFiller() + "cd";
    // The first filler marks the end of the text, so a text that contains it loses everything from
    // there on.
    EXPECT_EQ(aes.DecrptyAESAndBase64(aes.EncrptyAESAndBase64(withFiller)), "ab");
    // A NUL inside the text makes the whole result empty; it is not cut to "ab".
    EXPECT_EQ(aes.DecrptyAESAndBase64(aes.EncrptyAESAndBase64(std::string("ab\0cd", 5))), "");
    // Valid Base64, but its 8 characters make only 6 bytes, less than one block.
    EXPECT_EQ(aes.DecrptyAESAndBase64("Zm9vYmFy"), "");
    // 36 characters with one '=' make 26 bytes: enough for a block, yet not a multiple of 16, and
    // the result is still empty.
    EXPECT_EQ(aes.DecrptyAESAndBase64("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo="), "");
    std::string enc = aes.EncrptyAESAndBase64("secret");
    // The line break is outside the Base64 alphabet, so nothing is decoded.
    EXPECT_EQ(aes.DecrptyAESAndBase64(enc.substr(0, 8) + "\n" + enc.substr(8)), "");
}

TEST(Crypto, AesBaseReadsTheFormWithAClearHead) {
    // Earlier builds enciphered only the whole blocks at the end of
    // text + filler and left the head in clear; such values still read.
    for (std::string text : {"a", "abcde", "abcdef", "0123456789abcdefXYZ"}) {
        std::string s = text + AesBase::GetFiller();
        std::vector<unsigned char> buf(s.begin(), s.end());
        // EncrptyAES skips the first size % 16 bytes, so calling it on the bare text + filler
        // rebuilds the older form. With a filler whose length is a multiple of 16, the four texts
        // leave 1, 5, 6 and 3 bytes in clear.
        crpty::EncrptyAES(buf.data(), static_cast<int>(buf.size()), nullptr);
        char out[128];
        int n = crpty::Base64Encode(buf.data(), static_cast<int>(buf.size()), out, sizeof out);
        EXPECT_EQ(AesBase().DecrptyAESAndBase64(std::string(out, static_cast<size_t>(n))), text);
    }
}

TEST(Crypto, AesSettingsDefaultToTheBuiltInValuesAndCanBeChanged) {
    AesBase aes;
    const std::string saved = aes.EncrptyAESAndBase64("secret");
    // Holds only with the built-in key, vector and filler, so TZ_AES_KEY and TZ_AES_IV must not
    // set other values when the tests run.
    EXPECT_EQ(saved, "uf9vajhcSJcAMRt8KGWBsmpr4GZGiZ6Nq5QyaZLMww0=")
        << "values saved by earlier runs stay readable";

    const unsigned char defaultKey[16] = {0x3a, 0x7c, 0x51, 0x9e, 0x02, 0xd4, 0x68, 0xb3,
                                          0x1f, 0xe5, 0x47, 0x8a, 0xc6, 0x2d, 0x90, 0x5b};
    const unsigned char defaultIv[16] = {'t', 'z', 't', 'e', 'r', 'm', '-', 'i',
                                         'v', '-', '0', 'x', '2', '0', '1', '6'};
    const std::string defaultFiller = AesBase::GetFiller();
    unsigned char other[16];
    for (int i = 0; i < 16; ++i) other[i] = static_cast<unsigned char>(0xA0 + i);

    // Each setting is changed alone and put back before the next, so a different result can be due
    // only to that one.
    crpty::SetAesKey(other);
    std::string withKey = aes.EncrptyAESAndBase64("secret");
    EXPECT_NE(withKey, saved);
    EXPECT_EQ(aes.DecrptyAESAndBase64(withKey), "secret");
    crpty::SetAesKey(defaultKey);

    crpty::SetAesIv(other);
    std::string withIv = aes.EncrptyAESAndBase64("secret");
    EXPECT_NE(withIv, saved);
    EXPECT_EQ(aes.DecrptyAESAndBase64(withIv), "secret");
    crpty::SetAesIv(defaultIv);

    AesBase::SetFiller("0123456789abcdefghijklmnopqrstuv");
    std::string withFiller = aes.EncrptyAESAndBase64("secret");
    EXPECT_NE(withFiller, saved);
    EXPECT_EQ(aes.DecrptyAESAndBase64(withFiller), "secret");
    AesBase::SetFiller(defaultFiller);

    // Equal text and settings give equal output, so this also shows that all three settings are
    // back.
    EXPECT_EQ(aes.EncrptyAESAndBase64("secret"), saved);
}
