/*
 * Writes a text dump of a crashed process, appends a line about it to a log and starts a reporter
 * program. The work is split in two: Prepare does everything that allocates or may lock, ahead of
 * time, and leaves fixed buffers in g_prepared. Run works at the fault from those buffers, with
 * system calls and SignalSafeText on arrays, because the heap or a lock may be in a broken or held
 * state by then. It makes the dump first, then the record with the dump's result, and the reporter
 * last. New code reached from Run must keep to the same limits.
 */
#include "CrashDumpWriter.h"

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

#include <tzbase/CodePage.h>
#include <tzbase/Files.h>

#include "CrashGuard.h"
#include "SignalSafeText.h"

extern char** environ;

namespace tzcrash {
namespace {

constexpr size_t kPathMax = 4096;

// Everything the filter needs, made before the fault. Written by Prepare under g_prepareMutex,
// read by Run without a lock (a fault while Prepare runs may see a half-made state: the checks
// of Run then fail safe).
struct Prepared {
    // While this is false, Run writes neither dump nor record.
    bool ready = false;
    char folder[kPathMax] = {};      // the dump folder, no trailing separator
    char pathPrefix[kPathMax] = {};  // "<folder>//v1.3-"
    // The same prefix as UTF-16LE bytes, for the record.
    char pathPrefixUtf16[2 * kPathMax] = {};
    // Counts bytes. UTF-16LE text is full of zero bytes, so its end can't be found by looking for
    // one.
    size_t pathPrefixUtf16Size = 0;
    char program[kPathMax] = {};
    char reporter[kPathMax] = {};
    char reporterFolder[kPathMax] = {};
    long utcOffset = 0;  // seconds east of UTC
};

std::mutex g_prepareMutex;
Prepared g_prepared;
CrashDumpSettings g_settings;  // guarded by g_prepareMutex
// Atomic and apart from g_prepared, so it can change at any time without the mutex and be read in
// the filter.
std::atomic<bool> g_writeRecord{true};

// All or nothing: text that doesn't fit with its terminator leaves an empty string, not a cut path
// that could name something else.
bool CopyText(char* target, size_t capacity, const std::string& text) {
    if (text.size() + 1 > capacity) {
        target[0] = 0;
        return false;
    }
    std::memcpy(target, text.c_str(), text.size() + 1);
    return true;
}

// Local time without the C library's time-zone machinery (which locks): the clock plus the
// offset taken when the filter was prepared.
struct LocalTime {
    int64_t year;
    unsigned month, day, hour, minute, second;
};

LocalTime NowLocal(long utcOffset) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    int64_t t = static_cast<int64_t>(now.tv_sec) + utcOffset;
    int64_t days = t / 86400;
    int64_t rest = t % 86400;
    // Division rounds towards zero, so times before 1970 need a correction: t = -1 gives day 0 and
    // rest -1, which become day -1 and rest 86399.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Days since 1970-01-01 to a civil date (proleptic Gregorian).
    days += 719468;
    // After the shift, day 0 is 1 March of year 0, which puts a leap day at the end of its counted
    // year. An era is 400 years or 146097 days. For 2 January 2024 the shifted day is 739192, so
    // era is 5 and doe 8707.
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t doe = days - era * 146097;
    // Takes out the leap days gathered so far before dividing by 365: (8707 - 5) / 365 gives year
    // 23 of the era, and doy is then 307.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, and 153 is the length of five months in a row from there. Day
    // 307 falls in month 10, which is January, and the day below becomes 307 - 306 + 1 = 2.
    int64_t mp = (5 * doy + 2) / 153;
    LocalTime lt{};
    lt.day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    lt.month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the counted year but belong to the next calendar year: 23 + 2000
    // + 1 = 2024.
    lt.year = yoe + era * 400 + (lt.month <= 2 ? 1 : 0);
    lt.hour = static_cast<unsigned>(rest / 3600);
    lt.minute = static_cast<unsigned>(rest / 60 % 60);
    lt.second = static_cast<unsigned>(rest % 60);
    return lt;
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "signal";
    }
}

pid_t Tid() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// The folder, checked again at the fault: a folder of ours that only we can enter.
int OpenDumpFolder(const char* folder) {
    // O_NOFOLLOW refuses a symbolic link as the last part of the path. Keeping the descriptor
    // matters too: the dump is later created through it, in the very folder checked here, even if
    // the path is changed meanwhile.
    int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // The folder may have been removed since Prepare, so it is made once more. If someone else
    // makes it first, mkdir fails and no dump is written.
    if (fd < 0 && errno == ENOENT && ::mkdir(folder, 0700) == 0)
        fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    // The checks use the open descriptor and not the path, so they describe the folder that will
    // be used.
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void AddRegisters(SignalSafeText& text, const void* context) {
    text.Add("registers:\n");
    if (!context) {
        text.Add("  (none)\n");
        return;
    }
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    struct Reg {
        const char* name;
        int index;
    };
    // Static and constant, so the table takes no stack and needs no setup at the fault.
    static const Reg kRegs[] = {
        {"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX},
        {"rsi", REG_RSI}, {"rdi", REG_RDI}, {"rbp", REG_RBP}, {"rsp", REG_RSP},
        {"r8", REG_R8},   {"r9", REG_R9},   {"r10", REG_R10}, {"r11", REG_R11},
        {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14}, {"r15", REG_R15},
        {"rip", REG_RIP}, {"efl", REG_EFL}, {"err", REG_ERR}, {"trapno", REG_TRAPNO},
    };
    int column = 0;
    for (const Reg& r : kRegs) {
        text.Add(column == 0 ? "  " : " ");
        text.Add(r.name);
        text.AddChar('=');
        text.AddHex(static_cast<uint64_t>(uc->uc_mcontext.gregs[r.index]), 16);
        if (++column == 4) {
            text.AddChar('\n');
            column = 0;
        }
    }
    // The twenty registers above fill five rows of four, so this closes a row only if the list
    // stops being a multiple of four.
    if (column) text.AddChar('\n');
#elif defined(__aarch64__)
    for (int i = 0; i < 31; ++i) {
        text.Add(i % 4 == 0 ? "  x" : " x");
        text.AddDec(i);
        text.AddChar('=');
        text.AddHex(uc->uc_mcontext.regs[i], 16);
        if (i % 4 == 3) text.AddChar('\n');
    }
    // Register 30 is the third in its row, so no line break has been written and sp takes the
    // fourth place.
    text.Add(" sp=");
    text.AddHex(uc->uc_mcontext.sp, 16);
    text.Add("\n  pc=");
    text.AddHex(uc->uc_mcontext.pc, 16);
    text.Add(" pstate=");
    text.AddHex(uc->uc_mcontext.pstate, 16);
    text.AddChar('\n');
#else
    (void)uc;
    text.Add("  (not available on this processor)\n");
#endif
}

// Appends the thread's name from /proc/self/task/<tid>/comm.
void AddThreadName(SignalSafeText& text, pid_t tid) {
    char pathBuffer[64];
    SignalSafeText path(pathBuffer, sizeof pathBuffer);
    path.Add("/proc/self/task/");
    path.AddDec(tid);
    path.Add("/comm");
    // The name is an extra: on any failure here the thread is listed by its number alone.
    if (!path.Terminate()) return;
    int fd = ::open(pathBuffer, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char name[64];
    ssize_t n = ::read(fd, name, sizeof name);
    ::close(fd);
    // The kernel ends the name with a newline, which is stripped below so that the closing quote
    // stays on the same line.
    if (n <= 0) return;
    while (n > 0 && (name[n - 1] == '\n' || name[n - 1] == 0)) --n;
    text.Add(" \"");
    text.Add(name, static_cast<size_t>(n));
    text.AddChar('"');
}

bool WriteFrames(int fd, SignalSafeText& text, void* const* frames, size_t count) {
    // backtrace_symbols_fd writes straight to the descriptor, so the heading still held in text
    // has to go out first or it would land after the frames. That call is used because, unlike
    // backtrace_symbols, it does not allocate.
    bool ok = text.Flush(fd);
    if (count == 0) return SignalSafeText::WriteAll(fd, "  (no frames)\n", 14) && ok;
    ::backtrace_symbols_fd(frames, static_cast<int>(count), fd);
    return ok;
}

// Every other thread: its name and the frames it reports itself.
bool WriteOtherThreads(int fd, SignalSafeText& text, pid_t self) {
    int dir = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    bool ok = true;
    // The kernel's records are read in place as dirent64, hence the alignment.
    alignas(8) char entries[4096];
    void* frames[CrashGuard::kMaxFrames];
    for (;;) {
        // Reads the folder by system call, as opendir would allocate memory.
        long n = ::syscall(SYS_getdents64, dir, entries, sizeof entries);
        if (n <= 0) break;
        for (long at = 0; at < n;) {
            auto* entry = reinterpret_cast<struct dirent64*>(entries + at);
            // Records differ in length. Stepping on before the tests below lets their continue go
            // to the next record and not loop on the same one.
            at += entry->d_reclen;
            const char* name = entry->d_name;
            // Skips "." and ".."; the other entries are thread numbers.
            if (name[0] < '0' || name[0] > '9') continue;
            pid_t tid = 0;
            for (const char* p = name; *p >= '0' && *p <= '9'; ++p) tid = tid * 10 + (*p - '0');
            // The faulting thread has already been written, ahead of the others.
            if (tid == self) continue;
            text.Add("thread ");
            text.AddDec(tid);
            AddThreadName(text, tid);
            text.Add(":\n");
            size_t count = CrashGuard::ThreadFrames(tid, frames, CrashGuard::kMaxFrames);
            // The call stands before ok, so the remaining threads are still written after one has
            // failed.
            ok = WriteFrames(fd, text, frames, count) && ok;
        }
    }
    ::close(dir);
    return ok;
}

bool CopyFile(int fd, const char* path) {
    int in = ::open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    char buffer[4096];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        // An interrupted read has moved nothing, so it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Zero is the end of the file and counts as success; a negative result is a read
            // error.
            ok = n == 0;
            break;
        }
        if (!SignalSafeText::WriteAll(fd, buffer, static_cast<size_t>(n))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    return ok;
}

bool WriteDump(int fd, const EXCEPTION_POINTERS* info, const LocalTime& lt, pid_t pid, pid_t tid) {
    char buffer[4096];
    SignalSafeText text(buffer, sizeof buffer);
    // Missing parts of the fault information are allowed throughout: their fields are written as
    // zero or left out, and the dump goes on.
    const CONTEXT* ctx = info ? info->ContextRecord : nullptr;
    const EXCEPTION_RECORD* record = info ? info->ExceptionRecord : nullptr;
    int sig = ctx ? ctx->Signal : 0;
    text.Add("TZCRASHDUMP 1\nprogram: ");
    text.Add(g_prepared.program);
    text.Add("\nversion: ");
    text.Add(kDumpVersion);
    text.Add("\npid: ");
    text.AddDec(pid);
    text.Add("\ntid: ");
    text.AddDec(tid);
    text.Add("\ntime: ");
    text.AddDec(lt.year);
    text.AddChar('-');
    text.AddPadded(lt.month, 2);
    text.AddChar('-');
    text.AddPadded(lt.day, 2);
    text.AddChar(' ');
    text.AddPadded(lt.hour, 2);
    text.AddChar(':');
    text.AddPadded(lt.minute, 2);
    text.AddChar(':');
    text.AddPadded(lt.second, 2);
    long offset = g_prepared.utcOffset;
    text.Add(offset < 0 ? " -" : " +");
    // The sign is already written, so hours and minutes are taken from the positive value: -12600
    // seconds prints as -0330.
    if (offset < 0) offset = -offset;
    text.AddPadded(static_cast<uint64_t>(offset / 3600), 2);
    text.AddPadded(static_cast<uint64_t>(offset / 60 % 60), 2);
    text.Add("\nsignal: ");
    text.AddDec(sig);
    text.AddChar(' ');
    text.Add(SignalName(sig));
    text.Add("\ncode: ");
    text.AddDec(ctx && ctx->SignalInfo ? ctx->SignalInfo->si_code : 0);
    text.Add("\nexception: ");
    text.AddHex(record ? record->ExceptionCode : 0, 8);
    text.Add("\ninstruction: ");
    text.AddHex(record ? reinterpret_cast<uint64_t>(record->ExceptionAddress) : 0, 16);
    // After an abort the signal information holds the sender there, not a memory address, so the
    // field is left out.
    if (ctx && ctx->SignalInfo && sig != SIGABRT) {
        text.Add("\naddress: ");
        text.AddHex(reinterpret_cast<uint64_t>(ctx->SignalInfo->si_addr), 16);
    }
    if (ctx && ctx->Reason && ctx->Reason[0]) {
        text.Add("\nreason: ");
        text.Add(ctx->Reason);
    }
    text.AddChar('\n');
    AddRegisters(text, ctx ? ctx->UserContext : nullptr);
    // What is known so far reaches the file before any stack is walked, so trouble there costs
    // only the parts that follow.
    bool ok = text.Flush(fd);

    // The faulting thread first.
    void* frames[CrashGuard::kMaxFrames];
    // Taken inside the filter, so the list begins with the filter's own frames and the faulting
    // code comes after them.
    int count = ::backtrace(frames, static_cast<int>(CrashGuard::kMaxFrames));
    text.Add("thread ");
    text.AddDec(tid);
    AddThreadName(text, tid);
    text.Add(" (faulting):\n");
    ok = WriteFrames(fd, text, frames, count > 0 ? static_cast<size_t>(count) : 0) && ok;
    ok = WriteOtherThreads(fd, text, tid) && ok;

    // The memory map lets a reader match the raw frame addresses with the modules they lie in.
    text.Add("maps:\n");
    ok = text.Flush(fd) && ok;
    ok = CopyFile(fd, "/proc/self/maps") && ok;
    // Written even when an earlier part failed, so it shows that the writer got to its end, not
    // that every part is complete.
    ok = SignalSafeText::WriteAll(fd, "end\n", 4) && ok;
    return ok;
}

// The date and time part of the dump's name: "YYYYMMDD-hhmmss-<pid>-<tid>.dmp".
void AddNameTail(SignalSafeText& text, const LocalTime& lt, pid_t pid, pid_t tid) {
    // Fixed widths make the names of one version sort by time: 2 January 2024, 03:04:05, process
    // 4321, thread 8765 gives "20240102-030405-4321-8765.dmp".
    text.AddPadded(static_cast<uint64_t>(lt.year), 4);
    text.AddPadded(lt.month, 2);
    text.AddPadded(lt.day, 2);
    text.AddChar('-');
    text.AddPadded(lt.hour, 2);
    text.AddPadded(lt.minute, 2);
    text.AddPadded(lt.second, 2);
    text.AddChar('-');
    text.AddDec(pid);
    text.AddChar('-');
    text.AddDec(tid);
    text.Add(".dmp");
}

// ASCII text as UTF-16LE code units.
void AddUtf16(SignalSafeText& out, const char* ascii, size_t length) {
    // The low byte comes first and the high byte is zero, which is right for ASCII alone; other
    // text has to be converted beforehand, as the path prefix is.
    for (size_t i = 0; i < length; ++i) {
        out.AddChar(ascii[i]);
        out.AddChar('\0');
    }
}
void AddUtf16(SignalSafeText& out, const char* ascii) {
    size_t n = 0;
    while (ascii[n]) ++n;
    AddUtf16(out, ascii, n);
}

// "[Y/M/D h:m:s]   [FileName: <path>]   [MINIDUMP_TYPE: 4468]   [MiniDumpSuccessful: 1]   "
// and CR LF, as UTF-16LE in a file opened for binary appending.
void AppendRecord(const char* pathTail, size_t pathTailSize, bool dumpOk) {
    // The clock is read again after the dump, so the time in the record can be later than the one
    // in the file name.
    LocalTime lt = NowLocal(g_prepared.utcOffset);
    char scratchBuffer[64];
    SignalSafeText stamp(scratchBuffer, sizeof scratchBuffer);
    // Nothing is padded here, unlike the dump's name: the stamp reads "2024/1/2 3:4:5".
    stamp.AddDec(lt.year);
    stamp.AddChar('/');
    stamp.AddDec(lt.month);
    stamp.AddChar('/');
    stamp.AddDec(lt.day);
    stamp.AddChar(' ');
    stamp.AddDec(lt.hour);
    stamp.AddChar(':');
    stamp.AddDec(lt.minute);
    stamp.AddChar(':');
    stamp.AddDec(lt.second);

    // Static because 8704 bytes are a lot for the stack a fault handler may be running on. The
    // prefix can take up to 8192 of them, leaving 512 for the rest of the line.
    static char recordBuffer[2 * kPathMax + 512];
    SignalSafeText record(recordBuffer, sizeof recordBuffer);
    AddUtf16(record, "[");
    AddUtf16(record, stamp.Data(), stamp.Size());
    AddUtf16(record, "]   [FileName: ");
    // Already UTF-16LE, so its bytes are copied as they are and not widened again.
    record.Add(g_prepared.pathPrefixUtf16, g_prepared.pathPrefixUtf16Size);
    AddUtf16(record, pathTail, pathTailSize);
    AddUtf16(record, "]   [MINIDUMP_TYPE: ");
    char typeBuffer[16];
    SignalSafeText type(typeBuffer, sizeof typeBuffer);
    type.AddDec(kDumpType);
    AddUtf16(record, type.Data(), type.Size());
    AddUtf16(record, "]   [MiniDumpSuccessful: ");
    AddUtf16(record, dumpOk ? "1" : "0");
    AddUtf16(record, "]   \r\n");
    // A record that doesn't fit is dropped whole, so no half line gets into the log.
    if (record.Overflowed()) return;
    // O_APPEND puts each write at the current end, even when several processes share the log.
    int fd = ::open(kCrashLogName, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    SignalSafeText::WriteAll(fd, record.Data(), record.Size());
    ::close(fd);
}

// Starts the reporter in its folder, without arguments, in a session of its own. A raw clone
// rather than fork(): fork runs the C library's at-fork handlers, which take locks the faulting
// thread may hold.
void StartReporter() {
    // Empty when no program folder was found or the path did not fit.
    if (!g_prepared.reporter[0]) return;
    // With no new stack and no sharing flags the child goes on from here with its own copy of the
    // memory, as after fork.
    long child = ::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    // Covers both the parent, which gets the child's number, and a failed call; only the child
    // goes on.
    if (child != 0) return;
    // The signal mask survives execve. The faulting signal may be blocked at this point, and the
    // reporter would start with it blocked.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::setsid();
    // _exit leaves at once, without running exit handlers or flushing stream buffers copied from
    // the crashed process.
    if (g_prepared.reporterFolder[0] && ::chdir(g_prepared.reporterFolder) != 0) ::_exit(127);
    char* const argv[] = {g_prepared.reporter, nullptr};
    ::execve(g_prepared.reporter, argv, environ);
    ::_exit(127);
}

// Expects g_prepareMutex to be held. The new state is built in a local and copied over at the end,
// so g_prepared keeps its old content while strings are made and folders checked.
void PrepareLocked() {
    Prepared p;
    std::string programFolder =
        g_settings.programFolder.empty() ? tzbase::GetModuleDirectory() : g_settings.programFolder;
    if (!programFolder.empty() && programFolder.back() != '/') programFolder += '/';

    // The folder is made and checked now; the filter checks it again.
    CrashDumpFolder(g_settings.tempFolder);
    // The path is worked out again without regard to the check's result: a folder that fails now
    // may be in order at the fault, where OpenDumpFolder decides.
    std::string folder = CrashDumpFolderPath(g_settings.tempFolder);
    std::string prefix = folder + "//v" + kDumpVersion + "-";
    // The path may hold more than ASCII, so it is properly converted here, where allocating is
    // still allowed.
    std::string prefixUtf16 = tzbase::WideToUtf16Le(tzbase::Utf8ToWide(prefix));
    // The UTF-16 form has a stored length and no terminator, so it may fill its buffer to the last
    // byte.
    bool fits = CopyText(p.folder, sizeof p.folder, folder) &&
                CopyText(p.pathPrefix, sizeof p.pathPrefix, prefix) &&
                prefixUtf16.size() <= sizeof p.pathPrefixUtf16;
    if (fits) {
        std::memcpy(p.pathPrefixUtf16, prefixUtf16.data(), prefixUtf16.size());
        p.pathPrefixUtf16Size = prefixUtf16.size();
    }
    // The result is not part of fits: a program path that is too long leaves that line of the dump
    // empty but doesn't stop the dump.
    CopyText(p.program, sizeof p.program, tzbase::GetModulePath());
    if (!programFolder.empty()) {
        CopyText(p.reporter, sizeof p.reporter, programFolder + kReporterName);
        CopyText(p.reporterFolder, sizeof p.reporterFolder, programFolder);
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // The offset is fixed here, so a later change to or from summer time shows up in dump times
    // only after another Prepare.
    if (::localtime_r(&now, &local)) p.utcOffset = local.tm_gmtoff;
    // A path too long for the buffers is not cut: the filter then writes no dump.
    p.ready = fits;
    g_prepared = p;
}

}  // namespace

void CrashDumpWriter::Prepare(const CrashDumpSettings& settings) {
    std::lock_guard<std::mutex> lock(g_prepareMutex);
    // Kept so that PrepareIfNeeded can build the state again from the same settings.
    g_settings = settings;
    PrepareLocked();
}

void CrashDumpWriter::PrepareIfNeeded() {
    std::lock_guard<std::mutex> lock(g_prepareMutex);
    // Does nothing once a state is ready. Otherwise it uses the settings given last, or the
    // defaults if Prepare has not been called.
    if (!g_prepared.ready) PrepareLocked();
}

void CrashDumpWriter::SetLogSwitch(bool writeRecord) {
    g_writeRecord.store(writeRecord);
}

void CrashDumpWriter::Run(const EXCEPTION_POINTERS* info) {
    // The system calls below change errno, which the interrupted code may still want to read, so
    // it is put back at the end.
    int savedErrno = errno;
    pid_t pid = ::getpid();
    pid_t tid = Tid();
    // One reading serves both the file name and the dump's time line, so the two agree.
    LocalTime lt = NowLocal(g_prepared.utcOffset);

    char tailBuffer[96];
    SignalSafeText tail(tailBuffer, sizeof tailBuffer);
    AddNameTail(tail, lt, pid, tid);

    bool dumpOk = false;
    if (g_prepared.ready && tail.Terminate()) {
        int dir = OpenDumpFolder(g_prepared.folder);
        if (dir >= 0) {
            // The name inside the folder: "v1.3-" and the tail.
            char nameBuffer[128];
            SignalSafeText name(nameBuffer, sizeof nameBuffer);
            name.Add("v");
            name.Add(kDumpVersion);
            name.AddChar('-');
            name.Add(tail.Data(), tail.Size());
            if (name.Terminate()) {
                // O_EXCL refuses a name that already exists, so an older dump is not overwritten.
                int fd = ::openat(dir, nameBuffer,
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
                if (fd >= 0) {
                    dumpOk = WriteDump(fd, info, lt, pid, tid);
                    // Some write errors show up only on closing, so a failed close makes the dump
                    // a failure. The close stands first so that it runs even when WriteDump
                    // failed.
                    dumpOk = ::close(fd) == 0 && dumpOk;
                }
            }
            ::close(dir);
        }
    }
    // A failed dump is recorded too, with 0 as its result.
    if (g_writeRecord.load() && g_prepared.ready) AppendRecord(tail.Data(), tail.Size(), dumpOk);
    // Comes last, so that the reporter finds the dump closed and the record written.
    StartReporter();
    errno = savedErrno;
}

}  // namespace tzcrash
