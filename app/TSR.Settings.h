#pragma once

// Every user setting of the program. The settings file TSROptions.dat keeps
// them between runs in the binary component stream of TSR.SettingsStream.
//
// Qt Core only.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "TSR.Types.h"
#include "ZEB.Update.h"

enum class TTSRThemeKind { None, Blue, Dark, Festive, Gray };

enum class TTSRCaptionKind { CaptionNone, CaptionFilename, CaptionFilePath };

// A property kept in a private field F<Name>, read by <Name>() and written by
// Set<Name>(); neither has side effects.
#define TSR_SETTINGS_PROPERTY(Type, Name)                                     \
public:                                                                       \
    Type Name() const { return F##Name; }                                     \
    void Set##Name(const Type &AValue) { F##Name = AValue; }                  \
                                                                              \
private:                                                                      \
    Type F##Name

class TTSRSettings
{
public:
    // Theme Gray, then every other default (ResetAll).
    TTSRSettings();

    // Everything but ThemeKind and ReportIncludePercent back to its default,
    // the two filter dates to now.
    void ResetAll();
    void ResetPreferences();
    // The HTML report options; the output file name only when AIncludeFileName.
    void ResetHTMLReportSettings(bool AIncludeFileName);

    // In the order of the settings file. Colours are 0xAARRGGBB; date-times are
    // local; the date-time 0 of the file (no date) is 1899-12-30 00:00.
    TSR_SETTINGS_PROPERTY(QString, SettingsFileName);
    TSR_SETTINGS_PROPERTY(bool, FirstTime);
    TSR_SETTINGS_PROPERTY(TzebUpdateCheckPeriod, UpdateCheckPeriod);
    TSR_SETTINGS_PROPERTY(QDateTime, UpdateCheckDate);
    TSR_SETTINGS_PROPERTY(QString, FolderLastReportExport);
    TSR_SETTINGS_PROPERTY(QString, FolderLastBrowseOpen);
    TSR_SETTINGS_PROPERTY(TTSRCaptionKind, CaptionKind);
    TSR_SETTINGS_PROPERTY(TTSRThemeKind, ThemeKind);
    TSR_SETTINGS_PROPERTY(int, CameraUsageItems);
    TSR_SETTINGS_PROPERTY(int, CameraDetailsISOUsageOrder);
    TSR_SETTINGS_PROPERTY(int, CameraDetailsISOUsageItems);
    TSR_SETTINGS_PROPERTY(int, LensUsageItems);
    TSR_SETTINGS_PROPERTY(int, LensDetailsApertureOrder);
    TSR_SETTINGS_PROPERTY(int, LensDetailsApertureItems);
    TSR_SETTINGS_PROPERTY(int, LensDetailsFocalLengthOrder);
    TSR_SETTINGS_PROPERTY(int, LensDetailsFocalLengthItems);
    TSR_SETTINGS_PROPERTY(int, FileUsageItems);
    TSR_SETTINGS_PROPERTY(TTSRQueryFilterTime, FilterKind);
    TSR_SETTINGS_PROPERTY(int, FilterValue);
    TSR_SETTINGS_PROPERTY(int, FilterSpanLast);
    TSR_SETTINGS_PROPERTY(QDateTime, FilterStartDate);
    TSR_SETTINGS_PROPERTY(QDateTime, FilterEndDate);
    TSR_SETTINGS_PROPERTY(int, ReportItemSortType);
    TSR_SETTINGS_PROPERTY(int, ReportItemSortDirection);
    TSR_SETTINGS_PROPERTY(bool, ReportIncludeCameraList);
    TSR_SETTINGS_PROPERTY(bool, ReportIncludeISOList);
    TSR_SETTINGS_PROPERTY(bool, ReportIncludeLensList);
    TSR_SETTINGS_PROPERTY(bool, ReportIncludeApertureList);
    TSR_SETTINGS_PROPERTY(bool, ReportIncludeFocalList);
    TSR_SETTINGS_PROPERTY(bool, ReportIncludeFormatList);
    TSR_SETTINGS_PROPERTY(bool, ReportIncludeListNumbers);
    TSR_SETTINGS_PROPERTY(bool, ReportIncludePercent);
    TSR_SETTINGS_PROPERTY(int, ReportHTMLItemSortType);
    TSR_SETTINGS_PROPERTY(int, ReportHTMLItemSortDirection);
    TSR_SETTINGS_PROPERTY(bool, ReportHTMLIncludeCameraList);
    TSR_SETTINGS_PROPERTY(bool, ReportHTMLIncludeISOList);
    TSR_SETTINGS_PROPERTY(bool, ReportHTMLIncludeLensList);
    TSR_SETTINGS_PROPERTY(bool, ReportHTMLIncludeApertureList);
    TSR_SETTINGS_PROPERTY(bool, ReportHTMLIncludeFocalList);
    TSR_SETTINGS_PROPERTY(bool, ReportHTMLIncludeFormatList);
    TSR_SETTINGS_PROPERTY(bool, ReportHTMLIncludeListNumbers);
    TSR_SETTINGS_PROPERTY(bool, ReportHTMLIncludePercent);
    TSR_SETTINGS_PROPERTY(bool, ReportHTMLChartInclude);
    TSR_SETTINGS_PROPERTY(bool, ReportHTMLChartLink);
    TSR_SETTINGS_PROPERTY(bool, ReportHTMLChartLimitSize);
    TSR_SETTINGS_PROPERTY(int, ReportHTMLChartSize);
    TSR_SETTINGS_PROPERTY(quint32, ReportHTMLChartBkgColor);
    TSR_SETTINGS_PROPERTY(quint32, ReportHTMLPageBackColor);
    TSR_SETTINGS_PROPERTY(quint32, ReportHTMLPageTextColor);
    TSR_SETTINGS_PROPERTY(quint32, ReportHTMLPageHeadColor);
    TSR_SETTINGS_PROPERTY(QString, ReportHTMLOutputFilename);
    TSR_SETTINGS_PROPERTY(bool, ReportHTMLOpenDefaultBrowser);
    TSR_SETTINGS_PROPERTY(bool, ShowTessaroRecent);
    TSR_SETTINGS_PROPERTY(bool, ShowLightroomRecent);
    TSR_SETTINGS_PROPERTY(bool, ShowDropTarget);
    TSR_SETTINGS_PROPERTY(bool, RememberUsageItems);
    TSR_SETTINGS_PROPERTY(bool, RememberUsageOrder);
    TSR_SETTINGS_PROPERTY(bool, RememberFilterSettings);
    TSR_SETTINGS_PROPERTY(bool, ShowAnimations);
};

#undef TSR_SETTINGS_PROPERTY
