// Measures how long the main window takes from being asked to open a catalog
// to the first paint of its catalog view, and how much of that the catalog's
// statements take by themselves (opening the catalog with its master lists,
// then the eight statistics lists), measured on a database object of their own;
// the first paint and the statistics when the catalog is named at the start,
// and the longest time the event loop was blocked (a 10 ms timer's worst
// lateness) during an open and during filter changes. With --gear, also the
// longest blocks of the gear filter as a user works it: the "Filter By Gear"
// button, a letter typed in the cameras' search box and its Escape, then one
// camera unchecked and "Apply Filter" up to the statistics painted, and the
// statements alone with that camera left out; each open then builds the gear
// lists anew, as the open of another catalog does. With
// --themes, also the longest block of each theme change, made from the View
// menu's own items with the catalog shown, on each tab.
//
//   catalog_view_timing [--runs N] [--gear] [--themes] CATALOG
//
// Runs in a temporary HOME, so the user's settings and recent list stay as
// they are. Use a display (xvfb-run) or QT_QPA_PLATFORM=offscreen.
#include "TSR.App.h"
#include "TSR.LRDatabase.h"
#include "TSR.MainForm.h"
#include "LatenessProbe.h"
#include "ToolHome.h"
#include "TSR.Settings.h"

#include <QAction>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// How long an open or a refresh may take before the tool gives up: long
// enough to measure a window that freezes for minutes.
constexpr qint64 kPatienceMs = 30 * 60 * 1000;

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

// Notes the first paint of any widget of one window.
class TWindowPaintWatch : public QObject
{
public:
    TWindowPaintWatch(QWidget *AWindow, const QElapsedTimer *AClock) : FWindow(AWindow), FClock(AClock) {}
    qint64 PaintedAt() const { return FPaintedAt; }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Paint && FPaintedAt < 0 && AWatched->isWidgetType() &&
            static_cast<QWidget *>(AWatched)->window() == FWindow)
            FPaintedAt = FClock->nsecsElapsed();
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    QWidget *FWindow;
    const QElapsedTimer *FClock;
    qint64 FPaintedAt = -1;
};

// Notes a paint of the watched widget once the window has finished the work
// that followed Arm(): its statistics painted after a refresh.
class TIdlePaintWatch : public QObject
{
public:
    explicit TIdlePaintWatch(const TfrmTSRMain *AWindow) : FWindow(AWindow) {}
    void Arm()
    {
        FArmed = true;
        FPainted = false;
    }
    bool Painted() const { return FPainted; }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Paint && FArmed && !FWindow->Busy())
            FPainted = true;
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    const TfrmTSRMain *FWindow;
    bool FArmed = false, FPainted = false;
};

double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    const size_t n = AValues.size();
    return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

double Worst(const std::vector<double> &AValues)
{
    return *std::max_element(AValues.begin(), AValues.end());
}

// The blocks of one gear-filter step over the runs, and the time from the
// step to its end (the statistics painted, for the Apply).
struct TStepTimes {
    std::vector<double> Blocked, Done;
};

// Runs |AStep| from the event loop, as a click or a key press is handled, and
// waits until the window is idle again and |ADone| holds; notes the longest
// block meanwhile and the time to the end.
template <typename TStep, typename TDone>
bool TimeStep(TLatenessProbe &AProbe, TfrmTSRMain &AWindow, TStepTimes &ATimes, TStep AStep, TDone ADone)
{
    bool ran = false;
    AProbe.Reset();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(0, &AWindow, [&] {
        AStep();
        ran = true;
    });
    while ((!ran || AWindow.Busy() || !ADone()) && clock.elapsed() < kPatienceMs)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double done = clock.nsecsElapsed() / 1e6;
    // Whatever the step left for the event loop (a delayed layout) counts too.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ATimes.Blocked.push_back(AProbe.WorstMs());
    ATimes.Done.push_back(done);
    return ran && ADone();
}

void SendKey(QWidget *AWidget, int AKey, const QString &AText)
{
    QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
    QApplication::sendEvent(AWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, AKey, Qt::NoModifier, AText);
    QApplication::sendEvent(AWidget, &release);
}

} // namespace

int main(int argc, char *argv[])
{
    const auto home = MakeToolHome();
    if (!home)
        return 2;
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // The window opens a catalog named on the command line by itself; this
    // tool opens it when it starts the clock, so the window sees no argument.
    int appArgc = 1;
    QApplication app(appArgc, argv);

    int runs = 5;
    bool themes = false, gear = false;
    for (bool option = true; option;) {
        option = false;
        if (args.size() >= 2 && args.first() == QStringLiteral("--runs")) {
            runs = qMax(1, args.at(1).toInt());
            args = args.mid(2);
            option = true;
        } else if (!args.isEmpty() && args.first() == QStringLiteral("--themes")) {
            themes = true;
            args = args.mid(1);
            option = true;
        } else if (!args.isEmpty() && args.first() == QStringLiteral("--gear")) {
            gear = true;
            args = args.mid(1);
            option = true;
        }
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: catalog_view_timing [--runs N] [--gear] [--themes] CATALOG\n");
        return 2;
    }
    const QString catalog = QFileInfo(args.first()).absoluteFilePath();

    // Started as from a command line that names the catalog: the window's
    // first paint, then its statistics painted.
    TLatenessProbe probe;
    QElapsedTimer start;
    start.start();
    TfrmTSRMain window;
    window.SetCommandLine({QCoreApplication::applicationFilePath(), catalog});
    App->Settings()->SetShowAnimations(false);
    // A measurement sends nothing over the network: no update check at activation.
    App->Settings()->SetUpdateCheckPeriod(TzebUpdateCheckPeriod::UpdateCheckNone);
    TWindowPaintWatch firstPaint(&window, &start);
    QCoreApplication::instance()->installEventFilter(&firstPaint);
    TPaintWatch watch;
    window.tiOverview->installEventFilter(&watch);
    watch.Arm(&start);
    probe.Reset();
    window.show();
    while ((watch.PaintedAt() < 0 || window.Busy()) && start.elapsed() < kPatienceMs)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double startBlocked = probe.WorstMs();
    QCoreApplication::instance()->removeEventFilter(&firstPaint);
    if (watch.PaintedAt() < 0) {
        std::fprintf(stderr, "the catalog named on the command line was never shown\n");
        return 1;
    }
    const double startFirstPaint = firstPaint.PaintedAt() / 1e6, startStatistics = watch.PaintedAt() / 1e6;
    // Each run times the window and then the statements alone, one after the
    // other, so that both see the same load on the machine.
    std::vector<double> toPaint, toReturn, statements, openOnly, shares, fills, openBlocked, filterBlocked,
        filterDone;
    TStepTimes gearView, searchType, searchClear, gearApply;
    std::vector<double> gearStatements;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        window.CloseCatalog();
        // The window keeps its gear lists over a close, and an open of the
        // same catalog keeps their rows; an open of another catalog builds
        // them anew, and so does every open here with --gear.
        if (gear)
            window.FillGearFilterLists();
        QApplication::processEvents();
        clock.start();
        watch.Arm(&clock);
        probe.Reset();
        window.OpenCatalogFile(catalog);
        const qint64 returned = clock.nsecsElapsed();
        while ((watch.PaintedAt() < 0 || window.Busy()) && clock.elapsed() < kPatienceMs) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!window.Busy() && !window.LrDatabase()->CatalogLoaded())
                break;
        }
        if (!window.LrDatabase()->CatalogLoaded()) {
            std::fprintf(stderr, "the catalog did not open: %s\n", qPrintable(window.LrDatabase()->LastError()));
            return 1;
        }
        if (watch.PaintedAt() < 0) {
            std::fprintf(stderr, "the catalog view was never painted\n");
            return 1;
        }
        openBlocked.push_back(probe.WorstMs());

        // A filter change to one year and back, as the filter bar makes it.
        for (const int span : {2, 0}) {
            QElapsedTimer change;
            change.start();
            probe.Reset();
            if (span == 2) {
                window.calPickerStart->setDate(QDate(2020, 1, 1));
                window.calPickerEnd->setDate(QDate(2020, 12, 31));
            }
            window.cboQueryTimeSpan->setCurrentIndex(span);
            while (window.Busy() && change.elapsed() < kPatienceMs)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            QApplication::processEvents();
            filterBlocked.push_back(probe.WorstMs());
            filterDone.push_back(change.nsecsElapsed() / 1e6);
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
        if (gear && !database.MasterCameraList.empty()) {
            // The same with the first camera left out, as the Apply below asks.
            database.MasterCameraList.front()->SetSelected(false);
            QElapsedTimer narrowed;
            narrowed.start();
            database.ClearLists(true);
            database.GetPrimaryLists();
            gearStatements.push_back(narrowed.nsecsElapsed() / 1e6);
        }

        if (gear) {
            // Last in the run, so the figures above are those of an unfiltered catalog.
            const auto idle = [] { return true; };
            if (!TimeStep(probe, window, gearView, [&] { window.btnFilterGear->click(); },
                          [&] { return window.DisplayMode() == TTSRDisplayMode::FilterView; })) {
                std::fprintf(stderr, "the gear filter view did not open\n");
                return 1;
            }
            if (window.lstCameras->count() < 2) {
                std::fprintf(stderr, "the catalog has fewer than two cameras to filter by\n");
                return 1;
            }
            window.srchbxCameras->setFocus();
            TimeStep(probe, window, searchType, [&] { SendKey(window.srchbxCameras, Qt::Key_1, QStringLiteral("1")); },
                     idle);
            int shown = 0;
            for (int i = 0; i < window.lstCameras->count(); ++i)
                shown += window.lstCameras->item(i)->isHidden() ? 0 : 1;
            if (window.srchbxCameras->text() != QStringLiteral("1") || shown == window.lstCameras->count()) {
                std::fprintf(stderr, "the search box did not narrow the cameras\n");
                return 1;
            }
            TimeStep(probe, window, searchClear, [&] { SendKey(window.srchbxCameras, Qt::Key_Escape, QString()); },
                     idle);
            // The check box of the first camera, as a click on it sets it.
            window.lstCameras->item(0)->setCheckState(Qt::Unchecked);
            QApplication::processEvents();
            TIdlePaintWatch painted(&window);
            window.tiOverview->installEventFilter(&painted);
            const bool applied = TimeStep(
                probe, window, gearApply,
                [&] {
                    window.btnApplyFiltering->click();
                    painted.Arm();
                },
                [&] { return painted.Painted() || !window.LrDatabase()->CatalogLoaded(); });
            window.tiOverview->removeEventFilter(&painted);
            if (!applied || !window.LrDatabase()->HasCameraFiltering()) {
                std::fprintf(stderr, "the gear filter was not applied\n");
                return 1;
            }
        }
    }

    const double paint = Median(toPaint);
    const double stmt = Median(statements);
    QTextStream out(stdout);
    out << "catalog: " << catalog << "\n"
        << "platform: " << QApplication::platformName() << ", runs: " << runs << "\n"
        << "started with the catalog named: first paint " << QString::number(startFirstPaint, 'f', 1)
        << " ms, statistics painted " << QString::number(startStatistics, 'f', 1) << " ms, event loop blocked at most "
        << QString::number(startBlocked, 'f', 1) << " ms\n"
        << "event loop blocked at most (median of the runs' worst): open "
        << QString::number(Median(openBlocked), 'f', 1) << " ms, filter change "
        << QString::number(Median(filterBlocked), 'f', 1) << " ms (worst of all: "
        << QString::number(*std::max_element(openBlocked.begin(), openBlocked.end()), 'f', 1) << " / "
        << QString::number(*std::max_element(filterBlocked.begin(), filterBlocked.end()), 'f', 1) << " ms)\n"
        << "filter change to its statistics (median): " << QString::number(Median(filterDone), 'f', 1) << " ms\n"
        << "open to first paint of the catalog view (median): " << QString::number(paint, 'f', 1) << " ms\n"
        << "  OpenCatalogFile returned after (median): " << QString::number(Median(toReturn), 'f', 1) << " ms\n"
        << "  filling the tabs and charts from the lists (median): " << QString::number(Median(fills), 'f', 1)
        << " ms\n"
        << "statements alone (median): " << QString::number(stmt, 'f', 1) << " ms"
        << " (open with master lists " << QString::number(Median(openOnly), 'f', 1) << " ms)\n"
        << "statements' share of open to first paint (median of the runs): "
        << QString::number(100.0 * Median(shares), 'f', 1) << " %\n";
    if (gear) {
        const auto line = [&out](const char *AWhat, const TStepTimes &ATimes) {
            out << "  " << AWhat << ": " << QString::number(Median(ATimes.Blocked), 'f', 1) << " ms (worst "
                << QString::number(Worst(ATimes.Blocked), 'f', 1) << " ms), done after "
                << QString::number(Median(ATimes.Done), 'f', 1) << " ms\n";
        };
        out << "gear filter with " << window.lstCameras->count() << " cameras and " << window.lstLenses->count()
            << " lenses, event loop blocked at most (median of the runs):\n";
        line("\"Filter By Gear\"", gearView);
        line("a letter in the cameras' search box", searchType);
        line("Escape in the search box", searchClear);
        line("one camera unchecked, \"Apply Filter\" to the statistics painted", gearApply);
        if (!gearStatements.empty())
            out << "statements alone with that camera left out (median): "
                << QString::number(Median(gearStatements), 'f', 1) << " ms\n";
    }
    out.flush();

    if (themes) {
        // The View menu's theme items, by their tags: None, Blue, Festive, Dark, Gray.
        const int tags[] = {25011, 25012, 25013, 25014, 25015};
        std::vector<QAction *> items;
        const auto actions = window.findChildren<QAction *>();
        for (const int tag : tags) {
            for (QAction *action : actions) {
                if (action->property("tag").toInt() == tag) {
                    items.push_back(action);
                    break;
                }
            }
        }
        if (items.size() != std::size(tags)) {
            std::fprintf(stderr, "the View menu has no item for every theme\n");
            return 1;
        }
        const QStringList names = {QStringLiteral("None"), QStringLiteral("Blue"), QStringLiteral("Festive"),
                                   QStringLiteral("Dark"), QStringLiteral("Gray")};
        for (int tab = 0; tab < window.tbcMain->count(); ++tab) {
            window.tbcMain->setCurrentIndex(tab);
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 300)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            std::vector<double> blocked, handler;
            QStringList each;
            for (int run = 0; run < runs; ++run) {
                for (size_t i = 0; i < items.size(); ++i) {
                    // Chosen from the event loop, as a click on the item is;
                    // the change ends with the window painted and the loop idle.
                    double handlerMs = -1;
                    probe.Reset();
                    QTimer::singleShot(0, items[i], [&handlerMs, action = items[i]] {
                        QElapsedTimer took;
                        took.start();
                        action->trigger();
                        handlerMs = took.nsecsElapsed() / 1e6;
                    });
                    QElapsedTimer wait;
                    wait.start();
                    while (wait.elapsed() < 400)
                        QApplication::processEvents(QEventLoop::AllEvents, 5);
                    blocked.push_back(probe.WorstMs());
                    handler.push_back(handlerMs);
                    if (run == 0)
                        each << names.at(static_cast<int>(i)) + QStringLiteral(" ") +
                                    QString::number(blocked.back(), 'f', 0);
                }
            }
            out << "theme change on the " << window.tbcMain->tabText(tab).remove(QLatin1Char('&'))
                << " tab, event loop blocked at most: median " << QString::number(Median(blocked), 'f', 1)
                << " ms, worst " << QString::number(*std::max_element(blocked.begin(), blocked.end()), 'f', 1)
                << " ms (first round, ms: " << each.join(QStringLiteral(", ")) << "); the menu item's handler itself "
                << QString::number(Median(handler), 'f', 1) << " ms (median)\n";
            out.flush();
        }
    }
    window.close();
    return 0;
}
