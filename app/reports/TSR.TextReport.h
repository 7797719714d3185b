#pragma once

// The plain-text report of an open catalog: a function of the catalog's
// lists, the report options, the moment and the locale.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

class TLrDatabase;

struct TTSRTextReportOptions
{
    bool IncludeCameraList = true;
    bool IncludeISOList = true;
    bool IncludeLensList = true;
    bool IncludeApertureList = true;
    bool IncludeFocalList = true;
    bool IncludeFormatList = true;
    bool ByName = true;    // by the list's own order, else by photo count
    bool Ascending = true;
    bool ListNumbers = true;
    bool Percent = false;
    // The filter bar's count and unit texts, for a "Last N units" scope.
    QString SpanCountText;
    QString SpanUnitText;
};

class TTSRTextReport
{
public:
    TTSRTextReport() = delete;

    // The report's lines. Sorts the catalog's lists in place, as asked.
    static QStringList Build(TLrDatabase &ADatabase, const TTSRTextReportOptions &AOptions, const QString &ANowText,
                             const QLocale &ALocale);
};
