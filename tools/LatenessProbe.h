#pragma once

// How long the event loop of a tool's window was blocked.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// A 10 ms timer that notes how late it fires: the longest time the event
// loop was blocked since Reset.
class TLatenessProbe : public QObject
{
public:
    TLatenessProbe()
    {
        FTimer.setTimerType(Qt::PreciseTimer);
        FTimer.setInterval(10);
        connect(&FTimer, &QTimer::timeout, this, [this] {
            const double gap = static_cast<double>(FSince.nsecsElapsed()) / 1e6;
            FWorst = std::max(FWorst, gap - 10.0);
            FSince.start();
        });
        FSince.start();
        FTimer.start();
    }
    void Reset()
    {
        FWorst = 0;
        FSince.start();
    }
    // The longest wait including the one still open.
    double WorstMs() const { return std::max(FWorst, static_cast<double>(FSince.nsecsElapsed()) / 1e6 - 10.0); }

private:
    QTimer FTimer;
    QElapsedTimer FSince;
    double FWorst = 0;
};
