// Settings of the sanitizers for every test process, and its leak check.
//
// The settings are built in rather than passed in the environment, so a case
// started by hand checks what CTest checks. The environment still overrides
// them (a helper process started with detect_leaks=0 keeps that).
//
// LeakSanitizer's check at exit suspends every thread with a tracer; that
// tracer has crashed now and then ("Tracer caught signal 11", "LeakSanitizer
// has encountered a fatal error") after every case had passed, which failed
// the run for a fault of the tool's own. The check is therefore made in a
// forked copy of the finished process, and a copy whose tracer fails is told
// apart from one that found leaks and is made again. The process's own check
// at exit is then turned off. A copy sees the stacks of no other thread, so
// while another thread still runs the ordinary check at exit is kept.
#include "Sanitizers.h"

#include <cerrno>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <QDir>
#include <QThread>
#include <QThreadPool>

#include <sanitizer/lsan_interface.h>

#include <sys/wait.h>
#include <unistd.h>

// intercept_tls_get_addr=0: with libcurl's libraries loaded beside Qt's
// plugins, the tracer read a stale dynamic-TLS range of glibc's and crashed.
// No strict_string_checks: it takes libxkbcommon's bounded strndup of an
// unterminated buffer for an overflow.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0";
}

extern "C" const char *__lsan_default_options()
{
    return "print_suppressions=0";
}

// Allocations that system libraries keep for the life of the process.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libfreetype\n"
           "leak:libglib-2.0\n"
           "leak:libgobject-2.0\n"
           "leak:libdbus-1\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libEGL\n"
           "leak:libGLX\n";
}

extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

namespace {

bool CheckedInACopy = false;

constexpr int kLeaksFound = 23;
constexpr int kAttempts = 3;

int RunningThreads()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Idle pool threads end when asked (the global pool is gone with the
// application); a thread that is just ending is given a moment to be gone.
bool OnlyThisThreadRuns()
{
    if (QThreadPool *pool = QThreadPool::globalInstance())
        pool->waitForDone();
    for (int wait = 0; wait < 100 && RunningThreads() > 1; ++wait)
        QThread::msleep(20);
    return RunningThreads() == 1;
}

} // namespace

extern "C" int __lsan_is_turned_off()
{
    return CheckedInACopy ? 1 : 0;
}

int CheckLeaksAtExit(int AResult)
{
    if (!OnlyThisThreadRuns())
        return AResult;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child < 0)
            return AResult; // no copy: the check at exit runs as before
        if (child == 0)
            ::_exit(__lsan_do_recoverable_leak_check() ? kLeaksFound : 0);
        int status = 0;
        pid_t waited;
        do
            waited = ::waitpid(child, &status, 0);
        while (waited < 0 && errno == EINTR);
        if (waited < 0)
            status = -1; // told as a failed attempt below
        CheckedInACopy = true;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return AResult;
        if (WIFEXITED(status) && WEXITSTATUS(status) == kLeaksFound)
            return AResult != 0 ? AResult : 1;
        std::fprintf(stderr, "The leak check's own tracer failed (attempt %d of %d, status 0x%x)%s\n", attempt,
                     kAttempts, status, attempt < kAttempts ? "; checking again" : "");
    }
    return AResult != 0 ? AResult : 1;
}

#else

int CheckLeaksAtExit(int AResult)
{
    return AResult;
}

#endif
