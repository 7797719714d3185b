#pragma once

// Another program's write lock on a catalog: the statements of a refresh wait
// for it (as long as the catalog's busy timeout lets them), so a test can hold
// a refresh running for as long as it needs.

#include <QString>

#include <atomic>
#include <thread>

// Long enough that only a cancel, a close or a release ends a wait for the
// lock within a test.
constexpr int kWaitForever = 60 * 60 * 1000;

// The lock, taken on a thread of its own and held until Release.
class TWriteLockHolder
{
public:
    explicit TWriteLockHolder(const QString &APath);
    ~TWriteLockHolder();
    TWriteLockHolder(const TWriteLockHolder &) = delete;
    TWriteLockHolder &operator=(const TWriteLockHolder &) = delete;

    bool Locked() const { return FState == 1; }
    void Release();
    // True when the lock went without Release, because nothing called it in time.
    bool ReleasedUnasked() const { return FReleasedUnasked; }

private:
    std::atomic<int> FState{0};
    std::atomic<bool> FRelease{false};
    std::atomic<bool> FReleasedUnasked{false};
    std::thread FThread;
};
