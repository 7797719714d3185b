#include <QStandardPaths>
#include <gtest/gtest.h>

#include "TestSupport.h"

// The test entry must keep every test away from the user's real folders.
TEST(TestEnvironment, DataFolderLiesInTemporaryHome)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_TRUE(data.startsWith(TestSupport::HomePath())) << data.toStdString();
}
