#include <tzcrash/ExceptionFilter.h>

#include <tzcrash/CrashDump.h>

#include "CrashDumpWriter.h"
#include "CrashGuard.h"

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
    // The dump filter cannot prepare anything once the fault is there.
    if (filter == CrashDumpFilter) tzcrash::CrashDumpWriter::PrepareIfNeeded();
    return tzcrash::CrashGuard::Install(filter);
}

void LockUnhandledExceptionFilter() {
    tzcrash::CrashGuard::Lock();
}

namespace tzcrash {

int CheckCrashHandlers() {
    return CrashGuard::Check();
}

}  // namespace tzcrash
