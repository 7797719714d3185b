// Measures how the time to fill a chart grows with its items: a pie with its
// legend at the right (as the usage pies of the Cameras, Lenses and Files
// tabs) and a bar chart (as the ISO, aperture and focal-length charts), each
// shown in a window, filled with N items in one update, filled again with N
// other items (what a refresh does) and emptied, each until painted. The
// time per item stays about the same for every N when the work is linear.
//
//   chart_fill_timing [--runs R] [N ...]      (default N: 1000 5000 20000)
//
// Use a display (xvfb-run) or QT_QPA_PLATFORM=offscreen.
#include "TSR.Charts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    const size_t n = AValues.size();
    return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

// Milliseconds that |AStep| takes until the window has painted it.
double Timed(QWidget *AView, const std::function<void()> &AStep)
{
    QElapsedTimer clock;
    clock.start();
    AStep();
    AView->repaint();
    QApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

// Names as a catalog's camera models look, one photo fewer each.
QString ItemName(int ARound, int AIndex)
{
    return QStringLiteral("Model %1 Mark %2").arg(AIndex, 6, 10, QLatin1Char('0')).arg(ARound + 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    int runs = 3;
    if (args.size() >= 2 && args.first() == QStringLiteral("--runs")) {
        runs = std::max(1, args.at(1).toInt());
        args = args.mid(2);
    }
    std::vector<int> counts;
    for (const QString &arg : args) {
        bool ok = false;
        const int n = arg.toInt(&ok);
        if (!ok || n < 1) {
            QTextStream(stderr) << "usage: chart_fill_timing [--runs R] [N ...]\n";
            return 2;
        }
        counts.push_back(n);
    }
    if (counts.empty())
        counts = {1000, 5000, 20000};

    QTextStream out(stdout);
    out << "platform: " << QApplication::platformName() << ", runs: " << runs << " (medians, ms; per item in us)\n";
    for (const int n : counts) {
        std::vector<double> pieFill, pieRefill, pieClear, barFill, barRefill, barClear;
        for (int run = 0; run < runs; ++run) {
            TChart pie;
            pie.resize(900, 420);
            pie.SetLegendRight();
            pie.show();
            QApplication::processEvents();
            const auto fillPie = [&pie, n](int ARound) {
                pie.BeginUpdate();
                pie.ClearSlices();
                for (int i = 0; i < n; ++i)
                    pie.AddSlice(n - i, ItemName(ARound, i));
                pie.EndUpdate();
            };
            pieFill.push_back(Timed(&pie, [&] { fillPie(0); }));
            pieRefill.push_back(Timed(&pie, [&] { fillPie(1); }));
            pieClear.push_back(Timed(&pie, [&] { pie.ClearSlices(); }));

            TTMSFMXChart bars;
            bars.resize(900, 420);
            bars.show();
            QApplication::processEvents();
            const auto fillBars = [&bars, n](int ARound) {
                bars.BeginUpdate();
                bars.ClearPoints();
                for (int i = 0; i < n; ++i)
                    bars.AddPoint(n - i, ItemName(ARound, i));
                bars.EndUpdate();
            };
            barFill.push_back(Timed(&bars, [&] { fillBars(0); }));
            barRefill.push_back(Timed(&bars, [&] { fillBars(1); }));
            barClear.push_back(Timed(&bars, [&] { bars.ClearPoints(); }));
        }
        const auto row = [&out, n](const char *AWhat, const std::vector<double> &AFill,
                                    const std::vector<double> &ARefill, const std::vector<double> &AClear) {
            const double fill = Median(AFill), refill = Median(ARefill), clear = Median(AClear);
            out << AWhat << " N=" << n << ": fill " << QString::number(fill, 'f', 1) << " ("
                << QString::number(fill * 1000 / n, 'f', 1) << "), refill " << QString::number(refill, 'f', 1) << " ("
                << QString::number(refill * 1000 / n, 'f', 1) << "), clear " << QString::number(clear, 'f', 1) << " ("
                << QString::number(clear * 1000 / n, 'f', 1) << ")\n";
        };
        row("pie ", pieFill, pieRefill, pieClear);
        row("bars", barFill, barRefill, barClear);
        out.flush();
    }
    return 0;
}
