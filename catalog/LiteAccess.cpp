#include "LiteAccess.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace {

QString SqliteMessage(sqlite3 *ADb, int ACode)
{
    if (ADb != nullptr)
        return QString::fromUtf8(sqlite3_errmsg(ADb));
    return QString::fromUtf8(sqlite3_errstr(ACode));
}

// Shortest text that reads back to the same double: plain decimals for ordinary
// magnitudes (3.0 gives "3", 0.1 gives "0.1"), exponent form only for very large or
// very small values, so that no whole number carries a trailing ".0".
QString DoubleText(double AValue)
{
    if (std::isnan(AValue))
        return QStringLiteral("NaN");
    if (std::isinf(AValue))
        return AValue > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");

    char buf[128];
    auto sci = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::scientific);
    // The exponent is read within the text to_chars wrote: the buffer holds no
    // terminating NUL, and whatever stood after it must not become digits.
    int exponent = 0;
    for (const char *p = buf; p != sci.ptr; ++p) {
        if (*p == 'e') {
            const char *digits = p + 1 != sci.ptr && p[1] == '+' ? p + 2 : p + 1;
            std::from_chars(digits, sci.ptr, exponent);
            break;
        }
    }
    if (exponent >= -7 && exponent < 21) {
        auto fixed = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::fixed);
        return QString::fromLatin1(buf, fixed.ptr - buf);
    }
    return QString::fromLatin1(buf, sci.ptr - buf);
}

// One sleep of a wait for another program's lock: short enough that a
// cancel ends the wait at once for the user, long enough to cost no CPU.
constexpr std::chrono::milliseconds kLockWaitStep(5);

std::atomic<quint64> gLockWaits{0};

} // namespace

// ---------------------------------------------------------------------------
// ELiteError

namespace {

// A message may quote a value of the catalog, and a TEXT or BLOB value may
// hold NUL: what() ends at the first one, and a message box would show the
// text up to it. NUL becomes U+FFFD, as the bytes of a BLOB that are no UTF-8
// already do, so that both forms of the message read whole and alike.
QString ErrorMessageText(const QString &AMessage)
{
    QString text = AMessage;
    text.replace(QChar(u'\0'), QChar(QChar::ReplacementCharacter));
    return text;
}

} // namespace

ELiteError::ELiteError(const QString &AMessage, int ACode)
    : std::runtime_error(ErrorMessageText(AMessage).toStdString()), FMessage(ErrorMessageText(AMessage)), FCode(ACode)
{
}

// ---------------------------------------------------------------------------
// TLiteConnection

TLiteConnection::TLiteConnection() = default;

TLiteConnection::~TLiteConnection()
{
    Close();
}

void TLiteConnection::ConfigureSqlite()
{
    // SQLite's memory statistics take one global lock on every allocation,
    // which serialises statements that run at once on their own connections
    // (a scan that formats a value per row ran twice as long). They can only be
    // turned off before SQLite starts; a later call changes nothing.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

QByteArray TLiteConnection::FileUri(const QString &APath, const QString &AUriParameters)
{
    // An absolute path keeps "//name" from being read as an authority, and every byte
    // outside the unreserved set is escaped, so '%', '?', '#', blanks and non-ASCII
    // letters stay part of the file name.
    const QByteArray path = QFile::encodeName(QFileInfo(APath).absoluteFilePath());
    static const char hex[] = "0123456789ABCDEF";
    QByteArray uri("file://");
    uri.reserve(uri.size() + path.size() * 3 + AUriParameters.size() + 1);
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri.append(ch);
        } else {
            uri.append('%');
            uri.append(hex[c >> 4]);
            uri.append(hex[c & 0x0F]);
        }
    }
    if (!AUriParameters.isEmpty()) {
        uri.append('?');
        uri.append(AUriParameters.toUtf8());
    }
    return uri;
}

void TLiteConnection::Connect()
{
    Close();
    if (FDatabase.isEmpty())
        throw ELiteError(QStringLiteral("No database file name is set"));

    ConfigureSqlite();
    const QByteArray uri = FileUri(FDatabase, FUriParameters);
    sqlite3 *db = nullptr;
    // Never SQLITE_OPEN_CREATE and never read-write: a missing file stays missing.
    const int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = SqliteMessage(db, rc);
        const int code = db != nullptr ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        throw ELiteError(message, code);
    }
    sqlite3_extended_result_codes(db, 1);
    // A catalog that another program holds a lock on for a moment is waited
    // for; one held longer is refused with SQLITE_BUSY. SQLite's own timed
    // wait would not see a cancel (sqlite3_interrupt neither ends it).
    sqlite3_busy_handler(db, &TLiteConnection::WaitForLock, this);
    // The catalog statements write some text literals in double quotes; keep SQLite's
    // reading of an unknown double-quoted token as a string, whatever the build default.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 1, nullptr);

    // SQLite opens lazily; reading the schema now makes a damaged file, a file that is
    // no database or a locked one fail here rather than at the first statement.
    char *error = nullptr;
    const int schemaRc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &error);
    if (schemaRc != SQLITE_OK) {
        const QString message = error != nullptr ? QString::fromUtf8(error) : SqliteMessage(db, schemaRc);
        const int code = sqlite3_extended_errcode(db);
        sqlite3_free(error);
        sqlite3_close_v2(db);
        throw ELiteError(message, code);
    }
    FHandle = db;
}

int TLiteConnection::WaitForLock(void *AConnection, int ACount)
{
    auto *self = static_cast<TLiteConnection *>(AConnection);
    const auto cancelled = [self] {
        return self->FCancelFlag != nullptr && self->FCancelFlag->load(std::memory_order_relaxed);
    };
    const auto now = std::chrono::steady_clock::now();
    if (ACount == 0) {
        self->FBusySince = now;
        gLockWaits.fetch_add(1, std::memory_order_relaxed);
    }
    const auto waited = now - self->FBusySince;
    const std::chrono::milliseconds limit(self->FBusyTimeout.load(std::memory_order_relaxed));
    if (cancelled() || waited >= limit)
        return 0;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kLockWaitStep, limit - waited));
    return cancelled() ? 0 : 1;
}

quint64 TLiteConnection::LockWaitCount()
{
    return gLockWaits.load(std::memory_order_relaxed);
}

void TLiteConnection::Close()
{
    if (FHandle != nullptr) {
        sqlite3_close_v2(FHandle);
        FHandle = nullptr;
    }
}

// ---------------------------------------------------------------------------
// TLiteField

bool TLiteField::IsNull() const
{
    return std::holds_alternative<std::monostate>(FQuery->CurrentValue(FIndex));
}

QString TLiteField::AsString() const
{
    const auto &value = FQuery->CurrentValue(FIndex);
    if (const auto *i = std::get_if<qint64>(&value))
        return QString::number(*i);
    if (const auto *d = std::get_if<double>(&value))
        return DoubleText(*d);
    if (const auto *s = std::get_if<QString>(&value))
        return *s;
    if (const auto *b = std::get_if<QByteArray>(&value))
        return QString::fromUtf8(*b);
    return QString();
}

int TLiteField::AsInteger() const
{
    const auto &value = FQuery->CurrentValue(FIndex);
    if (std::holds_alternative<std::monostate>(value))
        return 0;
    if (const auto *i = std::get_if<qint64>(&value)) {
        if (*i < INT_MIN || *i > INT_MAX)
            throw ELiteError(QStringLiteral("%1 is not a valid 32-bit integer value").arg(*i));
        return static_cast<int>(*i);
    }
    if (const auto *d = std::get_if<double>(&value)) {
        const double r = std::nearbyint(*d);
        if (!std::isfinite(r) || r < INT_MIN || r > INT_MAX)
            throw ELiteError(QStringLiteral("%1 is not a valid 32-bit integer value").arg(DoubleText(*d)));
        return static_cast<int>(r);
    }
    const QString text = AsString();
    bool ok = false;
    const int result = text.trimmed().toInt(&ok);
    if (!ok)
        throw ELiteError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return result;
}

double TLiteField::AsFloat() const
{
    const auto &value = FQuery->CurrentValue(FIndex);
    if (std::holds_alternative<std::monostate>(value))
        return 0.0;
    if (const auto *i = std::get_if<qint64>(&value))
        return static_cast<double>(*i);
    if (const auto *d = std::get_if<double>(&value))
        return *d;
    const QString text = AsString();
    bool ok = false;
    const double result = text.trimmed().toDouble(&ok);
    if (!ok)
        throw ELiteError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return result;
}

// ---------------------------------------------------------------------------
// TLiteQuery

void TLiteQuery::SetConnection(TLiteConnection *AValue)
{
    Close();
    FConnection = AValue;
}

void TLiteQuery::SetSQL(const QString &AValue)
{
    Close();
    FSQL = AValue;
}

void TLiteQuery::Open()
{
    Close();
    if (FConnection == nullptr || !FConnection->Connected())
        throw ELiteError(QStringLiteral("The query has no open connection"));
    sqlite3 *db = FConnection->Handle();

    const QByteArray sql = FSQL.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, &tail);
    if (rc != SQLITE_OK)
        throw ELiteError(SqliteMessage(db, rc), sqlite3_extended_errcode(db));
    if (stmt == nullptr)
        throw ELiteError(QStringLiteral("The SQL text holds no statement"));

    // Only the one statement is run; anything after it but blanks and comments is refused.
    const char *end = sql.constData() + sql.size();
    if (tail != nullptr && tail < end) {
        sqlite3_stmt *next = nullptr;
        const int tailRc = sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &next, nullptr);
        const bool more = tailRc != SQLITE_OK || next != nullptr;
        sqlite3_finalize(next);
        if (more) {
            sqlite3_finalize(stmt);
            throw ELiteError(QStringLiteral("The SQL text holds more than one statement"));
        }
    }
    if (!sqlite3_stmt_readonly(stmt)) {
        sqlite3_finalize(stmt);
        throw ELiteError(QStringLiteral("Only statements that read can be run on a catalog"));
    }

    const int columns = sqlite3_column_count(stmt);
    std::vector<std::unique_ptr<TLiteField>> fields;
    fields.reserve(columns);
    for (int c = 0; c < columns; ++c)
        fields.emplace_back(new TLiteField(this, c, QString::fromUtf8(sqlite3_column_name(stmt, c))));

    std::vector<std::vector<TValue>> rows;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<TValue> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row.emplace_back(static_cast<qint64>(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_TEXT: {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                row.emplace_back(QString::fromUtf8(text, sqlite3_column_bytes(stmt, c)));
                break;
            }
            case SQLITE_BLOB: {
                const auto *blob = static_cast<const char *>(sqlite3_column_blob(stmt, c));
                row.emplace_back(QByteArray(blob, sqlite3_column_bytes(stmt, c)));
                break;
            }
            default:
                row.emplace_back(std::monostate{});
                break;
            }
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        const QString message = SqliteMessage(db, rc);
        const int code = sqlite3_extended_errcode(db);
        sqlite3_finalize(stmt);
        throw ELiteError(message, code);
    }
    sqlite3_finalize(stmt);

    FFields = std::move(fields);
    FRows = std::move(rows);
    FRecNo = 0;
    FEof = FRows.empty();
    FActive = true;
}

void TLiteQuery::Close()
{
    FActive = false;
    FEof = true;
    FRecNo = 0;
    FRows.clear();
    FFields.clear();
}

void TLiteQuery::CheckActive() const
{
    if (!FActive)
        throw ELiteError(QStringLiteral("The query is not open"));
}

int TLiteQuery::RecordCount() const
{
    return FActive ? static_cast<int>(FRows.size()) : 0;
}

void TLiteQuery::First()
{
    CheckActive();
    FRecNo = 0;
    FEof = FRows.empty();
}

void TLiteQuery::Next()
{
    CheckActive();
    if (FEof)
        return;
    // Past the last row the query stays on it and only reports the end.
    if (FRecNo + 1 < FRows.size())
        ++FRecNo;
    else
        FEof = true;
}

bool TLiteQuery::Eof() const
{
    return !FActive || FEof;
}

int TLiteQuery::FieldCount() const
{
    return FActive ? static_cast<int>(FFields.size()) : 0;
}

const TLiteField &TLiteQuery::Fields(int AIndex) const
{
    CheckActive();
    if (AIndex < 0 || AIndex >= static_cast<int>(FFields.size()))
        throw ELiteError(QStringLiteral("Field index %1 out of range").arg(AIndex));
    return *FFields[static_cast<std::size_t>(AIndex)];
}

const TLiteField &TLiteQuery::FieldByName(const QString &AName) const
{
    CheckActive();
    for (const auto &field : FFields) {
        if (field->FieldName().compare(AName, Qt::CaseInsensitive) == 0)
            return *field;
    }
    throw ELiteError(QStringLiteral("Field '%1' not found").arg(AName));
}

const TLiteQuery::TValue &TLiteQuery::CurrentValue(int AIndex) const
{
    CheckActive();
    static const TValue null;
    if (FRows.empty())
        return null;
    return FRows[FRecNo][static_cast<std::size_t>(AIndex)];
}
