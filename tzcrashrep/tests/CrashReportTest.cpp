// The crash report program against the local service's upload.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <tzbase/Windows.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include "CTZMessageBoxAnswerer.h"
#include "CTZMessageBoxWnd.h"
#include "CrashReport.h"
#include "Ctzcrashrep.h"
#include "trade/SimCrashUploads.h"
#include "trade/SimKeyService.h"
#include "trade/SimKeyStore.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
    std::string data;
    tzbase::ReadFileBytes(path, data);
    return data;
}

// Binary mode keeps CR and LF as given; the temporary stream closes the file at the end of the
// statement, so it can be read at once.
void Write(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// A program folder with cfg/bugreport.json, a dump folder and the local service's upload.
class CrashReportTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        // Process id and counter together give each test its own folder, even when several test
        // processes run at the same time.
        m_root = fs::temp_directory_path().string() + "/tzcrashrep_test_" +
                 std::to_string(::getpid()) + "_" + std::to_string(++s_counter);
        // Clears what an earlier process with the same id may have left behind.
        fs::remove_all(m_root);
        fs::create_directories(m_root + "/program/cfg");
        fs::create_directories(m_root + "/dumps");
        m_uploads = std::make_shared<SimCrashUploads>(m_root + "/received");
        m_service = std::make_unique<SimKeyService>(std::make_shared<SimKeyStore>());
        m_service->SetUploads(m_uploads);
        // Port 0 leaves the choice of a free port to the system; the tests ask the service for its
        // address afterwards.
        ASSERT_TRUE(m_service->Start(0));
    }
    void TearDown() override {
        // The service stops before the folder goes, because its received files lie below the same
        // root.
        m_service->Stop();
        fs::remove_all(m_root);
        tztesting::UiTest::TearDown();
    }

    void Config(const std::string& json) { Write(m_root + "/program/cfg/bugreport.json", json); }
    // Writes a configuration with the given address and two prompt lines. "count" is a string
    // here, since the reader takes a JSON number as 0.
    void ConfigUpload(const std::string& url) {
        Config(
            R"({"Transfer":{"url":")" + url +
            R"("},"Caution_Info":{"count":"2","info1":"程序出现异常。","info2":"是否发送错误报告？"}})");
    }
    std::string Dump(const std::string& name) const { return m_root + "/dumps/" + name; }

    // Runs the program as the crash handler starts it.
    void RunProgram() {
        Ctzcrashrep app;
        app.m_programFolder = tzbase::Utf8ToWide(m_root + "/program");
        app.m_dumpFolder = tzbase::Utf8ToWide(m_root + "/dumps");
        // FALSE is the normal result: the program has finished its work by then and wants no
        // message loop.
        EXPECT_FALSE(app.InitInstance());
        // Called by hand because no framework runs the program here; it shuts down the GDI+ that
        // InitInstance started.
        app.ExitInstance();
    }

    // The expected form, spelled out in full instead of built with UploadFormOpening and
    // UploadFormClosing, so that a change in those functions makes the comparison fail. The
    // delimiter is the boundary with "--" in front, and the last one has "--" behind it as well.
    static std::string Body(const std::string& name, const std::string& data) {
        return "------istroop----\r\n"
               "Content-Disposition: form-data; name=\"recordid\"\r\n\r\n"
               "1\r\n"
               "------istroop----\r\n"
               "Content-Disposition: form-data; name=\"upfile\"; filename=\"" +
               name +
               "\"\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\n"
               "Content-Transfer-Encoding: binary\r\n\r\n" +
               data +
               "\r\n"
               "------istroop----\r\n"
               "Content-Disposition: form-data; name=\"submitted\"\r\n\r\n"
               "hello\r\n"
               "------istroop------\r\n";
    }

    // Static because gtest builds a new fixture object for each test; a plain member would start
    // at 0 each time.
    static int s_counter;
    std::string m_root;
    std::shared_ptr<SimCrashUploads> m_uploads;
    std::unique_ptr<SimKeyService> m_service;
};
int CrashReportTest::s_counter = 0;

// Follows consent from end to end: the box's content, the exact bytes and headers of each request,
// the files the service stored, and what remains in the dump folder.
TEST_F(CrashReportTest, ConsentUploadsEveryDumpByteForByteAndDeletesWhatWasTaken) {
    ConfigUpload(m_service->UploadUrl());
    // Over several transfer blocks, with the bytes a text transfer would change.
    std::string big(150000, '\0');
    // Repeats seven bytes: CR, LF, zero, 0x1A, two dashes and "x". The zero shows any handling as
    // a C string, and the dashes resemble the start of a delimiter.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>("\r\n\0\x1a--x"[i % 7]);
    Write(Dump("v1.3-20261227-101010-100-100.dmp"), big);
    Write(Dump("v1.3-20261227-101011-200-201.dmp"), "");
    // A folder whose name matches "*.dmp" must be neither uploaded nor deleted.
    fs::create_directories(Dump("x.dmp"));
    Write(Dump("notes.txt"), "not a dump");

    // The prompt is the skinned box, with one confirming button.
    CTZMessageBoxAnswerer answers([](CTZMessageBoxWnd& box) {
        EXPECT_TRUE(
            tztesting::RenderWindowToPng(&box, tztesting::GalleryDir() + "crashrep_prompt.png"));
        return IDOK;
    });
    // Catches the plain message boxes, such as the one for a dump that cannot be opened; the test
    // expects none.
    tztesting::MessageBoxAnswerer plainBoxes({IDOK});
    RunProgram();

    ASSERT_EQ(answers.Boxes().size(), 1u);
    // The last line also ends with CR LF, as BuildReportPrompt adds it after each line.
    EXPECT_EQ(answers.Boxes()[0].text, CString(L"程序出现异常。\r\n是否发送错误报告？\r\n"));
    EXPECT_EQ(answers.Boxes()[0].caption, CString(L"错误报告"));
    EXPECT_EQ(answers.Boxes()[0].type, 0u);
    EXPECT_EQ(answers.Boxes()[0].buttons, 1);
    EXPECT_TRUE(plainBoxes.Boxes().empty());

    auto uploads = m_uploads->Uploads();
    // Two of the four entries count: the folder and the text file are left out.
    ASSERT_EQ(uploads.size(), 2u);
    struct Expected {
        std::string name;
        std::string data;
    } expected[] = {{"v1.3-20261227-101010-100-100.dmp", big},
                    {"v1.3-20261227-101011-200-201.dmp", ""}};
    // Compares by position, so the uploads are expected in the order of the names.
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].name);
        std::string body = Body(expected[i].name, expected[i].data);
        // EXPECT_TRUE on the comparison keeps a failure from printing the 150000 bytes.
        EXPECT_TRUE(uploads[i].body == body);
        EXPECT_EQ(uploads[i].contentLength, std::to_string(body.size()));
        EXPECT_EQ(uploads[i].contentType, "multipart/form-data; boundary=----istroop----");
        EXPECT_EQ(uploads[i].accept, "*/*");
        EXPECT_TRUE(Read(uploads[i].storedPath) == expected[i].data);
        // The service answered with a 2xx status, so the loop has deleted the dump.
        EXPECT_FALSE(fs::exists(Dump(expected[i].name)));
    }
    // The 0-byte dump: the opening text straight followed by the closing one.
    EXPECT_EQ(uploads[1].body, UploadFormOpening(expected[1].name) + UploadFormClosing());
    EXPECT_TRUE(fs::is_directory(Dump("x.dmp")));
    EXPECT_TRUE(fs::exists(Dump("notes.txt")));
}

TEST_F(CrashReportTest, AnythingButConsentSendsNothing) {
    ConfigUpload(m_service->UploadUrl());
    Write(Dump("a.dmp"), "dump");
    // One dump serves all three rounds, because without consent nothing deletes it. The value 0
    // covers an answer that is no button at all.
    for (int answer : {IDCANCEL, IDNO, 0}) {
        SCOPED_TRACE(answer);
        CTZMessageBoxAnswerer answers({answer});
        RunProgram();
        EXPECT_EQ(answers.Boxes().size(), 1u);
    }
    // Counts requests of every kind, so a refused prompt must not even contact the service.
    EXPECT_EQ(m_service->Requests(), 0u);
    EXPECT_EQ(Read(Dump("a.dmp")), "dump");
}

TEST_F(CrashReportTest, AnUnreadableDumpIsReportedAndTheOthersGoOn) {
    ConfigUpload(m_service->UploadUrl());
    Write(Dump("a.dmp"), "first");
    // A link to a target that does not exist: the search lists the name, but opening it fails. It
    // stands between two good dumps, so the third upload proves that the loop went on.
    fs::create_symlink(m_root + "/gone", Dump("b.dmp"));
    Write(Dump("c.dmp"), "third");
    CTZMessageBoxAnswerer prompt({IDOK});
    // Answers the plain box that UploadDumpFile shows itself; the skinned prompt has its own
    // answerer above.
    tztesting::MessageBoxAnswerer answers({IDOK});
    RunProgram();
    EXPECT_EQ(prompt.Boxes().size(), 1u);
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].text, CString(L"Unable to open the file."));
    // The mask keeps only the button bits, so an icon or another flag would not matter.
    EXPECT_EQ(answers.Boxes()[0].type & MB_TYPEMASK, (UINT)MB_OK);
    auto uploads = m_uploads->Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].fileData, "first");
    EXPECT_EQ(uploads[1].fileData, "third");
}

// Calls UploadDumpFile directly with one address after another and checks both the result and the
// status. Refused input gives -1 or -2, a failed exchange -5, and any completed answer 0, even a
// 404.
TEST_F(CrashReportTest, UploadResultsAndWhatIsKept) {
    Write(Dump("a.dmp"), "dump");
    std::string base = "http://127.0.0.1:" + std::to_string(m_service->Port());
    // A port nobody listens on: the service's, once it has stopped.
    SimKeyService closed(std::make_shared<SimKeyStore>());
    ASSERT_TRUE(closed.Start(0));
    // Still a loopback address, so it passes the address check and fails only at the connection,
    // with -5 instead of -2.
    std::string refused = closed.UploadUrl();
    closed.Stop();
    struct Case {
        std::string url;
        std::string path;
        int result;
        long status;
    } cases[] = {
        {"", Dump("a.dmp"), -1, 0},
        {base + "/upload", "", -1, 0},
        {" ", Dump("a.dmp"), -2, 0},
        {"ftp://127.0.0.1/upload", Dump("a.dmp"), -2, 0},
        {"http:///upload", Dump("a.dmp"), -2, 0},
        // Plain http elsewhere: the dump does not travel in the clear.
        {"http://127.0.0.2:" + std::to_string(m_service->Port()) + "/upload", Dump("a.dmp"), -2, 0},
        {"http://localhost:@127.0.0.2/upload", Dump("a.dmp"), -2, 0},
        {refused, Dump("a.dmp"), -5, 0},
        // The service answers, but not with a 2xx: done for the upload, the dump stays.
        {base + "/key%41", Dump("a.dmp"), 0, 404},
        {base + "/upload?x=%25", Dump("a.dmp"), 0, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        CString answer;
        // Starts at -1 so that the expected 0 proves that UploadDumpFile resets the status on its
        // early returns too.
        long status = -1;
        EXPECT_EQ(
            UploadDumpFile(CStringA(c.url), CString(tzbase::Utf8ToWide(c.path)), answer, &status),
            c.result);
        EXPECT_EQ(status, c.status);
        if (c.status == 200) {
            EXPECT_NE(std::wstring(answer.GetString()).find(L"code"), std::wstring::npos);
        }
    }
    // Uploading does not delete: the loop does, and only for what the server took.
    EXPECT_TRUE(fs::exists(Dump("a.dmp")));
    // Here the server's answer is not a 2xx: the exchange completes, yet nothing is counted and
    // the dump stays.
    Config(R"({"Transfer":{"url":")" + base + R"(/nothing"}})");
    EXPECT_EQ(UploadAllDumps(tzbase::Utf8ToWide(m_root + "/program"),
                             tzbase::Utf8ToWide(m_root + "/dumps")),
              0);
    EXPECT_TRUE(fs::exists(Dump("a.dmp")));
}

// Each case gives the file's content, the items read from it and the prompt built from them. In
// the case with count 3 the missing second line stays as an empty item and becomes a blank line in
// the prompt.
TEST_F(CrashReportTest, ThePromptAndTheAddressFromTheConfiguration) {
    struct Case {
        const char* what;
        const char* json;  // null: no file
        std::vector<std::string> items;
        std::wstring prompt;
    } cases[] = {
        {"no file", nullptr, {}, L""},
        {"no JSON", "{", {}, L""},
        {"count 3, the second line missing",
         R"({"Transfer":{"url":"http://h/u%20p"},"Caution_Info":{"count":"3","info1":"一","info3":"三"}})",
         {"http://h/u%20p", "\xD2\xBB", "", "\xC8\xFD"},
         L"一\r\n\r\n三\r\n"},
        {"count 0",
         R"({"Transfer":{"url":"u"},"Caution_Info":{"count":"0","info1":"x"}})",
         {"u"},
         L""},
        {"no prompt, no address", R"({"other":1})", {" "}, L""},
        {"a numeric count", R"({"Caution_Info":{"count":2,"info1":"x"}})", {" "}, L""},
        {"a line outside GBK",
         R"({"Caution_Info":{"count":"1","info1":"a😀b"}})",
         {" ", "a?b"},
         L"a?b\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's file, which the "no file" case would otherwise read.
        fs::remove(m_root + "/program/cfg/bugreport.json");
        if (c.json) Config(c.json);
        std::vector<CStringA> items;
        // Only a missing file and text that is no JSON fail; an object without the expected
        // members still succeeds and gives the single space as address.
        EXPECT_EQ(ReadBugReportConfig(items, tzbase::Utf8ToWide(m_root + "/program")),
                  c.json != nullptr && std::string(c.json) != "{");
        std::vector<std::string> got;
        for (const auto& item : items) got.push_back(item.GetString());
        EXPECT_EQ(got, c.items);
        EXPECT_EQ(BuildReportPrompt(items), CString(c.prompt));
    }
    // Without a configuration the program still asks, with an empty prompt, and sends nothing.
    Write(Dump("a.dmp"), "dump");
    // Consent alone is not enough: without the file the item list stays empty, and UploadAllDumps
    // returns before it looks for dumps.
    fs::remove(m_root + "/program/cfg/bugreport.json");
    CTZMessageBoxAnswerer answers({IDOK});
    RunProgram();
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].text, CString(L""));
    EXPECT_EQ(m_service->Requests(), 0u);
}

// Passes no folder, so the file is read from below the directory of the running module. Three
// items are the address and two prompt lines.
TEST(CrashReportConfig, TheShippedFileUploadsToTheLocalService) {
    std::vector<CStringA> items;
    ASSERT_TRUE(ReadBugReportConfig(items));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(std::string(items[0].GetString()), "http://127.0.0.1:17005/upload");
    EXPECT_FALSE(BuildReportPrompt(items).IsEmpty());
}

}  // namespace
