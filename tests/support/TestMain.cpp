// Test entry shared by every test executable: an offscreen QApplication whose
// HOME and XDG folders point into one temporary folder, so no test touches the
// user's real files, and a pinned default locale.
#include <QApplication>
#include <QDir>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkProxyFactory>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cstdlib>

namespace {

// No test reaches beyond this machine: connections to a loopback address go
// straight out, every other one (an update check of a window that a test
// activates, say) goes to a local port where nothing listens, and fails there.
class TLoopbackOnlyProxyFactory : public QNetworkProxyFactory
{
public:
    explicit TLoopbackOnlyProxyFactory(quint16 APort)
        : FPort(APort)
    {
    }

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &AQuery) override
    {
        const QString host = AQuery.peerHostName();
        if (host == QLatin1String("localhost") || QHostAddress(host).isLoopback())
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), FPort)};
    }

private:
    quint16 FPort;
};

quint16 ClosedLoopbackPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 9;
    return server.serverPort();
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir home(QDir::tempPath() + "/tessaro-test-home-XXXXXX");
    if (!home.isValid())
        return 2;
    TestSupport::PrepareHome(home.path());

    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QNetworkProxyFactory::setApplicationProxyFactory(new TLoopbackOnlyProxyFactory(ClosedLoopbackPort()));
    return RUN_ALL_TESTS();
}
