/*
 * Test helpers that fill a fixture catalog with batches of identical photos and drive the main
 * window under fixed conditions. AddPhotos writes each batch as one SQL script, turning values
 * into literals through SqlValue. WindowHarness clears the Lightroom preference folder and the
 * application's data folder before it creates the window, and its destructor closes the window
 * before it pins the locale again. WaitForRefresh and ShowTabOf run the event loop so that queued
 * work and layout finish before a test inspects the window.
 */
#include "CatalogWindowHarness.h"

#include "TSR.App.h"
#include "TSR.MainForm.h"
#include "TSR.Settings.h"
#include "TestSupport.h"
#include "ZEB.Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Turns a value into an SQL literal for script text. Null or invalid gives NULL. A QString is
// quoted with each ' doubled, so O'Brien becomes 'O''Brien'. A double uses 17 significant digits
// so it reads back unchanged. Every other type goes through toLongLong, so a bool becomes 0 or 1.
QString SqlValue(const QVariant &AValue)
{
    if (AValue.isNull() || !AValue.isValid())
        return QStringLiteral("NULL");
    if (AValue.metaType().id() == QMetaType::QString)
        return QStringLiteral("'") + AValue.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
               QStringLiteral("'");
    if (AValue.metaType().id() == QMetaType::Double)
        return QString::number(AValue.toDouble(), 'g', 17);
    return QString::number(AValue.toLongLong());
}

// Counts batches across the whole test process, so each batch's id_global prefix differs from
// every earlier one, even within the same catalog.
int g_batch = 0;

} // namespace

void WaitForRefresh(TfrmTSRMain &AWindow)
{
    // A safety net against a hand-over that never comes, not a measurement.
    QDeadlineTimer deadline(120000);
    // Processes events in slices of at most 10 ms so the refresh's hand-over can reach this
    // thread; after 120 s the non-fatal check below reports the hang and the test goes on.
    while (AWindow.Busy() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(AWindow.Busy()) << "the refresh never handed over";
}

void AddPhotos(FixtureCatalog &ACatalog, const PhotoBatch &ABatch)
{
    // The tag is this batch's id_global prefix; the EXIF insert below finds exactly the new images
    // by matching it as a LIKE prefix, such as 'BATCH3-%'.
    const QString tag = QStringLiteral("BATCH%1-").arg(++g_batch);
    const QString date = ABatch.captureTime.left(10);
    // The date parts come from the first ten characters, so 2020-06-15T10:00:00 gives day 15,
    // month 6 and year 2020, written below as 15.0, 6.0 and 2020.0 so they are stored as REAL.
    const QStringList ymd = date.split(QLatin1Char('-'));
    ASSERT_EQ(ymd.size(), 3) << ABatch.captureTime.toStdString();
    // The recursive CTE yields i from 1 to count, and one INSERT…SELECT writes all the images.
    // QString::arg fills the lowest placeholders first, so the nine-argument call covers %2 to %9
    // and the last call covers %10 to %13.
    const QString sql =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO Adobe_images (id_global, captureTime, fileFormat, rating) "
                       "SELECT '%2' || i, %3, %4, %5 FROM n;\n"
                       "INSERT INTO AgHarvestedExifMetadata (image, aperture, cameraModelRef, dateDay, dateMonth, "
                       "dateYear, focalLength, isoSpeedRating, lensRef) "
                       "SELECT id_local, %6, %7, %8.0, %9.0, %10.0, %11, %12, %13 FROM Adobe_images "
                       "WHERE id_global LIKE '%2%';")
            .arg(ABatch.count)
            .arg(tag, SqlValue(ABatch.captureTime), SqlValue(ABatch.fileFormat), SqlValue(ABatch.rating),
                 SqlValue(ABatch.aperture), SqlValue(ABatch.cameraRef), QString::number(ymd[2].toInt()),
                 QString::number(ymd[1].toInt()))
            .arg(QString::number(ymd[0].toInt()), SqlValue(ABatch.focalLength), SqlValue(ABatch.iso),
                 SqlValue(ABatch.lensRef));
    ASSERT_TRUE(ACatalog.Exec(sql));
}

void ShowTabOf(QWidget *AWidget)
{
    // Walks from the widget up to its window, which is not included. A widget whose parent's
    // parent is a QTabWidget is a tab page, so it is made current, innermost tab first.
    for (QWidget *w = AWidget; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget *stack = w->parentWidget();
        if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(w);
    }
    // Several event passes let the page switches, and the layouts they trigger, finish before the
    // test reads geometry.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void SetLightroomRecent(const QStringList &ACatalogs)
{
    const QString folder = TestSupport::HomePath() + QStringLiteral("/Library/Preferences/");
    // The folder is removed even when the list is empty, so no preference file from an earlier
    // test survives.
    QDir(folder).removeRecursively();
    if (ACatalogs.isEmpty())
        return;
    QDir().mkpath(folder);
    // The catalog list is itself a quoted string inside recentLibraries20, so each path's quotes
    // and each line end inside it carry a backslash.
    QByteArray text = "s = {\n\trecentLibraries20 = \"recentLibraries = {\\\n";
    for (const QString &path : ACatalogs)
        text += "\t\\\"" + path.toUtf8() + "\\\",\\\n";
    text += "}\\\n\",\n}\n";
    QFile file(folder + QStringLiteral("Lightroom Classic CC 7 Preferences.agprefs"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

WindowHarness::WindowHarness()
{
    // The locale is pinned before the window exists, so formatting done while it is created
    // follows en_US.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SetLightroomRecent({});
    // Every window starts from the defaults: no settings, recent list or
    // window positions left by an earlier test.
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quendle"))
        .removeRecursively();
    FWindow = std::make_unique<TfrmTSRMain>();
    // Checks that the clearing worked: the application starts with no recent files.
    EXPECT_TRUE(App->RecentFiles().isEmpty());
}

WindowHarness::~WindowHarness()
{
    CloseWindow();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

bool WindowHarness::ShowWithoutAnimations(QSize ASize)
{
    App->Settings()->SetShowAnimations(false);
    if (ASize.isValid())
        FWindow->resize(ASize);
    FWindow->show();
    return QTest::qWaitForWindowExposed(FWindow.get());
}

void WindowHarness::CloseWindow()
{
    // A second call, including the one from the destructor, does nothing.
    if (!FWindow)
        return;
    // close() runs the window's close handling while the window still exists; reset then deletes
    // it.
    FWindow->close();
    FWindow.reset();
}

QStringList WindowHarness::Errors() const
{
    QStringList texts;
    // Keeps only error dialogs, in the order the fakes recorded them.
    for (const TMessageDialogRequest &request : Fakes.Messages.Shown)
        if (request.DialogType == TMsgDlgType::mtError)
            texts << request.Text;
    return texts;
}

QStringList WindowHarness::LogLines() const
{
    QStringList lines;
    // With no application object there is no log, so the result is empty.
    if (!App)
        return lines;
    const TLog *log = App->Log();
    for (int i = 0; i < log->Count(); ++i) {
        const TLogItem *item = log->GetItem(i);
        lines << item->Title() + QLatin1Char('|') + item->Description() + QLatin1Char('|') + item->ErrorMessage() +
                     QLatin1Char('|') + item->Information();
    }
    return lines;
}
