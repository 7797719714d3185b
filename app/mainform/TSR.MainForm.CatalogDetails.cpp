// The "Catalog Details" page: star ratings, catalog facts and the drive-space pie.
#include "TSR.MainForm.h"

#include "TSR.Charts.h"
#include "TSR.LRDatabase.h"
#include "TSR.StatsFormat.h"
#include "ZEB.Files.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace {

QString SizeText(qint64 ABytes)
{
    // Wraps the size formatter in a plain function, so it can be passed to DriveSpaceFacts.
    return TzebFiles::GetFileSizeForDisplay(ABytes);
}

// The root of the file system that holds |APath|: "/" for an absolute path.
QString PathRoot(const QString &APath)
{
    // Qt gives absolute paths with '/' separators, so the root ends at the first slash. For
    // example, "/home/u/a.lrcat" gives "/" and "C:/Pics/a.lrcat" gives "C:/".
    const QString absolute = QFileInfo(APath).absoluteFilePath();
    const qsizetype slash = absolute.indexOf(QLatin1Char('/'));
    return slash < 0 ? absolute : absolute.left(slash + 1);
}

} // namespace

QString TfrmTSRMain::RatingCountText(int ACount, bool AWithPercentage) const
{
    // The percentages are taken against FileFormatTotal.
    return ::RatingCountText(ACount, AWithPercentage, FLrDatabase->FileFormatTotal);
}

void TfrmTSRMain::FillRatings()
{
    // The array index equals the star count, from 0 (unrated) to 5.
    QLabel *const labels[6] = {lblRating0, lblRating1, lblRating2, lblRating3, lblRating4, lblRating5};
    for (int stars = 0; stars <= 5; ++stars)
        labels[stars]->setText(RatingCountText(FLrDatabase->GetRatingCount(stars), true));
}

void TfrmTSRMain::FillCatalogDetails()
{
    FillRatings();

    const qint64 size = FLrDatabase->FileSize();
    lblCatSpecValue1->setText(SizeText(size) + QStringLiteral(" (") + FormatCount(size) + QStringLiteral(" bytes)"));
    lblCatSpecValue2->setText(FLrDatabase->CatalogLastBackup());
    lblCatSpecValue3->setText(FLrDatabase->CatalogLastOptimize());

    qint64 fileSize = 0;
    // -1 stands for unknown until GetFileAndDriveInfo fills the values. They are passed on to
    // DriveSpaceFacts as they are.
    qint64 driveSize = -1;
    qint64 driveFree = -1;
    TzebFiles::GetFileAndDriveInfo(FLrDatabase->CatalogFileName(), fileSize, driveSize, driveFree);
    const TDriveSpaceFacts facts = DriveSpaceFacts(fileSize, driveSize, driveFree, SizeText);
    lblCatSpecValue4->setText(facts.FreeSpaceText);
    lblCatalogSpace->setText(QStringLiteral("Catalog Drive: ") + PathRoot(FLrDatabase->CatalogFileName()));

    // The three slices are drawn once, at EndUpdate. Their colours are fixed for catalog, free
    // space and other use, in that order.
    chtCatalogSpace->BeginUpdate();
    chtCatalogSpace->ClearSlices();
    chtCatalogSpace->AddSlice(facts.CatalogValue, facts.CatalogLabel, 0xFFE79609);
    chtCatalogSpace->AddSlice(facts.FreeValue, facts.FreeLabel, 0xFF5DA5A1);
    chtCatalogSpace->AddSlice(facts.OtherValue, facts.OtherLabel, 0xFFC45331);
    chtCatalogSpace->EndUpdate();
}
