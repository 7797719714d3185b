/*
 * Runs a batch of catalog statements at once, one slot per statement, each slot owning a
 * connection that is connected on first use and the query that keeps its rows. Start grows the
 * slots, launches one worker per non-empty statement (or runs them inline) and counts them down in
 * FPending so the last finisher calls the done callback. Interrupt and Close reach running work
 * through the shared FCancelled flag and through the handles workers publish under FHandleLock.
 * Wait must join the workers before slots are reused or destroyed.
 */
#include "TSR.StatementPool.h"

#include <sqlite3.h>

namespace {

// Virtual-machine steps between two looks at the cancel flag: often enough
// to stop within milliseconds, rare enough to cost nothing measurable.
constexpr int kProgressSteps = 10000;

// A nonzero return makes SQLite abort the running statement with SQLITE_INTERRUPT, so a set flag
// stops it within kProgressSteps steps.
int CancelledHandler(void *ACancelled)
{
    return static_cast<std::atomic<bool> *>(ACancelled)->load(std::memory_order_relaxed) ? 1 : 0;
}

} // namespace

TLrStatementPool::~TLrStatementPool()
{
    Close();
}

void TLrStatementPool::Open(const QString &ADatabase, const QString &AUriParameters)
{
    // Close clears the slots, so EnsureSlots later builds new ones with the new name and
    // parameters.
    Close();
    FDatabase = ADatabase;
    FUriParameters = AUriParameters;
}

void TLrStatementPool::Close()
{
    Interrupt();
    Wait();
    {
        // Handles are unpublished under the lock before the connections close, so Interrupt never
        // reaches a handle being closed.
        const std::lock_guard<std::mutex> lock(FHandleLock);
        for (auto &slot : FSlots)
            slot->Published = nullptr;
    }
    for (auto &slot : FSlots) {
        slot->Query.Close();
        slot->Connection.Close();
    }
    FSlots.clear();
    FDatabase.clear();
    FUriParameters.clear();
}

// Only grows: a batch of 3 after one of 5 keeps all 5 slots and their rows.
void TLrStatementPool::EnsureSlots(std::size_t ACount)
{
    while (FSlots.size() < ACount) {
        auto slot = std::make_unique<TSlot>();
        slot->Connection.SetDatabase(FDatabase);
        slot->Connection.SetUriParameters(FUriParameters);
        slot->Connection.SetBusyTimeout(FBusyTimeout);
        slot->Connection.SetCancelFlag(&FCancelled);
        slot->Query.SetConnection(&slot->Connection);
        FSlots.push_back(std::move(slot));
    }
}

void TLrStatementPool::Start(std::vector<TStatement> AStatements, std::function<void()> ADone)
{
    Wait();
    EnsureSlots(AStatements.size());
    // Cleared even for an empty batch, so a cancel of the previous batch never stops this one.
    FCancelled = false;
    int count = 0;
    for (const auto &statement : AStatements)
        count += statement ? 1 : 0;
    // With no worker to call ADone, it runs here on the calling thread.
    if (count == 0) {
        if (ADone)
            ADone();
        return;
    }
    // Set before any worker starts, so an early finisher cannot bring it to zero while others are
    // still launched.
    FPending = count;
    auto done = std::make_shared<std::function<void()>>(std::move(ADone));
    for (std::size_t i = 0; i < AStatements.size(); ++i) {
        if (!AStatements[i])
            continue;
        // Slot i runs statement i; an empty statement leaves slot i's rows and its earlier Error
        // as they are.
        TSlot *slot = FSlots[i].get();
        slot->Error = nullptr;
        auto work = [this, slot, done, statement = std::move(AStatements[i])] {
            try {
                if (!slot->Connection.Connected()) {
                    slot->Connection.Connect();
                    // sqlite3_interrupt misses a statement that starts just
                    // after it; the progress handler sees every cancel.
                    sqlite3_progress_handler(slot->Connection.Handle(), kProgressSteps, &CancelledHandler,
                                             &FCancelled);
                    // Published only after the progress handler is set; from here Interrupt
                    // reaches this connection.
                    const std::lock_guard<std::mutex> lock(FHandleLock);
                    slot->Published = slot->Connection.Handle();
                }
                if (FCancelled)
                    throw ELiteError(QStringLiteral("interrupted"), SQLITE_INTERRUPT);
                statement(slot->Connection, slot->Query);
            } catch (...) {
                // The exception is kept for Error(i) instead of leaving the thread.
                slot->Query.Close();
                slot->Error = std::current_exception();
            }
            // The last worker hands over; nothing of this object is touched after it.
            if (--FPending == 0 && *done)
                (*done)();
        };
        if (FAtOnce)
            FWorkers.emplace_back(std::move(work));
        else
            work();
    }
}

void TLrStatementPool::Wait()
{
    for (auto &worker : FWorkers)
        worker.join();
    FWorkers.clear();
}

void TLrStatementPool::Interrupt()
{
    // The flag goes first, so a statement starting after sqlite3_interrupt is still stopped by the
    // check or the handler.
    FCancelled = true;
    const std::lock_guard<std::mutex> lock(FHandleLock);
    for (auto &slot : FSlots)
        if (slot->Published != nullptr)
            sqlite3_interrupt(slot->Published.load());
}

void TLrStatementPool::SetBusyTimeout(int AMilliseconds)
{
    FBusyTimeout = AMilliseconds;
    for (auto &slot : FSlots)
        slot->Connection.SetBusyTimeout(AMilliseconds);
}

bool TLrStatementPool::Running() const
{
    return FPending > 0;
}

int TLrStatementPool::ConnectionCount() const
{
    int count = 0;
    for (const auto &slot : FSlots)
        count += slot->Connection.Connected() ? 1 : 0;
    return count;
}
