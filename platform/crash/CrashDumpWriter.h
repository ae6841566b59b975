// Internal: the body of CrashDumpFilter and what it prepares ahead.
//
// Threads: Prepare and SetLogSwitch run on any thread before a fault (Prepare serialises on its
// own mutex); Run runs once, on the faulting thread inside the signal handler, and reads the
// prepared state without a lock.
#pragma once

#include <string>

#include <tzcrash/CrashDump.h>

namespace tzcrash {

class CrashDumpWriter {
public:
    // Prepares the folder, names, reporter and time zone for the settings.
    static void Prepare(const CrashDumpSettings& settings);
    // Prepares with the settings last given (the defaults the first time) unless done already.
    static void PrepareIfNeeded();
    static void SetLogSwitch(bool writeRecord);

    // Signal context: the dump, the record and the reporter's start.
    static void Run(const EXCEPTION_POINTERS* info);
};

}  // namespace tzcrash
