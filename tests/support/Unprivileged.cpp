#include "Unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

namespace {
const char kChildVar[] = "TESSARO_UNPRIVILEGED_CHILD";
const char kMarker[] = "[unprivileged child started]";
} // namespace

Unprivileged::Outcome Unprivileged::RunSelfIfRoot()
{
    if (qEnvironmentVariableIsSet(kChildVar)) {
        // Tells the parent that the child got this far.
        std::fprintf(stdout, "%s uid=%d\n", kMarker, static_cast<int>(geteuid()));
        std::fflush(stdout);
        return {};
    }
    if (geteuid() != 0)
        return {};
    Outcome done;
    done.Done = true;

    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("%1.%2").arg(QString::fromUtf8(info->test_suite_name()),
                                                      QString::fromUtf8(info->name()));
    // The build folder may lie where uid 65534 cannot reach (a clone below
    // /root), so the child runs a copy of this binary from a folder it can read.
    QTemporaryDir copyDir(QStringLiteral("/tmp/tessaro-unprivileged-XXXXXX"));
    const QString binary = copyDir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    const auto readAndRun = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::ExeOther;
    if (!copyDir.isValid() || !QFile::setPermissions(copyDir.path(), readAndRun) ||
        !QFile::copy(QCoreApplication::applicationFilePath(), binary) || !QFile::setPermissions(binary, readAndRun)) {
        done.SkipReason = QStringLiteral("the test binary cannot be copied for uid 65534");
        return done;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVar), QStringLiteral("1"));
    // The suppression file may be unreadable for the child too; the leak check
    // of this same code runs in the parent's own tests.
    env.remove(QStringLiteral("LSAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // The child makes its own temporary HOME; the parent's is private to root.
    env.remove(QStringLiteral("HOME"));
    env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(QStringLiteral("/"));
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                 binary, QStringLiteral("--gtest_filter=") + filter});
    if (!child.waitForStarted(30000)) {
        done.SkipReason = QStringLiteral("setpriv cannot be started: ") + child.errorString();
        return done;
    }
    child.waitForFinished(300000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (!output.contains(QLatin1String(kMarker))) {
        done.SkipReason = QStringLiteral("the test binary cannot run as uid 65534 here: ") + output;
        return done;
    }
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
    return done;
}
