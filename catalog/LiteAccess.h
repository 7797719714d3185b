#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

struct sqlite3;

// An error of the SQLite layer, carrying SQLite's own message (or ours for misuse).
// The message holds no NUL (a quoted value's NUL is shown as U+FFFD), so what()
// and Message() read whole and alike.
class ELiteError : public std::runtime_error
{
public:
    explicit ELiteError(const QString &AMessage, int ACode = 1);

    const QString &Message() const { return FMessage; }
    // SQLite's (extended) result code; 1 (SQLITE_ERROR) for errors of this layer.
    int Code() const { return FCode; }

private:
    QString FMessage;
    int FCode;
};

// A strictly read-only connection to one SQLite database file. It never creates the
// file and never opens it for writing; the caller may add URI parameters (for example
// "immutable=1") that decide how SQLite treats the side files.
class TLiteConnection
{
public:
    TLiteConnection();
    ~TLiteConnection();
    TLiteConnection(const TLiteConnection &) = delete;
    TLiteConnection &operator=(const TLiteConnection &) = delete;

    // Path of the database file (a plain file path, not a URI).
    const QString &Database() const { return FDatabase; }
    void SetDatabase(const QString &AValue) { FDatabase = AValue; }

    // Query part of the "file:" URI, without the leading '?'. Default "mode=ro".
    // It is written into the URI as given, so it must come from the program itself.
    const QString &UriParameters() const { return FUriParameters; }
    void SetUriParameters(const QString &AValue) { FUriParameters = AValue; }

    // How long a statement waits for another program's lock before it fails
    // with SQLITE_BUSY, by default. A new value counts from the next look at
    // the lock, also for a wait that runs.
    static constexpr int BusyTimeoutMs = 3000;
    int BusyTimeout() const { return FBusyTimeout; }
    void SetBusyTimeout(int AMilliseconds) { FBusyTimeout = AMilliseconds; }
    // Once |AFlag| is set, a wait for another program's lock ends at once and
    // its statement fails with SQLITE_BUSY. The flag belongs to the caller and
    // must outlive the connection; set before Connect.
    void SetCancelFlag(const std::atomic<bool> *AFlag) { FCancelFlag = AFlag; }

    // Opens Database() read-only; throws ELiteError when SQLite refuses the file or
    // cannot read its schema. Closes an open connection first.
    void Connect();
    bool Connected() const { return FHandle != nullptr; }
    // Safe to call when not connected. Queries on this connection must be closed first.
    void Close();

    // How many waits for another program's lock have begun, on every
    // connection of the process: how often the catalog was tried and found
    // locked, for tests and tools.
    static quint64 LockWaitCount();

    // The raw handle for read-only use by tools and tests; nullptr when not connected.
    sqlite3 *Handle() const { return FHandle; }

    // Sets SQLite up as every connection of the program wants it; only the
    // first call before anything else starts SQLite takes effect. Connect calls
    // it; a program that touches SQLite otherwise first calls it at its start.
    static void ConfigureSqlite();

    // The "file:" URI that Connect opens for a path and parameter string.
    static QByteArray FileUri(const QString &APath, const QString &AUriParameters);

private:
    // SQLite's busy handler: sleeps in short steps until the lock is free,
    // the time is up or the cancel flag is set.
    static int WaitForLock(void *AConnection, int ACount);

    QString FDatabase;
    QString FUriParameters = QStringLiteral("mode=ro");
    sqlite3 *FHandle = nullptr;
    std::atomic<int> FBusyTimeout{BusyTimeoutMs};
    const std::atomic<bool> *FCancelFlag = nullptr;
    // When the current wait for a lock began (the connection's own thread only).
    std::chrono::steady_clock::time_point FBusySince;
};

class TLiteQuery;

// One column of a TLiteQuery, read from the query's current row.
class TLiteField
{
public:
    const QString &FieldName() const { return FName; }

    bool IsNull() const;
    // NULL gives ""; INTEGER its decimal text; REAL the shortest text that reads back to
    // the same double, without ".0" for whole numbers; TEXT as stored; BLOB as UTF-8.
    QString AsString() const;
    // NULL gives 0; INTEGER must fit 32 bits; REAL is rounded to the nearest integer
    // (halves to even); TEXT must hold a decimal integer. Anything else throws ELiteError.
    int AsInteger() const;
    // NULL gives 0; INTEGER and REAL as stored; TEXT must hold a number (C-locale
    // notation, blanks around it allowed). Anything else throws ELiteError.
    double AsFloat() const;

private:
    friend class TLiteQuery;
    TLiteField(const TLiteQuery *AQuery, int AIndex, const QString &AName)
        : FQuery(AQuery), FIndex(AIndex), FName(AName)
    {
    }

    const TLiteQuery *FQuery;
    int FIndex;
    QString FName;
};

// A SELECT statement on a TLiteConnection. Open fetches the whole result, so
// RecordCount is exact; the rows are then walked with First/Next/Eof.
class TLiteQuery
{
public:
    TLiteQuery() = default;
    TLiteQuery(const TLiteQuery &) = delete;
    TLiteQuery &operator=(const TLiteQuery &) = delete;

    TLiteConnection *Connection() const { return FConnection; }
    // Closes the query first.
    void SetConnection(TLiteConnection *AValue);

    const QString &SQL() const { return FSQL; }
    // Replaces the statement text; closes the query first.
    void SetSQL(const QString &AValue);

    // Runs the statement and fetches every row; positions on the first row. Throws
    // ELiteError when SQLite rejects or fails the statement, when the text holds more
    // than one statement, or when the statement could write; the query then stays closed.
    void Open();
    bool Active() const { return FActive; }
    void Close();

    int RecordCount() const;
    void First();
    void Next();
    bool Eof() const;

    int FieldCount() const;
    // Throws ELiteError for an index out of range or a name no column has (names are
    // compared without regard to case, first match wins).
    const TLiteField &Fields(int AIndex) const;
    const TLiteField &FieldByName(const QString &AName) const;

private:
    friend class TLiteField;
    using TValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

    const TValue &CurrentValue(int AIndex) const;
    void CheckActive() const;

    TLiteConnection *FConnection = nullptr;
    QString FSQL;
    bool FActive = false;
    bool FEof = true;
    std::size_t FRecNo = 0;
    std::vector<std::unique_ptr<TLiteField>> FFields;
    std::vector<std::vector<TValue>> FRows;
};
