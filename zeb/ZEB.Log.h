#pragma once

// The application's in-memory log: a bounded list of entries, oldest first,
// that can write itself as readable text when it is destroyed.

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

enum class TLogEntryType { letUnspecified, letInfo, letWarning, letError, letDebug, letTrace };

// The word the readable text shows for a type ("Information" for letInfo).
QString LogEntryTypeWord(TLogEntryType AEntryType);

class TLog;

class TLogItem
{
public:
    // A free entry; TLog::Add makes the entries of a log.
    TLogItem();
    TLogItem(const TLogItem &) = delete;
    TLogItem &operator=(const TLogItem &) = delete;

    QString Title() const { return FTitle; }
    void SetTitle(const QString &AValue) { FTitle = AValue; }
    QString Description() const { return FDescription; }
    void SetDescription(const QString &AValue) { FDescription = AValue; }
    QString ErrorMessage() const { return FErrorMessage; }
    void SetErrorMessage(const QString &AValue) { FErrorMessage = AValue; }
    QString Information() const { return FInformation; }
    void SetInformation(const QString &AValue) { FInformation = AValue; }
    TLogEntryType EntryType() const { return FEntryType; }
    void SetEntryType(TLogEntryType AValue) { FEntryType = AValue; }
    QDateTime DateTime() const { return FDateTime; }
    void SetDateTime(const QDateTime &AValue) { FDateTime = AValue; }

    // The log that holds this entry, or nullptr, and its position there (-1).
    TLog *Collection() const { return FCollection; }
    int Index() const;

    // Date and time, type word and title on one line, then "Description: ",
    // then "Error Message: " and "Additional Information: " when not empty;
    // every line ends with a line feed.
    QString GetFormattedEntry() const;

    // Copies the title only.
    void Assign(const TLogItem &ASource);

private:
    friend class TLog;
    QString FTitle;
    QString FDescription;
    QString FErrorMessage;
    QString FInformation;
    TLogEntryType FEntryType = TLogEntryType::letUnspecified;
    QDateTime FDateTime;
    TLog *FCollection = nullptr;
};

class TLog
{
public:
    static constexpr int DefaultMaxEntries = 1000;
    static constexpr int MinMaxEntries = 10;

    explicit TLog(QObject *AOwner = nullptr);
    // Saves to FileName when AutoSaveLog is set; never raises.
    ~TLog();
    TLog(const TLog &) = delete;
    TLog &operator=(const TLog &) = delete;

    QString FileName() const { return FFileName; }
    void SetFileName(const QString &AValue) { FFileName = AValue; }
    int MaxEntries() const { return FMaxEntries; }
    // Values below 10 store 10. Lowering the cap removes nothing at once.
    void SetMaxEntries(int AValue);
    bool AutoSaveLog() const { return FAutoSaveLog; }
    void SetAutoSaveLog(bool AValue) { FAutoSaveLog = AValue; }

    int Count() const { return static_cast<int>(FItems.size()); }
    TLogItem *GetItem(int AIndex) const;
    // Copies the title of AValue into the stored entry.
    void SetItem(int AIndex, const TLogItem &AValue);

    // Appends an entry dated now; when the log is then over its cap, the
    // oldest entry is dropped (one per call).
    TLogItem *Add();
    TLogItem *AddQuick(TLogEntryType AEntryType, const QString &ATitle, const QString &ADescription,
                       const QString &AErrorMessage, const QString &AInformation);
    // Takes over an entry (a free one created with new, or one of another
    // log) and puts it at AIndex, or last when AIndex is negative. The cap is
    // not applied.
    TLogItem *AddItem(TLogItem *AItem, int AIndex);

    // "Items: <count>", then a line feed and the readable text of each
    // entry, oldest first. UTF-8 without byte-order mark; false on failure.
    QString ReadableText() const;
    bool SaveToReadableFile(const QString &AFileName) const;

private:
    friend class TLogItem;
    std::vector<std::unique_ptr<TLogItem>> FItems;
    QString FFileName;
    int FMaxEntries = DefaultMaxEntries;
    bool FAutoSaveLog = false;
};
