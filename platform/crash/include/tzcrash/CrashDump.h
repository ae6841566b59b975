// The terminal's crash dump: CrashDumpFilter writes a dump of the faulting process into the
// private dump folder, appends a record to "bugreport.log" in the current folder and starts the
// crash report program. See the README ("Crash dumps") for the dump's format.
//
//     SetUnhandledExceptionFilter(CrashDumpFilter);
//     LockUnhandledExceptionFilter();
//     ...  // after the global key store is loaded:
//     tzcrash::SetCrashLogSwitch(TzGlobal::GetInstance()->GetStr("IsLog"));
//
// Everything the filter needs (folder, names, the reporter's path, the time zone) is prepared by
// SetUnhandledExceptionFilter (and again by SetCrashDumpSettings); the filter itself allocates
// nothing and takes no lock.
#pragma once

#include <string>

#include <tzcrash/ExceptionFilter.h>

// Dump, record, reporter; always EXCEPTION_CONTINUE_SEARCH.
LONG CrashDumpFilter(EXCEPTION_POINTERS* info);

namespace tzcrash {

// The folder of the dumps below a temporary folder, and the dump's version text.
constexpr const char kDumpFolderName[] = "Varesto";
constexpr const char kDumpVersion[] = "1.3";
// The value of the record's "[MINIDUMP_TYPE: %d]" field.
constexpr int kDumpType = 4468;
constexpr const char kCrashLogName[] = "bugreport.log";
constexpr const char kReporterName[] = "tzcrashrep";

struct CrashDumpSettings {
    // Ends with '/'; empty: the user's own temporary folder (tzbase::GetUserTempFolder).
    std::string tempFolder;
    // Ends with '/'; empty: the program's folder. The reporter is <programFolder>tzcrashrep and
    // runs in that folder.
    std::string programFolder;
};

// Replaces the settings and prepares the filter for them.
void SetCrashDumpSettings(const CrashDumpSettings& settings);

// The global key "IsLog": the record is written unless the text is exactly "1".
void SetCrashLogSwitch(const std::string& isLog);

// The path of the dump folder: below tempFolder, or the user's own temporary folder of that name
// when tempFolder is empty (tzbase::GetUserTempFolder); not created, no trailing separator.
std::string CrashDumpFolderPath(const std::string& tempFolder);

// The dump folder (CrashDumpFolderPath), without a trailing separator: created with mode 0700 when
// missing. Dumps hold the state of a crashed process, so the folder must be the user's own: a
// folder of another owner, a symbolic link or anything but a folder gives an empty result and the
// reason in *error. A folder of the user's that others can enter is closed to them (0700).
std::string CrashDumpFolder(const std::string& tempFolder = std::string(),
                            std::string* error = nullptr);

}  // namespace tzcrash
