// Times the HTML report as the window's button writes it: the catalog is
// opened in the real main window, and the report is written with the default
// options (every section, chart images included) through the button's own
// code, except that no browser is opened.
//
//   html_report_timing CATALOG.lrcat OUT.html
//
// Prints the time taken, the part of it that is the overlay's two fixed
// pauses, how often the progress bar was painted meanwhile and the longest
// time the event loop was blocked (a 10 ms timer's worst lateness). Exit status 0
// only when the report was written. Runs in a temporary HOME; use a display
// (xvfb-run) or QT_QPA_PLATFORM=offscreen. When OUT.html does not exist yet and
// its folder already holds files with the names of the chart images, the
// report's question whether to replace them is printed and answered No:
// nothing is written and the exit status is 1. Give it a folder of its own.
#include "PlatformServices.h"
#include "TSR.App.h"
#include "TSR.LRDatabase.h"
#include "TSR.MainForm.h"
#include "LatenessProbe.h"
#include "ToolHome.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// The page is written, not shown.
class TNoOpener : public DesktopOpener
{
public:
    bool OpenUrl(const QUrl &) override { return true; }
};

// Messages go to the error stream instead of a box that would wait for a
// click; a question is answered No, so no file of the user's is replaced.
class TPrintedMessages : public MessageDialog
{
public:
    int Show(const TMessageDialogRequest &ARequest) override
    {
        const bool question = ARequest.Buttons.contains(TMsgDlgBtn::mbNo);
        std::fprintf(stderr, "%s%s\n", qPrintable(ARequest.Text), question ? "\n(answered No)" : "");
        return question ? mrNo : mrOk;
    }
};

class TPaintCount : public QObject
{
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Paint)
            ++Paints;
        return QObject::eventFilter(AWatched, AEvent);
    }
};

// The pauses of the overlay, before and after the writing, in milliseconds.
const int kPauses = 500 + 300;

} // namespace

int main(int argc, char *argv[])
{
    const auto home = MakeToolHome();
    if (!home)
        return 2;
    if (argc != 3) {
        std::fprintf(stderr, "usage: html_report_timing CATALOG.lrcat OUT.html\n");
        return 2;
    }
    const QString catalog = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    // The window would open a catalog named on its command line by itself.
    int appArgc = 1;
    QApplication app(appArgc, argv);
    TNoOpener opener;
    TPrintedMessages messages;
    TPlatform::SetOpener(&opener);
    TPlatform::SetMessages(&messages);

    int status = 1;
    {
        TfrmTSRMain window;
        window.show();
        window.OpenCatalogFile(catalog);
        QElapsedTimer opening;
        opening.start();
        while (window.Busy() && opening.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!window.LrDatabase()->CatalogLoaded()) {
            std::fprintf(stderr, "the catalog did not open\n");
        } else {
            // The page the button is on, as the user sees it.
            window.tbcMain->setCurrentWidget(window.tiReport);
            window.tbcReports->setCurrentWidget(window.tiReportHTML);
            QApplication::processEvents();
            // The output is not removed first: it may be the catalog itself,
            // which the report must refuse, not delete.
            window.txtHTMLOutputFilename->setText(output);
            TPaintCount paints;
            window.pbHTMLExporting->installEventFilter(&paints);
            TLatenessProbe probe;
            QElapsedTimer clock;
            clock.start();
            const bool written = window.btnHTMLReportClick();
            const double ms = clock.nsecsElapsed() / 1e6;
            const double blocked = probe.WorstMs();
            window.pbHTMLExporting->removeEventFilter(&paints);
            QTextStream out(stdout);
            out << "catalog: " << catalog << " (" << window.LrDatabase()->FileFormatTotal << " photos)\n"
                << "platform: " << QApplication::platformName() << "\n"
                << "HTML report written in: " << QString::number(ms, 'f', 1) << " ms"
                << " (of which the overlay's fixed pauses: " << kPauses << " ms)\n"
                << "progress bar painted: " << paints.Paints << " times\n"
                << "event loop blocked at most: " << QString::number(blocked, 'f', 1) << " ms\n"
                << "output: " << output << (written ? "" : " (NOT written)") << "\n";
            out.flush();
            status = written && QFileInfo(output).isFile() ? 0 : 1;
        }
        window.close();
    }
    TPlatform::Reset();
    return status;
}
