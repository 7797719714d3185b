#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

// Result of TLrDatabase::OpenCatalog. Undfined is the zero value and is never returned.
enum class TTSRDatabaseOpenResult {
    Undfined,
    OpenSuccess,
    FileNotFound,
    LockFilePresent,
    FileNotOpenable,
    NotACatalog,
    UnknownError
};

// Kind of time span that narrows every statistics statement. The ordinal values are
// stored in the settings file, so the order must not change.
enum class TTSRQueryFilterTime {
    None,
    Years,
    Months,
    Days,
    BetweenDates,
    SpecifiedDate
};

// Row order of the summary statements: by the item column or by its photo count.
enum class TTSRQuerySortType {
    QuerySortItem,
    QuerySortCount
};

// What "select none" / "select all" does to a camera or lens filter list.
enum class TTSRListSelectionKind {
    FilterListNone,
    FilterListAll
};

// One row of every result list and of the master camera and lens lists.
class TLrListItem
{
public:
    TLrListItem() = default;

    const QString &DisplayName() const { return FDisplayName; }
    void SetDisplayName(const QString &AValue) { FDisplayName = AValue; }

    int ID() const { return FID; }
    void SetID(int AValue) { FID = AValue; }

    int DBCount() const { return FDBCount; }
    void SetDBCount(int AValue) { FDBCount = AValue; }

    bool Selected() const { return FSelected; }
    void SetSelected(bool AValue) { FSelected = AValue; }

    int IntValue() const { return FIntValue; }
    void SetIntValue(int AValue) { FIntValue = AValue; }

    double DblValue() const { return FDblValue; }
    void SetDblValue(double AValue) { FDblValue = AValue; }

private:
    QString FDisplayName;
    int FID = -1;
    int FDBCount = 0;
    bool FSelected = true;
    int FIntValue = -1;
    double FDblValue = 0.0;
};

// An owned list of items, as every result list and master list holds them.
using TLrListItemList = std::vector<std::unique_ptr<TLrListItem>>;

// The time filter handed to every statistics statement. Only the calendar dates of
// StartDate and EndDate take part in the statements.
class TLrQueryParams
{
public:
    // Kind None, TimeValue -1, both dates the current local date and time.
    TLrQueryParams();

    TTSRQueryFilterTime FilterKind() const { return FFilterKind; }
    void SetFilterKind(TTSRQueryFilterTime AValue) { FFilterKind = AValue; }

    int TimeValue() const { return FTimeValue; }
    void SetTimeValue(int AValue) { FTimeValue = AValue; }

    const QDateTime &StartDate() const { return FStartDate; }
    void SetStartDate(const QDateTime &AValue) { FStartDate = AValue; }

    const QDateTime &EndDate() const { return FEndDate; }
    void SetEndDate(const QDateTime &AValue) { FEndDate = AValue; }

    // Stores the four values as given; nothing is checked here.
    void SetAll(TTSRQueryFilterTime AFilterKind, int ATimeValue, const QDateTime &AStartDate,
                const QDateTime &AEndDate);

private:
    int FTimeValue = -1;
    TTSRQueryFilterTime FFilterKind = TTSRQueryFilterTime::None;
    QDateTime FEndDate;
    QDateTime FStartDate;
};
