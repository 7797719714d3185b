// Measures how long the main window takes from being asked to open a catalog
// to the first paint of its catalog view, and how much of that the catalog's
// statements take by themselves (opening the catalog with its master lists,
// then the eight statistics lists), measured on a database object of their own.
//
//   catalog_view_timing [--runs N] CATALOG
//
// Runs in a temporary HOME, so the user's settings and recent list stay as
// they are. Use a display (xvfb-run) or QT_QPA_PLATFORM=offscreen.
#include "TSR.App.h"
#include "TSR.LRDatabase.h"
#include "TSR.MainForm.h"
#include "ToolHome.h"
#include "TSR.Settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Notes the first paint of the watched widget after Arm().
class TPaintWatch : public QObject
{
public:
    void Arm(const QElapsedTimer *AClock)
    {
        FClock = AClock;
        FPaintedAt = -1;
    }
    qint64 PaintedAt() const { return FPaintedAt; }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Paint && FClock && FPaintedAt < 0)
            FPaintedAt = FClock->nsecsElapsed();
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    const QElapsedTimer *FClock = nullptr;
    qint64 FPaintedAt = -1;
};

double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    const size_t n = AValues.size();
    return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tessaro-timing-XXXXXX"));
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot create a temporary HOME\n");
        return 2;
    }
    PointHomeAt(home.path());
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // The window opens a catalog named on the command line by itself; this
    // tool opens it when it starts the clock, so the window sees no argument.
    int appArgc = 1;
    QApplication app(appArgc, argv);

    int runs = 5;
    if (args.size() >= 2 && args.first() == QStringLiteral("--runs")) {
        runs = qMax(1, args.at(1).toInt());
        args = args.mid(2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: catalog_view_timing [--runs N] CATALOG\n");
        return 2;
    }
    const QString catalog = QFileInfo(args.first()).absoluteFilePath();

    TfrmTSRMain window;
    App->Settings()->SetShowAnimations(false);
    // A measurement sends nothing over the network: no update check at activation.
    App->Settings()->SetUpdateCheckPeriod(TzebUpdateCheckPeriod::UpdateCheckNone);
    window.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);

    TPaintWatch watch;
    window.tiOverview->installEventFilter(&watch);
    // Each run times the window and then the statements alone, one after the
    // other, so that both see the same load on the machine.
    std::vector<double> toPaint, toReturn, statements, openOnly, shares, fills;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        window.CloseCatalog();
        QApplication::processEvents();
        clock.start();
        watch.Arm(&clock);
        window.OpenCatalogFile(catalog);
        const qint64 returned = clock.nsecsElapsed();
        if (!window.LrDatabase()->CatalogLoaded()) {
            std::fprintf(stderr, "the catalog did not open: %s\n", qPrintable(window.LrDatabase()->LastError()));
            return 1;
        }
        while (watch.PaintedAt() < 0 && clock.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (watch.PaintedAt() < 0) {
            std::fprintf(stderr, "the catalog view was never painted\n");
            return 1;
        }
        toReturn.push_back(returned / 1e6);
        toPaint.push_back(watch.PaintedAt() / 1e6);

        // The window's own work on the lists, without the statements.
        QElapsedTimer fill;
        fill.start();
        window.FillSummaryTabs();
        window.FillCatalogDetails();
        fills.push_back(fill.nsecsElapsed() / 1e6);
        QApplication::processEvents();

        TLrDatabase database;
        QElapsedTimer t;
        t.start();
        if (database.OpenCatalog(catalog) != TTSRDatabaseOpenResult::OpenSuccess) {
            std::fprintf(stderr, "the catalog did not open: %s\n", qPrintable(database.LastError()));
            return 1;
        }
        const qint64 opened = t.nsecsElapsed();
        database.ClearLists(true);
        database.GetPrimaryLists();
        statements.push_back(t.nsecsElapsed() / 1e6);
        openOnly.push_back(opened / 1e6);
        shares.push_back(statements.back() / toPaint.back());
    }

    const double paint = Median(toPaint);
    const double stmt = Median(statements);
    QTextStream out(stdout);
    out << "catalog: " << catalog << "\n"
        << "platform: " << QApplication::platformName() << ", runs: " << runs << "\n"
        << "open to first paint of the catalog view (median): " << QString::number(paint, 'f', 1) << " ms\n"
        << "  OpenCatalogFile returned after (median): " << QString::number(Median(toReturn), 'f', 1) << " ms\n"
        << "  filling the tabs and charts from the lists (median): " << QString::number(Median(fills), 'f', 1)
        << " ms\n"
        << "statements alone (median): " << QString::number(stmt, 'f', 1) << " ms"
        << " (open with master lists " << QString::number(Median(openOnly), 'f', 1) << " ms)\n"
        << "statements' share of open to first paint (median of the runs): "
        << QString::number(100.0 * Median(shares), 'f', 1) << " %\n";
    out.flush();
    window.close();
    return 0;
}
