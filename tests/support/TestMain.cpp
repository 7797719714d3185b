// Test entry shared by every test executable: an offscreen QApplication whose
// HOME and XDG folders point into one temporary folder, so no test touches the
// user's real files, and a pinned default locale.
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cstdlib>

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
    return RUN_ALL_TESTS();
}
