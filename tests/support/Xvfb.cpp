#include "Xvfb.h"

TXvfb::TXvfb(QSize AScreen)
{
    // -displayfd: the server takes a free display and writes its number
    // once it accepts clients. -terminate ends it when the test's client
    // leaves, and timeout ends it even if this process dies first.
    FServer.start(QStringLiteral("timeout"),
                  {QStringLiteral("--kill-after=10"), QStringLiteral("900"), QStringLiteral("Xvfb"),
                   QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-terminate"),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("%1x%2x24").arg(AScreen.width()).arg(AScreen.height())});
    if (!FServer.waitForStarted(30000))
        return;
    QByteArray out;
    while (!out.contains('\n') && FServer.state() == QProcess::Running && FServer.waitForReadyRead(30000))
        out += FServer.readAllStandardOutput();
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (ok)
        FDisplay = QStringLiteral(":%1").arg(number);
}

TXvfb::~TXvfb()
{
    FServer.terminate();
    if (!FServer.waitForFinished(10000)) {
        FServer.kill();
        FServer.waitForFinished(10000);
    }
}
