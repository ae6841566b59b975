/*
 * Tests file access at two levels: the Win32-style handle calls with their last-error codes, and
 * the CFile class with its exceptions. Each test works in a temporary folder of its own, prepares
 * files with plain streams and reads them back independently of the handle under test. Files are
 * closed before their contents are compared.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include <tzbase/Windows.h>

#include "TestSupport.h"

namespace {

// The result of ReadFileBytes is ignored, so a missing file looks like an empty one; a test that
// cares about absence has to check for existence separately.
std::string Read(const std::string& path) {
    std::string data;
    tzbase::ReadFileBytes(path, data);
    return data;
}

void Touch(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::wstring W(const std::string& path) {
    return tzbase::PathFromNative(path);
}

TEST(CreateFile, DispositionsOnAMissingAndAnExistingFile) {
    struct Case {
        DWORD disposition;
        bool exists;
        bool opens;
        // Checked after successful opens as well: CREATE_ALWAYS and OPEN_ALWAYS return a valid
        // handle and still report ERROR_ALREADY_EXISTS when the file was there.
        DWORD lastError;
        const char* contentAfter;  // null: no file afterwards
    } cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("disposition " + std::to_string(c.disposition) +
                     (c.exists ? " existing" : ""));
        tztest::TempFolder dir;
        std::string path = dir.File("f.bin");
        if (c.exists) Touch(path, "old");
        HANDLE h = CreateFileW(W(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, c.disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        // Read straight after the open, before another call can replace the code.
        EXPECT_EQ(GetLastError(), c.lastError);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        if (h != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(h));
        }
        if (c.contentAfter) {
            EXPECT_EQ(Read(path), c.contentAfter);
        } else {
            EXPECT_FALSE(PathFileExistsA(path.c_str()));
        }
    }
}

TEST(CreateFile, ReadsAndWritesThroughTheHandle) {
    tztest::TempFolder dir;
    std::string path = dir.File("data.bin");
    HANDLE h = CreateFileW(W(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The zero, line feed and carriage return show that bytes pass through without text
    // translation or stopping at a zero.
    const char bytes[] = {'a', '\0', '\n', '\r', 'z'};
    DWORD done = 0;
    EXPECT_TRUE(WriteFile(h, bytes, sizeof bytes, &done, nullptr));
    EXPECT_EQ(done, sizeof bytes);
    // Starts at 7 so that the zero expected below must have been written by GetFileSize.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), sizeof bytes);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(SetFilePointer(h, 1, nullptr, FILE_BEGIN), 1u);
    char back[8] = {};
    // Asks for 8 bytes from offset 1 of a 5-byte file: the call succeeds and done says 4.
    EXPECT_TRUE(ReadFile(h, back, sizeof back, &done, nullptr));
    EXPECT_EQ(std::string(back, done), std::string(bytes + 1, 4));
    // At the end: success with nothing read.
    EXPECT_TRUE(ReadFile(h, back, sizeof back, &done, nullptr));
    EXPECT_EQ(done, 0u);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(ReadFile(h, back, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(Read(path), std::string(bytes, sizeof bytes));
}

TEST(CreateFile, RefusesFoldersAndMissingParents) {
    tztest::TempFolder dir;
    HANDLE h = CreateFileA(dir.Path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    // The parent folder is absent, which gives ERROR_PATH_NOT_FOUND rather than the code for a
    // missing file, even though CREATE_ALWAYS could have made the file itself.
    std::string deep = dir.File("missing\\f.bin");
    h = CreateFileA(deep.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
}

TEST(CFile, ReadsInBlocksToTheEnd) {
    tztest::TempFolder dir;
    std::string path = dir.File("dump.dmp");
    // Larger than two read buffers: the loop gets 65536, 65536 and 18928 bytes, then 0, which ends
    // it.
    std::string content(150000, '\0');
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    Touch(path, content);
    CFile file;
    CFileException error;
    ASSERT_TRUE(file.Open(W(path).c_str(), CFile::modeRead | CFile::shareDenyWrite, &error));
    EXPECT_EQ(file.GetLength(), content.size());
    EXPECT_EQ(file.GetFileName(), CString(L"dump.dmp"));
    std::string back;
    char buffer[65536];
    while (UINT n = file.Read(buffer, sizeof buffer)) back.append(buffer, n);
    EXPECT_EQ(back, content);
    file.Close();
    // Close resets the member, so a closed object can be told from an open one.
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
}

TEST(CFile, WritesCreatesTruncatesAndSeeks) {
    tztest::TempFolder dir;
    std::string path = dir.File("out.bin");
    Touch(path, "0123456789");
    {
        // modeNoTruncate keeps the ten bytes that modeCreate alone would drop. Writing "ab" moves
        // the position to 12, three back is 9, and "X" replaces the digit 9.
        CFile keep(W(path).c_str(), CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate);
        EXPECT_EQ(keep.SeekToEnd(), 10u);
        keep.Write("ab", 2);
        EXPECT_EQ(keep.Seek(-3, CFile::current), 9u);
        keep.Write("X", 1);
    }
    EXPECT_EQ(Read(path), "012345678Xab");
    {
        CFile fresh(W(path).c_str(), CFile::modeReadWrite | CFile::modeCreate);
        EXPECT_EQ(fresh.GetLength(), 0u);
        // Five bytes are written and SetLength then cuts the file to the first two, leaving "he".
        fresh.Write("hello", 5);
        fresh.SetLength(2);
        fresh.Flush();
    }
    EXPECT_EQ(Read(path), "he");
}

TEST(CFile, FailuresNameTheirCause) {
    tztest::TempFolder dir;
    std::string missing = dir.File("none.dmp");
    struct Case {
        std::string path;
        UINT flags;
        int cause;
    } cases[] = {
        {missing, CFile::modeRead, CFileException::fileNotFound},
        {dir.File("no/such/f.dmp"), CFile::modeWrite | CFile::modeCreate, CFileException::badPath},
        {dir.Path(), CFile::modeRead, CFileException::accessDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CFile file;
        CFileException error;
        // Open reports failure through its result and the error object, whereas the constructor
        // further down throws.
        EXPECT_FALSE(file.Open(W(c.path).c_str(), c.flags, &error));
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_EQ(error.m_strFileName, CString(W(c.path).c_str()));
        wchar_t message[256];
        EXPECT_TRUE(error.GetErrorMessage(message, 256));
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the path.
        EXPECT_EQ(std::wstring(message).rfind(W(c.path), 0), 0u);
        EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    }
    // The opening constructor throws, as the class library does: by pointer.
    int cause = -1;
    try {
        CFile file(W(missing).c_str(), CFile::modeRead);
    } catch (CFileException* e) {
        // The cause is copied out first, because the exception object must not be touched after
        // Delete.
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::fileNotFound);
    // Reading a file opened for writing only throws too.
    CFile writeOnly(W(dir.File("w.bin")).c_str(), CFile::modeWrite | CFile::modeCreate);
    char c;
    EXPECT_THROW(
        {
            try {
                writeOnly.Read(&c, 1);
            } catch (CFileException* e) {
                e->Delete();
                // The exception arrives as a pointer that has to be released, so the inner handler
                // deletes it and throws an int for EXPECT_THROW to recognise. Without that step
                // the macro would swallow the pointer and leak the object.
                throw 1;
            }
        },
        int);
}

}  // namespace
