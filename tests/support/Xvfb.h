#pragma once

#include <QProcess>
#include <QSize>
#include <QString>

// A virtual X server of its own on a display number it picks itself; stopped
// when this object goes.
class TXvfb
{
public:
    explicit TXvfb(QSize AScreen = QSize(640, 480));
    ~TXvfb();
    TXvfb(const TXvfb &) = delete;
    TXvfb &operator=(const TXvfb &) = delete;

    // ":N", or empty when the server did not come up.
    QString Display() const { return FDisplay; }
    QString Errors() { return QString::fromLocal8Bit(FServer.readAllStandardError()); }

private:
    QProcess FServer;
    QString FDisplay;
};
