/*
 * Pairs each report list section and each most-popular fact with the TLrDatabase members it reads,
 * in the order both reports write them. A section's sort member and its list member are used
 * together, and each entry's ISO flag selects the "ISO " naming in ReportItemName.
 */
#include "TSR.ReportSections.h"

#include "TSR.LRDatabase.h"

const std::array<TTSRReportListSection, 6> ReportListSections = {{
    {"Camera List", &TLrDatabase::SortCameraList, &TLrDatabase::CameraList, false},
    {"ISO List", &TLrDatabase::SortISOList, &TLrDatabase::ISOList, true},
    {"Lens List", &TLrDatabase::SortLensList, &TLrDatabase::LensList, false},
    {"Aperture List", &TLrDatabase::SortApertureList, &TLrDatabase::ApertureList, false},
    {"Focal Length List", &TLrDatabase::SortFocalLengthList, &TLrDatabase::FocalLengthList, false},
    {"File Format List", &TLrDatabase::SortFileFormatList, &TLrDatabase::FileFormatList, false},
}};

const std::array<TTSRReportMostPopular, 6> ReportMostPopularFacts = {{
    {"Most Popular Camera:", &TLrDatabase::CameraMostPopular, false},
    {"Most Popular ISO:", &TLrDatabase::ISOMostPopular, true},
    {"Most Popular Lens:", &TLrDatabase::LensMostPopular, false},
    {"Most Popular Aperture:", &TLrDatabase::ApertureMostPopular, false},
    {"Most Popular FocalLength:", &TLrDatabase::FocalLengthMostPopular, false},
    {"Most Popular File Format:", &TLrDatabase::FileFormatMostPopular, false},
}};

QString ReportItemName(const TLrListItem &AItem, bool AISO)
{
    // An ISO item is named from its integer value and not its display name: a value of 200 gives
    // "ISO 200".
    return AISO ? QStringLiteral("ISO ") + QString::number(AItem.IntValue()) : AItem.DisplayName();
}
