/*
 * Holds an exclusive SQLite transaction on a database file on a thread of its own until Release.
 * The constructor returns only once the thread has taken the lock or failed, so Locked() is
 * settled by then. The destructor releases and joins.
 */
#include "WriteLockHolder.h"

#include <QFile>

#include <sqlite3.h>

#include <chrono>

TWriteLockHolder::TWriteLockHolder(const QString &APath)
{
    FThread = std::thread([this, path = QFile::encodeName(APath)] {
        sqlite3 *db = nullptr;
        // BEGIN EXCLUSIVE takes the write lock at once rather than at a first write. After a
        // failed open or begin FState is -1, yet the thread still waits for Release.
        const bool locked = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                            sqlite3_exec(db, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) == SQLITE_OK;
        FState = locked ? 1 : -1;
        // A safety net against a close that never returns, not a measurement.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!FRelease && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // True only when the deadline ended the wait.
        FReleasedUnasked = !FRelease;
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    while (FState == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TWriteLockHolder::~TWriteLockHolder()
{
    Release();
}

void TWriteLockHolder::Release()
{
    FRelease = true;
    if (FThread.joinable())
        FThread.join();
}
