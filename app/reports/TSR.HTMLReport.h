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

// The chart image files of one report, by name without folder, decided
// before anything is written: the page refers to these and the hooks write
// exactly these.
struct TTSRHTMLReportImages
{
    QString Section[HTMLSectionCount]; // empty: the section shows no image
    QStringList Volumes;               // the photo-volume images in page order
    // Every name, in the order the page shows them.
    QStringList All() const;
};

struct TTSRHTMLReportHooks
{
    // Writes the chart image of a section to the named file and returns its paragraph.
    std::function<QString(TTSRHTMLSection, const QString &)> ChartImage;
    // Writes the named photo-volume images, one per page in order, and
    // returns their paragraphs in the same order.
    std::function<QStringList(const QStringList &)> VolumeImages;
    // The progress from 0 to HTMLProgressMax, after each step of the page.
    std::function<void(int)> Progress;
};
inline constexpr int HTMLProgressMax = 8;

class TTSRHTMLReport
{
public:
    TTSRHTMLReport() = delete;

    // The whole page, every line ended by a line feed, with the images of
    // |AImages|. Sorts the catalog's lists in place, as asked.
    static QString Build(TLrDatabase &ADatabase, const TTSRHTMLReportOptions &AOptions,
                         const TTSRHTMLReportImages &AImages, const QString &ANowText, const QLocale &ALocale,
                         const TTSRHTMLReportHooks &AHooks);

    // The images a report with |AOptions| writes for the catalog as it is:
    // one per included section that has items, and the photo volumes with
    // the file-format section. |AVolumePages| tells how the photo-volume
    // chart is shown: 0 it holds no points, 1 whole ("file-volume.jpg"),
    // more in that many pages ("file-volume-1.jpg" and on). |AExtension| is
    // "jpg", "png" or "gif".
    static TTSRHTMLReportImages Images(const TLrDatabase &ADatabase, const TTSRHTMLReportOptions &AOptions,
                                       const QString &AExtension, int AVolumePages);

    // "&", "<", ">" and the double quote as entities: catalog text is data.
    static QString Escape(const QString &AText);
};
