#pragma once

#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "LiteAccess.h"

// Read-only connections to one catalog, one per statement slot, that run a
// batch of statements at once on worker threads. Each slot keeps its own
// connection (opened at its first use with the same URI parameters as the
// catalog's main connection) until Close, and its query with the rows of the
// last statement it ran. One batch at a time; the owner starts, waits or
// interrupts it from its own thread.
class TLrStatementPool
{
public:
    // Runs one statement on the slot's connection into the slot's query.
    using TStatement = std::function<void(TLiteConnection &, TLiteQuery &)>;

    TLrStatementPool() = default;
    ~TLrStatementPool();
    TLrStatementPool(const TLrStatementPool &) = delete;
    TLrStatementPool &operator=(const TLrStatementPool &) = delete;

    // Interrupts and waits for a running batch, closes every connection and
    // points the pool at a catalog (an empty name leaves it closed).
    void Open(const QString &ADatabase, const QString &AUriParameters);
    void Close();

    // Starts one worker per statement; statement i runs in slot i. An empty
    // statement leaves its slot's rows as they are. ADone, when given, runs on
    // the worker that finishes last, after every slot holds its outcome.
    // Waits for a batch that still runs first.
    void Start(std::vector<TStatement> AStatements, std::function<void()> ADone = {});
    // Blocks until the running batch (if any) has finished and joins its workers.
    void Wait();
    // Makes the statements of the running batch stop soon with an error; a
    // statement waiting for another program's lock stops waiting at once.
    void Interrupt();
    bool Running() const;
    // False: Start runs the statements one after another on the calling
    // thread, each still on its slot's connection (to compare the two ways).
    void SetAtOnce(bool AValue) { FAtOnce = AValue; }
    // How long a statement waits for another program's lock (see TLiteConnection).
    void SetBusyTimeout(int AMilliseconds);

    int SlotCount() const { return static_cast<int>(FSlots.size()); }
    // The query of slot AIndex: its rows stay there until that slot runs again.
    TLiteQuery &Query(int AIndex) { return FSlots.at(static_cast<std::size_t>(AIndex))->Query; }
    // The error of slot AIndex in the last batch; null when it succeeded.
    std::exception_ptr Error(int AIndex) const { return FSlots.at(static_cast<std::size_t>(AIndex))->Error; }
    // Open connections (for tests: they must all be gone after Close).
    int ConnectionCount() const;

private:
    struct TSlot {
        TLiteConnection Connection;
        TLiteQuery Query;
        std::exception_ptr Error;
        // The connection's handle once a worker has connected it, for Interrupt.
        std::atomic<sqlite3 *> Published{nullptr};
    };

    void EnsureSlots(std::size_t ACount);

    QString FDatabase;
    QString FUriParameters;
    std::vector<std::unique_ptr<TSlot>> FSlots;
    std::vector<std::thread> FWorkers;
    std::atomic<int> FPending{0};
    std::atomic<bool> FCancelled{false};
    bool FAtOnce = true;
    int FBusyTimeout = TLiteConnection::BusyTimeoutMs;
    // Guards the handles that Interrupt reads while workers connect.
    mutable std::mutex FHandleLock;
};
