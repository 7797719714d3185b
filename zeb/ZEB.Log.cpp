/*
 * Keeps a log's entries as owned pointers in one vector, oldest first, and each entry points back
 * to its log through FCollection so it can find its own position. Add and AddQuick create entries
 * stamped with the system clock and drop the oldest once the cap is passed. AddItem moves an
 * existing entry in without trimming. ReadableText joins the formatted entries, and
 * SaveToReadableFile writes that text atomically as UTF-8; the destructor calls it when auto-save
 * and a file name are both set.
 */
#include "ZEB.Log.h"

#include "ZEB.Collection.h"

#include "PlatformServices.h"
#include "ZEB.DateTimeText.h"
#include "ZEB.Files.h"

#include <algorithm>

QString LogEntryTypeWord(TLogEntryType AEntryType)
{
    switch (AEntryType) {
    case TLogEntryType::letUnspecified:
        return QStringLiteral("Unspecified");
    case TLogEntryType::letInfo:
        return QStringLiteral("Information");
    case TLogEntryType::letWarning:
        return QStringLiteral("Warning");
    case TLogEntryType::letError:
        return QStringLiteral("Error");
    case TLogEntryType::letDebug:
        return QStringLiteral("Debug");
    case TLogEntryType::letTrace:
        return QStringLiteral("Trace");
    }
    // Reached only for a value outside the enumerators, such as an integer cast to TLogEntryType.
    return QStringLiteral("Unspecified");
}

// The time stamp comes from the platform's system clock at construction, so Add dates each entry
// as it is appended.
TLogItem::TLogItem()
    : FDateTime(TPlatform::SystemClock().Now())
{
}

int TLogItem::Index() const
{
    if (!FCollection)
        return -1;
    // A linear search by address over the owner's vector. Positions shift whenever older entries
    // are dropped, so the index is found anew on each call, not stored.
    const auto &items = FCollection->FItems;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

QString TLogItem::GetFormattedEntry() const
{
    // For a warning titled "Disk" with description "Full" and no error message or information,
    // this gives two lines: the locale date text, then " Warning Disk", then "Description: Full".
    QString text = DateTimeToLocaleText(FDateTime) + QLatin1Char(' ') + LogEntryTypeWord(FEntryType)
                   + QLatin1Char(' ') + FTitle + QLatin1Char('\n');
    text += QStringLiteral("Description: ") + FDescription + QLatin1Char('\n');
    if (!FErrorMessage.isEmpty())
        text += QStringLiteral("Error Message: ") + FErrorMessage + QLatin1Char('\n');
    if (!FInformation.isEmpty())
        text += QStringLiteral("Additional Information: ") + FInformation + QLatin1Char('\n');
    return text;
}

void TLogItem::Assign(const TLogItem &ASource)
{
    FTitle = ASource.FTitle;
}

TLog::TLog(QObject *AOwner)
{
    Q_UNUSED(AOwner);
}

TLog::~TLog()
{
    if (FAutoSaveLog && !FFileName.isEmpty()) {
        // Any exception from the write is swallowed, so destroying the log never throws.
        try {
            SaveToReadableFile(FFileName);
        } catch (...) {
            // Shut-down goes on whatever happens to the log file.
        }
    }
}

void TLog::SetMaxEntries(int AValue)
{
    // For example, 3 stores 10 and 500 stores 500.
    FMaxEntries = std::max(AValue, MinMaxEntries);
}

TLogItem *TLog::GetItem(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    return FItems[static_cast<std::size_t>(AIndex)].get();
}

void TLog::SetItem(int AIndex, const TLogItem &AValue)
{
    if (TLogItem *item = GetItem(AIndex))
        item->Assign(AValue);
}

TLogItem *TLog::Add()
{
    auto item = std::make_unique<TLogItem>();
    item->FCollection = this;
    TLogItem *result = item.get();
    FItems.push_back(std::move(item));
    // Since the cap is at least 10, the erase only happens with 11 or more entries. The entry just
    // appended is therefore never the one erased, so result stays valid.
    if (Count() > FMaxEntries)
        FItems.erase(FItems.begin());
    return result;
}

TLogItem *TLog::AddQuick(TLogEntryType AEntryType, const QString &ATitle, const QString &ADescription,
                         const QString &AErrorMessage, const QString &AInformation)
{
    // Goes through Add so the cap and the time stamp apply as for any other new entry.
    TLogItem *item = Add();
    item->SetEntryType(AEntryType);
    item->SetTitle(ATitle);
    item->SetDescription(ADescription);
    item->SetErrorMessage(AErrorMessage);
    item->SetInformation(AInformation);
    return item;
}

TLogItem *TLog::AddItem(TLogItem *AItem, int AIndex)
{
    if (!AItem)
        return nullptr;
    // The source vector is the entry's current log, or none for a free entry; TakeIntoCollection
    // moves ownership into FItems.
    auto *from = AItem->FCollection ? &AItem->FCollection->FItems : nullptr;
    if (!TakeIntoCollection(FItems, from, AItem, AIndex))
        return nullptr;
    // The back pointer is set only after the take succeeds. On failure nullptr is returned and
    // FCollection is not touched here.
    AItem->FCollection = this;
    return AItem;
}

QString TLog::ReadableText() const
{
    // The count line comes first even for an empty log, which gives just "Items: 0".
    QString text = QStringLiteral("Items: ") + QString::number(Count());
    for (const auto &item : FItems)
        text += QLatin1Char('\n') + item->GetFormattedEntry();
    return text;
}

bool TLog::SaveToReadableFile(const QString &AFileName) const
{
    return TzebFiles::WriteFileAtomic(AFileName, ReadableText().toUtf8());
}
