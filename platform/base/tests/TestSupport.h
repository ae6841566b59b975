// Helpers shared by the base-layer tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include <tzbase/Files.h>
#include <tztesting/Wait.h>

namespace tztest {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        m_path = tzbase::GetTempDirectory() + "tzbase_test_" + std::to_string(getpid()) + "_" +
                 std::to_string(++counter);
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // Without a trailing separator.
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    std::wstring WPath() const { return tzbase::PathFromNative(m_path); }

private:
    std::string m_path;
};

// Polls until the condition holds (true) or a generous limit passes (false).
using tztesting::Eventually;

}  // namespace tztest
