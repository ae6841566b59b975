/*
 * Checks the private profile calls, which read and write INI files as bytes, against a small skin
 * file written anew for each test. Reads go through Get or straight to the API, and writes are
 * checked both by reading back and by comparing the raw bytes from Content. Both helpers use the
 * current path, so a test switches files by assigning to it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <tzbase/Windows.h>

#include "TestSupport.h"

namespace {

// 微软雅黑 in GBK.
const char kFaceGbk[] = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA";

class IniFile : public ::testing::Test {
protected:
    // The file carries the awkward cases the tests rely on: blanks around a name and value, a
    // quoted value, an empty one, two sections differing only in case, and a double-byte section
    // name. Binary mode keeps the LF line ends exact.
    void SetUp() override {
        // The backslash is deliberate: the profile calls have to accept it as a separator for the
        // file created below.
        path = dir.Path() + "\\skin.ini";
        std::ofstream(dir.File("skin.ini"), std::ios::binary)
            << "; skin of the trade window\n"
               "[Font]\n"
               "  Name = "
            << kFaceGbk
            << "  \n"
               "Size=12px\n"
               "Color=\"0xFF00FF\"\n"
               "Empty=\n"
               "Word=abc\n"
               "[font]\n"
               "Name=second\n"
               "[Colors]\n"
               "list=1,2,3,4\n"
               "neg=-5\n"
               "[\x81\x41]\n"  // 丄: its trail byte is an ASCII 'A'
               "k=upper\n";
    }

    // Returns exactly the n bytes the call reports. size may be made smaller to test cutting, but
    // must not exceed the 256 bytes of the buffer.
    std::string Get(const char* section, const char* key, const char* def = "dflt",
                    DWORD size = 256) {
        char buffer[256];
        // With the buffer full of '#', a NUL at buffer[n] can only come from the call itself.
        memset(buffer, '#', sizeof(buffer));
        DWORD n = GetPrivateProfileStringA(section, key, def, buffer, size, path.c_str());
        EXPECT_EQ(buffer[n], '\0');
        return std::string(buffer, n);
    }

    std::string Content() {
        std::string data;
        tzbase::ReadFileBytes(path, data);
        return data;
    }

    tztest::TempFolder dir;
    std::string path;
};

TEST_F(IniFile, ReadsValuesAsBytesWithoutRegardToCase) {
    EXPECT_EQ(Get("Font", "Name"), kFaceGbk);
    EXPECT_EQ(Get("FONT", "name"), kFaceGbk);  // the first of two matching sections
    // The surrounding quotes are stripped from the value.
    EXPECT_EQ(Get("Font", "Color"), "0xFF00FF");
    EXPECT_EQ(Get("colors", "LIST"), "1,2,3,4");  // no list handling
    EXPECT_EQ(Get("Font", "Empty"), "");
    // Case folding leaves double-byte characters alone: 乤 is not 丄.
    EXPECT_EQ(Get("\x81\x41", "K"), "upper");
    EXPECT_EQ(Get("\x81\x61", "k"), "dflt");
}

TEST_F(IniFile, MissingKeysSectionsAndFilesGiveTheDefault) {
    EXPECT_EQ(Get("Font", "Missing"), "dflt");
    EXPECT_EQ(Get("Nowhere", "Name"), "dflt");
    // Trailing blanks are cut from the default too, and a null default reads as an empty string.
    EXPECT_EQ(Get("Font", "Missing", "trail  "), "trail");
    EXPECT_EQ(Get("Font", "Missing", nullptr), "");
    path = dir.Path() + "/none.ini";
    EXPECT_EQ(Get("Font", "Name"), "dflt");
    EXPECT_EQ(GetPrivateProfileIntA("Font", "Size", 9, path.c_str()), 9u);
}

TEST_F(IniFile, ValuesAreCutToTheBuffer) {
    // The size includes the terminator: 3 leaves room for "ab", 1 for nothing but the NUL.
    EXPECT_EQ(Get("Font", "Word", "", 3), "ab");
    EXPECT_EQ(Get("Font", "Word", "", 1), "");
    EXPECT_EQ(Get("Font", "Missing", "longdefault", 5), "long");
    // Never in the middle of a double-byte character.
    EXPECT_EQ(Get("Font", "Name", "", 4), std::string(kFaceGbk, 2));
    // Size 5 leaves four bytes, two whole characters. Size 4 above leaves three, so the half
    // character is dropped and two remain.
    EXPECT_EQ(Get("Font", "Name", "", 5), std::string(kFaceGbk, 4));
}

TEST_F(IniFile, IntegersAreTheLeadingDecimalNumber) {
    EXPECT_EQ(GetPrivateProfileIntA("font", "size", 1, path.c_str()), 12u);
    // The function returns an unsigned value, so the cast is needed to see -5.
    EXPECT_EQ((int)GetPrivateProfileIntA("Colors", "neg", 1, path.c_str()), -5);
    // Text without leading digits gives 0, not the default; an empty value or a missing key does
    // give the default.
    EXPECT_EQ(GetPrivateProfileIntA("Font", "Word", 1, path.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileIntA("Font", "Empty", 7, path.c_str()), 7u);
    EXPECT_EQ(GetPrivateProfileIntA("Font", "Missing", 8, path.c_str()), 8u);
}

TEST_F(IniFile, ListsOfSectionsAndKeys) {
    char buffer[64];
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof(buffer), path.c_str());
    // A null section lists the section names, each ended by a NUL, with one more NUL closing the
    // list. n leaves out that last one: 5+5+7+3 = 20, so 21 bytes are compared. Both spellings of
    // the repeated section appear.
    EXPECT_EQ(std::string(buffer, n + 1), std::string("Font\0font\0Colors\0\x81\x41\0\0", 21));
    n = GetPrivateProfileStringA("colors", nullptr, "", buffer, sizeof(buffer), path.c_str());
    EXPECT_EQ(std::string(buffer, n + 1), std::string("list\0neg\0\0", 10));
    n = GetPrivateProfileStringA("Colors", nullptr, "", buffer, 6, path.c_str());
    // A list that does not fit returns size - 2, here 4, and still ends in two NULs.
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(std::string(buffer, 6), std::string("list\0\0", 6));
}

TEST_F(IniFile, WritesKeepTheRestOfTheFile) {
    // The differing case must find the existing Size entry and replace its value.
    ASSERT_TRUE(WritePrivateProfileStringA("font", "size", "14", path.c_str()));
    EXPECT_EQ(GetPrivateProfileIntA("Font", "Size", 0, path.c_str()), 14u);
    ASSERT_TRUE(WritePrivateProfileStringA("Font", "Added", "\xBB\xC6", path.c_str()));
    EXPECT_EQ(Get("Font", "Added"), "\xBB\xC6");
    ASSERT_TRUE(WritePrivateProfileStringA("New", "k", "v", path.c_str()));
    EXPECT_EQ(Get("new", "K"), "v");
    // A null value deletes the key; a null key, as below, deletes the whole section.
    ASSERT_TRUE(WritePrivateProfileStringA("Font", "Word", nullptr, path.c_str()));
    EXPECT_EQ(Get("Font", "Word"), "dflt");
    ASSERT_TRUE(WritePrivateProfileStringA("font", nullptr, nullptr, path.c_str()));
    EXPECT_EQ(Get("Font", "Name"), "second");  // the first [Font] is gone, the second remains

    std::string content = Content();
    EXPECT_EQ(content.find("; skin of the trade window\n"), 0u);
    EXPECT_NE(content.find("list=1,2,3,4\nneg=-5\n"), std::string::npos);
    EXPECT_NE(content.find("[New]\nk=v\n"), std::string::npos);
}

TEST_F(IniFile, WritesCreateTheFileAndKeepCrLf) {
    path = dir.Path() + "\\created.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("S", "a", "1", path.c_str()));
    EXPECT_EQ(Content(), "[S]\na=1\n");

    path = dir.Path() + "/crlf.ini";
    // An existing file's CR LF line ends are taken over for the added line, while a new file gets
    // LF.
    std::ofstream(path, std::ios::binary) << "[S]\r\na=1\r\n";
    ASSERT_TRUE(WritePrivateProfileStringA("S", "b", "2", path.c_str()));
    EXPECT_EQ(Content(), "[S]\r\na=1\r\nb=2\r\n");
    // A missing folder is not created, so the write fails.
    EXPECT_FALSE(WritePrivateProfileStringA("S", "b", "2", (dir.Path() + "/no/x.ini").c_str()));
}

}  // namespace
