#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The one date-and-time text of the program: the locale's short date, a
// blank, and the locale's long time without its time-zone field.
QString DateTimeToLocaleText(const QDateTime &ADateTime, const QLocale &ALocale = QLocale());

// The locale's long time format with the time-zone field taken out.
QString LongTimeFormatWithoutZone(const QLocale &ALocale = QLocale());
