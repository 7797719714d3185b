#pragma once

// The HTML report of an open catalog: a function of the catalog's lists and
// facts, the report options, the moment and the locale that returns the page.
// The chart images are written by the caller, through the hooks, at the
// points where the page refers to them.

#include <QLocale>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <functional>

class TLrDatabase;

// The list sections in the order the report writes them.
enum class TTSRHTMLSection { CameraList, ISOList, LensList, ApertureList, FocalLengthList, FileFormatList };
inline constexpr int HTMLSectionCount = 6;

struct TTSRHTMLReportOptions
{
    bool IncludeSection[HTMLSectionCount] = {true, true, true, true, true, true};
    bool ByName = true;    // by the list's own order, else by photo count
    bool Ascending = true;
    bool ListNumbers = true;
    bool Percent = true;
    bool ChartInclude = true;
    QRgb PageColor = 0xFFFFFFFF;
    QRgb PageTextColor = 0xFF000000;
    QRgb PageHeaderColor = 0xFF2F4F4F;
    // The filter bar's count and unit texts, for a "Last N units" scope.
    QString SpanCountText;
    QString SpanUnitText;
    QString AppNameShort;
    QString VersionString;
};

struct TTSRHTMLReportHooks
{
    // Writes the chart image of a section and returns its paragraph.
    std::function<QString(TTSRHTMLSection)> ChartImage;
    // Writes the photo-volume images and returns their paragraphs in order;
    // none when the chart holds no points.
    std::function<QStringList()> VolumeImages;
    // The progress from 0 to HTMLProgressMax, after each step of the page.
    std::function<void(int)> Progress;
};
inline constexpr int HTMLProgressMax = 8;

class TTSRHTMLReport
{
public:
    TTSRHTMLReport() = delete;

    // The whole page, every line ended by a line feed. Sorts the catalog's
    // lists in place, as asked.
    static QString Build(TLrDatabase &ADatabase, const TTSRHTMLReportOptions &AOptions, const QString &ANowText,
                         const QLocale &ALocale, const TTSRHTMLReportHooks &AHooks);

    // "&", "<", ">" and the double quote as entities: catalog text is data.
    static QString Escape(const QString &AText);

    // The file stem of a section's chart image ("camera-details.").
    static QString ImageStem(TTSRHTMLSection ASection);
};
