// Test entry shared by every test executable: an offscreen QApplication whose
// HOME and XDG folders point into one temporary folder, so no test touches the
// user's real files, and a pinned default locale.
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "Sanitizers.h"
#include "TestSupport.h"
#include "ZEB.Update.h"

#include <cstdlib>


namespace {

int RunAllTests(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + "/tessaro-test-home-XXXXXX");
    if (!home.isValid())
        return 2;
    TestSupport::PrepareHome(home.path());

    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // No test reaches beyond this machine: the update check goes wherever
    // its address says only on 127.0.0.1; every other host (the product's,
    // when a test activates a window) is a local port where nothing listens.
    // Proxies from the environment would send it elsewhere: a test that
    // wants one sets its own.
    for (const char *name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"})
        qunsetenv(name);
    TzebUpdateThread::SetConnectTo(LocalHttpServer::LoopbackOnly(LocalHttpServer::ClosedPort()));
    return RUN_ALL_TESTS();
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The application and the temporary HOME are gone before leaks are looked for.
    return CheckLeaksAtExit(RunAllTests(argc, argv));
}
