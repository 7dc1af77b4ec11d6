/*
 * Turns a fatal signal into a dump file, a line on stderr and a line in the log, then passes the
 * signal on. Install and SetLogFile fill the static paths, the UTC offset and the saved signal
 * actions ahead of time, so that OnFatalSignal has only to read them. The handler runs WriteDump,
 * WriteFatalLogLine and Chain in that order. An alternate signal stack belongs to one thread,
 * which is why pthread_create is interposed here and sends new threads through StartWithAltStack
 * while g_guardThreads is set.
 */
#include "foundation/CrashHandler.h"

#include <QFile>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

namespace {

// The position in this array is also the slot in g_previous. A signal added here is installed and
// restored by the loops below, but needs its own case in SignalName.
constexpr std::array<int, 5> kSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kAltStackSize = 64 * 1024;
constexpr int kMaxFrames = 128;

// Everything the handler touches is prepared at installation: no allocation in the handler.
char g_dumpPath[4096];
// An empty string means that no fatal line is written.
char g_logPath[4096];
long g_utcOffset = 0;   // seconds east of UTC when the log file was named
// Slot i holds the action that kSignals[i] had before Install; Chain and Uninstall put it back.
struct sigaction g_previous[kSignals.size()];
bool g_installed = false;
volatile sig_atomic_t g_handling = 0;
alignas(16) char g_altStack[kAltStackSize];

// Every thread made after the installation gets an alternate signal stack of its own, so that
// a stack overflow on any thread still writes the dump: thread creation passes through the
// pthread_create below, which runs the thread's start routine behind one.
std::atomic<bool> g_guardThreads{false};

// Carries a thread's real routine and argument through StartWithAltStack. It belongs to the new
// thread once creation succeeds, and to pthread_create if it fails.
struct ThreadStart
{
    void *(*routine)(void *);
    void *arg;
};

// The calling thread's alternate stack, released when the thread ends. A thread that has one
// already (a sanitizer's, say) keeps it.
class ThreadAltStack
{
public:
    ThreadAltStack()
    {
        stack_t current{};
        // SS_DISABLE in the returned flags means the thread has no alternate stack yet.
        if (::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
            return;
        m_memory = std::malloc(kAltStackSize);
        if (!m_memory)
            return;
        stack_t stack{};
        stack.ss_sp = m_memory;
        stack.ss_size = kAltStackSize;
        // After a refusal m_memory goes back to null, so the destructor does not switch off a
        // stack this object never set.
        if (::sigaltstack(&stack, nullptr) != 0) {
            std::free(m_memory);
            m_memory = nullptr;
        }
    }
    ~ThreadAltStack()
    {
        if (!m_memory)
            return;
        // Switched off before the memory is freed, or a signal arriving in between would run its
        // handler on freed memory.
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
        std::free(m_memory);
    }
    ThreadAltStack(const ThreadAltStack &) = delete;
    ThreadAltStack &operator=(const ThreadAltStack &) = delete;

private:
    void *m_memory = nullptr;
};

void *StartWithAltStack(void *data)
{
    // Copied out and freed first, since the routine may run as long as the process does or leave
    // through pthread_exit.
    const ThreadStart start = *static_cast<ThreadStart *>(data);
    delete static_cast<ThreadStart *>(data);
    // Built when control passes here, so before the routine runs, and destroyed at the thread's
    // exit.
    static thread_local ThreadAltStack altStack;
    static_cast<void>(&altStack);
    return start.routine(start.arg);
}

// Gives -1 for a signal outside kSignals. Chain uses the result as an index directly, which holds
// because OnFatalSignal is registered for the signals of kSignals only.
int IndexOf(int sig)
{
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (kSignals[i] == sig)
            return int(i);
    }
    return -1;
}

const char *SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

// Async-signal-safe output: fixed buffers and write(2).
class SafeWriter
{
public:
    // The descriptor is borrowed: whoever opened it closes it. With a negative one, Text writes
    // nothing.
    explicit SafeWriter(int fd) : m_fd(fd) {}

    SafeWriter &Text(const char *text)
    {
        if (m_fd >= 0 && text) {
            const std::size_t length = std::strlen(text);
            ssize_t done = 0;
            // write may take fewer bytes than asked for, so the loop goes on from what is done; an
            // error ends this text quietly.
            while (done < ssize_t(length)) {
                const ssize_t n = ::write(m_fd, text + done, length - std::size_t(done));
                if (n <= 0)
                    break;
                done += n;
            }
        }
        return *this;
    }
    SafeWriter &Dec(long long value)
    {
        char buffer[24];
        char *p = buffer + sizeof buffer;
        *--p = '\0';
        const bool negative = value < 0;
        // Negated as unsigned, because the magnitude of the smallest long long does not fit a long
        // long. Digits are then filled in from the buffer's end: -11 stores '1', '1', '-' and
        // reads "-11", and the do-while still gives "0" for zero.
        unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value)
                                        : static_cast<unsigned long long>(value);
        do {
            *--p = char('0' + v % 10);
            v /= 10;
        } while (v);
        if (negative)
            *--p = '-';
        return Text(p);
    }
    SafeWriter &Hex(unsigned long long value)
    {
        // Exactly the longest result: "0x", 16 digits and the terminator.
        char buffer[19];
        char *p = buffer + sizeof buffer;
        *--p = '\0';
        do {
            *--p = "0123456789abcdef"[value & 0xF];
            value >>= 4;
        } while (value);
        *--p = 'x';
        *--p = '0';
        return Text(p);
    }

private:
    int m_fd;
};

// Prints the registers saved in the signal context, which are those of the interrupted code and
// not the handler's own.
void WriteRegisters(SafeWriter &out, void *context)
{
    if (!context)
        return;
    const auto *uc = static_cast<const ucontext_t *>(context);
#if defined(__x86_64__)
    static const struct { const char *name; int reg; } regs[] = {
        {"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"rax", REG_RAX},
        {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},
        {"rdi", REG_RDI}, {"r8", REG_R8},   {"r9", REG_R9},   {"r10", REG_R10},
        {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14},
        {"r15", REG_R15}, {"eflags", REG_EFL}};
    out.Text("registers:\n");
    for (const auto &r : regs) {
        out.Text("  ").Text(r.name).Text(" = ")
            .Hex(static_cast<unsigned long long>(uc->uc_mcontext.gregs[r.reg])).Text("\n");
    }
#elif defined(__aarch64__)
    out.Text("registers:\n");
    out.Text("  pc = ").Hex(uc->uc_mcontext.pc).Text("\n");
    out.Text("  sp = ").Hex(uc->uc_mcontext.sp).Text("\n");
    for (int i = 0; i < 31; ++i)
        out.Text("  x").Dec(i).Text(" = ").Hex(uc->uc_mcontext.regs[i]).Text("\n");
#else
    (void)uc;
    out.Text("registers: not available on this platform\n");
#endif
}

void WriteDump(int sig, siginfo_t *info, void *context)
{
    // O_TRUNC lets a new dump replace the last one. If the file cannot be opened, the handler
    // still goes on to the log line and the chaining.
    const int fd = ::open(g_dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    SafeWriter out(fd);
    out.Text("Client.dmp\n");
    out.Text("signal: ").Dec(sig).Text(" (").Text(SignalName(sig)).Text(")\n");
    if (info) {
        out.Text("code: ").Dec(info->si_code).Text("\n");
        out.Text("address: ").Hex(reinterpret_cast<unsigned long long>(info->si_addr)).Text("\n");
    }
    out.Text("pid: ").Dec(::getpid()).Text("\n");
    WriteRegisters(out, context);
    out.Text("backtrace:\n");
    void *frames[kMaxFrames];
    // backtrace_symbols_fd writes straight to the descriptor, where backtrace_symbols would call
    // malloc. SafeWriter keeps nothing buffered, so both outputs stay in order.
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    // A dump that lacks this line was cut short.
    out.Text("end of dump\n");
    ::close(fd);
}

// The civil date of a day count since 1970-01-01 (proleptic Gregorian), without the C library.
void CivilFromDays(long long days, long long &year, unsigned &month, unsigned &day)
{
    // Moves day 0 to 0000-03-01, so that a leap day is the last day of its counted year. For 19782
    // the sum is 739250: era 5, dayOfEra 8765, yearOfEra 23, dayOfYear 365, mp 11, which gives
    // 2024-02-29.
    days += 719468;
    // An era is 400 years, or 146097 days. The subtraction makes the division round down for
    // negative counts: -1 gives era -1 and dayOfEra 146096.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = unsigned(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months are counted from March as 0, so 10 and 11 are January and February, which belong to
    // the next civil year; hence the 1 added below.
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = (long long)yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

void WriteTwoDigits(SafeWriter &out, unsigned value)
{
    const char text[3] = {char('0' + value / 10 % 10), char('0' + value % 10), 0};
    out.Text(text);
}

// The fatal line in the log's own form ("date [FATAL] [file:line] <text>"), appended with
// write(2): the logger takes locks the crashed thread may hold, and allocates.
void WriteFatalLogLine(int sig)
{
    if (g_logPath[0] == 0)
        return;
    // Without O_CREAT a log that does not exist is not made, and O_APPEND puts each write after
    // whatever the logger has written.
    const int fd = ::open(g_logPath, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Uses the offset saved by SetLogFile, since localtime_r is not async-signal-safe.
    const long long local = (long long)now.tv_sec + g_utcOffset;
    long long days = local / 86400;
    long long seconds = local % 86400;
    // Division truncates toward zero, so a negative time needs moving to the day before: -1
    // becomes day -1, second 86399.
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    long long year = 0;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(days, year, month, day);
    SafeWriter out(fd);
    out.Dec(year).Text("-");
    WriteTwoDigits(out, month);
    out.Text("-");
    WriteTwoDigits(out, day);
    out.Text(" ");
    WriteTwoDigits(out, unsigned(seconds / 3600));
    out.Text(":");
    WriteTwoDigits(out, unsigned(seconds / 60 % 60));
    out.Text(":");
    WriteTwoDigits(out, unsigned(seconds % 60));
    const unsigned millis = unsigned(now.tv_nsec / 1000000);
    const char milliText[5] = {',', char('0' + millis / 100), char('0' + millis / 10 % 10),
                               char('0' + millis % 10), 0};
    out.Text(milliText);
    // The signal number is printed in hexadecimal: 11 appears as 0xb.
    out.Text(" [FATAL] [CrashHandler.cpp:").Dec(__LINE__)
        .Text("] <进程退出产生dump文件 ExceptionCode ").Hex((unsigned long long)sig).Text(">\n");
    ::close(fd);
}

// Gives the signal to what was there before this handler.
void Chain(int sig, siginfo_t *info, void *context)
{
    const int index = IndexOf(sig);
    // Put back before it is called, so that a previous handler that raises the signal again does
    // not land in OnFatalSignal.
    struct sigaction previous = g_previous[index];
    ::sigaction(sig, &previous, nullptr);
    // sa_handler and sa_sigaction may share storage; SA_SIGINFO tells which of them is valid.
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(sig, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(sig);
        return;
    }
    // Default action: a fatal signal must not be ignored, or a fault would repeat for ever.
    ::signal(sig, SIG_DFL);
    ::raise(sig); // pending until this handler returns (or the instruction faults again)
}

void OnFatalSignal(int sig, siginfo_t *info, void *context)
{
    // Another signal of the set can interrupt the handler, because sa_mask is empty and only the
    // signal being handled is blocked: a SIGBUS during the dump for a SIGSEGV comes here. So does
    // a fault on a second thread.
    if (g_handling) {
        // A fault while handling one: no second dump.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    // Stays set after Chain returns, so a later fatal signal does not overwrite the first dump;
    // Install clears it.
    g_handling = 1;

    WriteDump(sig, info, context);

    SafeWriter err(STDERR_FILENO);
    err.Text("Fatal signal ").Dec(sig).Text(" (").Text(SignalName(sig))
        .Text("), dump written to ").Text(g_dumpPath).Text("\n");

    WriteFatalLogLine(sig);

    // Last, because the previous handler or the default action may end the process.
    Chain(sig, info, context);
}

} // namespace

bool CrashHandler::Install(const QString &dataDir)
{
    if (dataDir.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(dataDir + QStringLiteral("Client.dmp"));
    // The longest path is 4095 bytes, which leaves room for the terminator. Checked before
    // Uninstall, so a refused path leaves an earlier installation working.
    if (std::size_t(path.size()) >= sizeof g_dumpPath)
        return false;
    // Otherwise g_previous would record OnFatalSignal itself, and Chain would call it again.
    if (g_installed)
        Uninstall();
    std::memcpy(g_dumpPath, path.constData(), std::size_t(path.size()) + 1);

    // The first backtrace() loads the unwinder, which allocates: do it now, not in the handler.
    void *frames[4];
    ::backtrace(frames, 4);

    // An alternate stack, so that a stack overflow can still be reported.
    stack_t stack{};
    // Static memory, as the kernel goes on using it after Install returns. It serves the calling
    // thread only.
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action{};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (::sigaction(kSignals[i], &action, &g_previous[i]) != 0) {
            // All or nothing: a failure at slot 2 puts slots 0 and 1 back.
            for (std::size_t j = 0; j < i; ++j)
                ::sigaction(kSignals[j], &g_previous[j], nullptr);
            return false;
        }
    }
    g_handling = 0;
    g_installed = true;
    g_guardThreads = true;
    return true;
}

void CrashHandler::GuardThreads()
{
    // Independent of g_installed, so threads made before Install already have their stack when the
    // handlers arrive. Uninstall clears it.
    g_guardThreads = true;
}

void CrashHandler::SetLogFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // A path that is empty or too long turns the fatal line off instead of being cut.
    if (name.isEmpty() || std::size_t(name.size()) >= sizeof g_logPath) {
        g_logPath[0] = 0;
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Seconds east of UTC, 28800 for UTC+8. If the conversion fails, the earlier offset stays.
    if (::localtime_r(&now, &local))
        g_utcOffset = local.tm_gmtoff;
    std::memcpy(g_logPath, name.constData(), std::size_t(name.size()) + 1);
}

void CrashHandler::Uninstall()
{
    if (!g_installed)
        return;
    // Alternate stacks stay registered: g_altStack is static, and a thread's own lasts until the
    // thread ends.
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed = false;
    g_guardThreads = false;
}

bool CrashHandler::IsInstalled()
{
    return g_installed;
}

QString CrashHandler::DumpPath()
{
    // g_dumpPath keeps its text after Uninstall, so the flag decides whether it counts.
    return g_installed ? QFile::decodeName(g_dumpPath) : QString();
}

// Comes before the C library's definition for every caller; threads made while the handler is
// installed start behind their own alternate signal stack.
extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attr,
                              void *(*routine)(void *), void *arg)
{
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    // RTLD_NEXT finds the definition after this one in the search order; a plain call would come
    // back here.
    static const Create next = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    if (!next)
        return EAGAIN;
    if (!g_guardThreads.load())
        return next(thread, attr, routine, arg);
    auto *start = new (std::nothrow) ThreadStart{routine, arg};
    // Out of memory, the thread still starts, only without an alternate stack from here.
    if (!start)
        return next(thread, attr, routine, arg);
    // On success the new thread may already have deleted start, so it is not touched again; on
    // failure StartWithAltStack never ran, and it is freed here.
    const int result = next(thread, attr, StartWithAltStack, start);
    if (result != 0)
        delete start;
    return result;
}
