#pragma once

// What the text and HTML reports share about the catalog's lists: the six list
// sections in report order, the most-popular facts of the overview, and how
// an item is named in a report.

#include "TSR.Types.h"

#include <QString>

#include <array>

class TLrDatabase;

struct TTSRReportListSection
{
    const char *Title;                      // "Camera List"
    void (TLrDatabase::*Sort)(bool, bool);  // by name?, ascending?
    TLrListItemList TLrDatabase::*List;
    bool ISO;                               // items are named "ISO " + value
};

// Camera, ISO, lens, aperture, focal length, file format.
extern const std::array<TTSRReportListSection, 6> ReportListSections;

struct TTSRReportMostPopular
{
    const char *Label;                      // "Most Popular Camera:"
    TLrListItem *TLrDatabase::*Item;
    bool ISO;
};

// Camera, ISO, lens, aperture, focal length, file format.
extern const std::array<TTSRReportMostPopular, 6> ReportMostPopularFacts;

// "ISO 200" for an ISO item, the display name otherwise.
QString ReportItemName(const TLrListItem &AItem, bool AISO);
