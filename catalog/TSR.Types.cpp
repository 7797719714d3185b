/*
 * Builds the default time filter and stores a whole filter at once.
 */
#include "TSR.Types.h"

TLrQueryParams::TLrQueryParams()
{
    // Read twice, so the two dates may differ by the moment between the calls.
    const QDateTime start = QDateTime::currentDateTime();
    const QDateTime end = QDateTime::currentDateTime();
    SetAll(TTSRQueryFilterTime::None, -1, start, end);
}

void TLrQueryParams::SetAll(TTSRQueryFilterTime AFilterKind, int ATimeValue, const QDateTime &AStartDate,
                            const QDateTime &AEndDate)
{
    FFilterKind = AFilterKind;
    FTimeValue = ATimeValue;
    FStartDate = AStartDate;
    FEndDate = AEndDate;
}
