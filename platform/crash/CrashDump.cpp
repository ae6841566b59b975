/*
 * Connects the program to the crash dump writer and looks after the folder the dumps go to.
 * Settings and the log switch are handed on ahead of a fault; CrashDumpFilter then runs the writer
 * at the fault itself. CrashDumpFolder makes and checks the folder with ordinary strings and error
 * texts, so it belongs to normal running and not to the filter.
 */
#include <tzcrash/CrashDump.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <tzbase/Files.h>

#include "CrashDumpWriter.h"

LONG CrashDumpFilter(EXCEPTION_POINTERS* info) {
    tzcrash::CrashDumpWriter::Run(info);
    // Lets the search for a handler go on, so the fault is not taken as dealt with.
    return EXCEPTION_CONTINUE_SEARCH;
}

namespace tzcrash {

void SetCrashDumpSettings(const CrashDumpSettings& settings) {
    CrashDumpWriter::Prepare(settings);
}

void SetCrashLogSwitch(const std::string& isLog) {
    // Just the text "1" turns the record off; any other text, an empty one included, turns it on.
    CrashDumpWriter::SetLogSwitch(isLog != "1");
}

std::string CrashDumpFolderPath(const std::string& tempFolder) {
    if (tempFolder.empty()) return tzbase::GetUserTempFolder(kDumpFolderName);
    std::string temp = tempFolder;
    if (temp.back() != '/') temp += '/';
    return temp + kDumpFolderName;
}

// Returns the folder, or an empty string with the reason in error, which may be null.
std::string CrashDumpFolder(const std::string& tempFolder, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return std::string();
    };
    std::string folder = CrashDumpFolderPath(tempFolder);
    struct stat st {};
    // lstat reports a link itself, not its target, which the link test below relies on.
    if (::lstat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT) return fail(folder + ": " + std::strerror(errno));
        // EEXIST is accepted because another process may have made the folder in between; the
        // second lstat then examines what is there.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return fail(folder + ": " + std::strerror(errno));
        if (::lstat(folder.c_str(), &st) != 0) return fail(folder + ": " + std::strerror(errno));
    }
    if (S_ISLNK(st.st_mode)) return fail(folder + " is a symbolic link");
    if (!S_ISDIR(st.st_mode)) return fail(folder + " is not a folder");
    if (st.st_uid != ::geteuid()) return fail(folder + " belongs to another user");
    // Access for group and others is taken away; a folder that is already private is not touched.
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return fail(folder + ": " + std::strerror(errno));
    if (error) error->clear();
    return folder;
}

}  // namespace tzcrash
