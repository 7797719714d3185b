/*
 * Puts settings back to their defaults in three nested layers. ResetAll clears the file name, the
 * first-run flag and the update-check state, then calls ResetPreferences. ResetPreferences resets
 * the folders, usage lists, filter and report choices, then calls ResetHTMLReportSettings(true).
 * The constructor sets ThemeKind and ReportIncludePercent, which no reset touches, and then runs
 * ResetAll, so a new object holds the full set of defaults.
 */
#include "TSR.Settings.h"
#include "TSR.SettingsStream.h"

// ---------------------------------------------------------------------------
// The settings object

TTSRSettings::TTSRSettings()
{
    // The theme is a choice of the View menu, not a preference: no reset
    // touches it. ReportIncludePercent likewise survives every reset.
    FThemeKind = TTSRThemeKind::Gray;
    FReportIncludePercent = false;
    ResetAll();
}

void TTSRSettings::ResetAll()
{
    FSettingsFileName.clear();
    FFirstTime = true;
    FUpdateCheckPeriod = TzebUpdateCheckPeriod::UpdateCheckAlways;
    // This is day number 0 of the settings stream, and the writer leaves a zero date-time out, so
    // this default never appears in the settings file.
    FUpdateCheckDate = TTSRSettingsStream::ZeroDateTime();
    ResetPreferences();
}

void TTSRSettings::ResetPreferences()
{
    FFolderLastReportExport.clear();
    FFolderLastBrowseOpen.clear();
    FCaptionKind = TTSRCaptionKind::CaptionFilename;
    FCameraUsageItems = 0;
    FCameraDetailsISOUsageOrder = 0;
    FCameraDetailsISOUsageItems = 2;
    FLensUsageItems = 0;
    FLensDetailsApertureOrder = 0;
    FLensDetailsApertureItems = 2;
    FLensDetailsFocalLengthOrder = 0;
    FLensDetailsFocalLengthItems = 2;
    FFileUsageItems = 0;
    FFilterKind = TTSRQueryFilterTime::None;
    FFilterValue = 2;
    FFilterSpanLast = 0;
    // Unlike UpdateCheckDate, these get the current moment, which is a non-zero day number, so the
    // writer stores them.
    FFilterStartDate = QDateTime::currentDateTime();
    FFilterEndDate = QDateTime::currentDateTime();
    FReportItemSortType = 0;
    FReportItemSortDirection = 0;
    FReportIncludeCameraList = true;
    FReportIncludeISOList = true;
    FReportIncludeLensList = true;
    FReportIncludeApertureList = true;
    FReportIncludeFocalList = true;
    FReportIncludeFormatList = true;
    FReportIncludeListNumbers = true;
    FShowTessaroRecent = true;
    FShowLightroomRecent = true;
    FShowDropTarget = true;
    FRememberUsageItems = true;
    FRememberUsageOrder = true;
    FRememberFilterSettings = true;
    FShowAnimations = true;
    ResetHTMLReportSettings(true);
}

void TTSRSettings::ResetHTMLReportSettings(bool AIncludeFileName)
{
    FReportHTMLItemSortType = 0;
    FReportHTMLItemSortDirection = 0;
    FReportHTMLIncludeCameraList = true;
    FReportHTMLIncludeISOList = true;
    FReportHTMLIncludeLensList = true;
    FReportHTMLIncludeApertureList = true;
    FReportHTMLIncludeFocalList = true;
    FReportHTMLIncludeFormatList = true;
    FReportHTMLIncludeListNumbers = true;
    FReportHTMLIncludePercent = true;
    FReportHTMLChartInclude = true;
    FReportHTMLChartLink = true;
    FReportHTMLChartLimitSize = true;
    FReportHTMLChartSize = 1000;
    FReportHTMLChartBkgColor = 0xFFFFFFFF;
    FReportHTMLPageBackColor = 0xFFFFFFFF;
    FReportHTMLPageTextColor = 0xFF000000;
    FReportHTMLPageHeadColor = 0xFF2F4F4F;
    // ResetPreferences passes true; only a direct call with false keeps the chosen output file
    // name.
    if (AIncludeFileName)
        FReportHTMLOutputFilename.clear();
    FReportHTMLOpenDefaultBrowser = true;
}

