#pragma once

#include <csignal>
#include <sys/resource.h>

// Makes every write past ALimit bytes of a file fail, as a full disk would,
// for as long as the object lives. SIGXFSZ is ignored meanwhile, so the write
// returns an error (a short count, then EFBIG) in place of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t ALimit)
    {
        FActive = getrlimit(RLIMIT_FSIZE, &FSaved) == 0;
        if (!FActive)
            return;
        FPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = FSaved;
        limited.rlim_cur = ALimit;
        FActive = setrlimit(RLIMIT_FSIZE, &limited) == 0;
        if (!FActive)
            std::signal(SIGXFSZ, FPreviousHandler);
    }
    ~FileSizeLimit()
    {
        if (!FActive)
            return;
        setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FPreviousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // False when the limit could not be set: the test proves nothing then.
    bool Active() const { return FActive; }

private:
    rlimit FSaved{};
    void (*FPreviousHandler)(int) = SIG_DFL;
    bool FActive = false;
};
