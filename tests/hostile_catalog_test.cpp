// Catalogs with hostile camera and lens names, through open, refresh, gear
// filter, text report and CSV export: texts stay plain, counts stay true and
// long names do not slow the window down.
#include "CatalogWindowHarness.h"
#include "HostileCatalog.h"
#include "QtPrinters.h"
#include "TSR.App.h"
#include "TSR.Charts.h"
#include "TSR.LRDatabase.h"
#include "TSR.MainForm.h"
#include "TSR.Menus.h"
#include "TSR.TextReport.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace {

QString Quoted(QString AText)
{
    return QLatin1Char('"') + AText.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Checks in |AList| only the item of the master item with |AID|.
void CheckOnly(QListWidget *AList, int AID)
{
    for (int i = 0; i < AList->count(); ++i)
        AList->item(i)->setCheckState(AList->item(i)->data(Qt::UserRole).toInt() == AID ? Qt::Checked
                                                                                         : Qt::Unchecked);
}

// The shortest of three runs of the refresh, in nanoseconds.
qint64 FastestRefresh(TfrmTSRMain &AWindow)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        AWindow.RefreshCatalogData();
        WaitForRefresh(AWindow);
        best = std::min(best, timer.nsecsElapsed());
    }
    return best;
}

} // namespace

// The hostile catalog, open in the window with its first refresh handed over.
class HostileCatalogWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w.OpenCatalogFile(catalog.Path());
        WaitForRefresh(w);
        ASSERT_TRUE(w.LrDatabase()->CatalogLoaded()) << h.Errors().join('\n').toStdString();
    }

    HostileCatalog catalog{HostileNames()};
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
};

TEST_F(HostileCatalogWindow, OpensWithEveryNameWholeAndShownAsPlainText)
{
    EXPECT_TRUE(h.Errors().isEmpty()) << h.Errors().join('\n').toStdString();

    QStringList cameras, lenses;
    for (const auto &item : w.LrDatabase()->MasterCameraList)
        cameras << item->DisplayName();
    for (const auto &item : w.LrDatabase()->MasterLensList)
        lenses << item->DisplayName();
    for (const HostileCatalog::Gear &gear : catalog.Items()) {
        SCOPED_TRACE(gear.name.what);
        EXPECT_TRUE(cameras.contains(gear.name.Read()));
        EXPECT_TRUE(lenses.contains(gear.name.Read()) || gear.name.what == std::string("ordinary"));
    }
    EXPECT_EQ(w.lblFileSummaryTotalFiles->text(), QString::number(catalog.TotalPhotos()));

    // Every label that shows a name shows it as plain text; every chart text
    // is short and none of it is markup.
    for (const QLabel *label : w.findChildren<QLabel *>()) {
        if (label->text().contains(QLatin1String("<b>")) || label->text().contains(QLatin1String("<i>"))) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
    }
    // A very long name is cut in the ranked labels, so its column keeps its width.
    for (const QLabel *label : {w.lblCameraSummaryPopular1, w.lblCameraSummaryPopular2, w.lblCameraSummaryPopular3,
                                w.lblLensSummaryPopular1, w.lblLensSummaryPopular2, w.lblLensSummaryPopular3})
        EXPECT_LE(label->text().size(), ChartTextMaxLength + 20) << label->objectName().toStdString();
    for (TChart *chart : w.findChildren<TChart *>()) {
        for (int i = 0; i < chart->SliceCount(); ++i) {
            const QString drawn = chart->Series()->slices().at(i)->label();
            EXPECT_FALSE(drawn.contains(QLatin1Char('<'))) << chart->objectName().toStdString();
            EXPECT_LE(drawn.size(), ChartTextMaxLength * 6) << chart->objectName().toStdString();
        }
    }
}

TEST_F(HostileCatalogWindow, EveryCameraAndLensFiltersToItsTrueCount)
{

    for (const HostileCatalog::Gear &gear : catalog.Items()) {
        SCOPED_TRACE(gear.name.what);
        // By camera alone, then by lens alone.
        for (const bool byCamera : {true, false}) {
            w.btnFilterGear->click();
            if (byCamera) {
                CheckOnly(w.lstCameras, gear.cameraId);
                w.btnLensesSelectNone->click();
            } else {
                w.btnCamerasSelectNone->click();
                CheckOnly(w.lstLenses, gear.lensId);
            }
            w.btnApplyFiltering->click();
            WaitForRefresh(w);
            ASSERT_TRUE(w.LrDatabase()->CatalogLoaded()) << h.Errors().join('\n').toStdString();
            EXPECT_EQ(w.lblFileSummaryTotalFiles->text(), QString::number(gear.photos)) << byCamera;
            EXPECT_EQ(w.lblCameraSummaryTotal->text(), QStringLiteral("1")) << byCamera;
        }
    }
    EXPECT_TRUE(h.Errors().isEmpty()) << h.Errors().join('\n').toStdString();
}

TEST_F(HostileCatalogWindow, TextReportAndCsvExportKeepWholeNames)
{

    const QString report = TTSRTextReport::Build(*w.LrDatabase(), TTSRTextReportOptions(), QStringLiteral("now"),
                                                 QLocale(QLocale::English, QLocale::UnitedStates))
                               .join(QLatin1Char('\n'));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString csvPath = dir.filePath(QStringLiteral("cameras.csv"));
    w.cboCameraUsageItems->setCurrentIndex(0); // all cameras
    h.Fakes.Files.SaveAnswers = {csvPath};
    w.MainMenuCommand(w.MainMenu(), TTSRMenuCommandType::ExportChartCSV, QStringLiteral("chtCameraUsage"));
    QFile file(csvPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(file.readAll());

    for (const HostileCatalog::Gear &gear : catalog.Items()) {
        SCOPED_TRACE(gear.name.what);
        EXPECT_TRUE(report.contains(gear.name.Read()));
        EXPECT_TRUE(csv.contains(Quoted(gear.name.Read()) + QLatin1Char(',') + QString::number(gear.photos)));
    }
}

TEST(HostileCatalog, LongNamesRefreshAboutAsFastAsShortOnes)
{
    // The same catalog twice, once with the names cut short; the refresh with
    // 100,000-character names may cost a little more, never a multiple.
    HostileCatalog longNames(HostileNames(), QStringLiteral("Long.lrcat"));
    HostileCatalog shortNames(ShortenedNames(HostileNames()), QStringLiteral("Short.lrcat"));
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    w.show();

    w.OpenCatalogFile(shortNames.Path());

    WaitForRefresh(w);
    ASSERT_TRUE(w.LrDatabase()->CatalogLoaded());
    const qint64 shortTime = FastestRefresh(w);
    w.OpenCatalogFile(longNames.Path());
    WaitForRefresh(w);
    ASSERT_TRUE(w.LrDatabase()->CatalogLoaded());
    const qint64 longTime = FastestRefresh(w);

    const double ratio = double(longTime) / double(std::max<qint64>(shortTime, 1));
    std::cout << "refresh with long names / with short names: " << ratio << "\n";
    EXPECT_LT(ratio, 20.0) << "long " << longTime / 1000 << " us, short " << shortTime / 1000 << " us";
}

// A BLOB where a number belongs ends the refresh with an error box; a NUL in
// the value must not cut the box's text short (it would read only "'" and the
// path): the text reads whole, the NUL shown as U+FFFD.
TEST(HostileCatalog, AValueWithNulReadsWholeInTheErrorBox)
{
    const struct {
        const char *column;
        const char *blob;
        QString text;
    } cases[] = {
        {"isoSpeedRating", "x'00323030'", QStringLiteral("'\uFFFD200' is not a valid floating point value")},
        {"isoSpeedRating", "x'3430300031'", QStringLiteral("'400\uFFFD1' is not a valid floating point value")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blob);
        FixtureCatalog catalog;
        const int camera = catalog.AddCamera(QStringLiteral("Camera"));
        const int lens = catalog.AddLens(QStringLiteral("Lens"));
        AddPhotos(catalog, PhotoBatch().Count(3).Camera(camera).Lens(lens).Iso(200));
        ASSERT_TRUE(catalog.Exec(QStringLiteral("UPDATE AgHarvestedExifMetadata SET %1 = %2 WHERE id_local = "
                                                "(SELECT min(id_local) FROM AgHarvestedExifMetadata);")
                                     .arg(QLatin1String(c.column), QLatin1String(c.blob))));
        WindowHarness h;
        TfrmTSRMain &w = h.Window();
        w.OpenCatalogFile(catalog.Path());
        WaitForRefresh(w); // the open
        WaitForRefresh(w); // the refresh that fails
        ASSERT_EQ(h.Errors().size(), 1) << h.LogLines().join('\n').toStdString();
        EXPECT_EQ(h.Errors().first(), c.text + "\n\n" + catalog.Path());
        EXPECT_FALSE(h.Errors().first().contains(QChar(u'\0')));
        EXPECT_TRUE(h.LogLines().contains("RefreshCatalogData|Error|" + c.text + "|" + catalog.Path()))
            << h.LogLines().join('\n').toStdString();
    }
}
