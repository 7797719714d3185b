/*
 * Re-runs the current GoogleTest case in a child of this same binary as uid and gid 65534 through
 * setpriv, but only when the process is root and is not already that child. An environment flag
 * marks the child, which then runs the body in place. Its merged output decides the outcome: a
 * clean exit with one passed test passes, "Operation not permitted" becomes a skip, and anything
 * else a failure.
 */
#include "UnprivilegedRun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {
const char *const kChildFlag = "TESSARO_UNPRIVILEGED_CHILD";
}

bool UnprivilegedRun::RunUnprivileged()
{
    // The child inherits the flag, which keeps it from starting yet another child.
    if (qEnvironmentVariableIsSet(kChildFlag) || geteuid() != 0)
        return false;

    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        ADD_FAILURE() << "setpriv is missing: cannot drop root privileges for this test";
        return true;
    }
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                               .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildFlag), QStringLiteral("1"));
    env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(QStringLiteral("/tmp"));
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                          QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(), filter});
    // A timeout of -1 waits without limit, so a child that hangs holds the test as long as it
    // runs.
    if (!child.waitForStarted(-1)) {
        ADD_FAILURE() << "could not start the unprivileged child: " << child.errorString().toStdString();
        return true;
    }
    child.waitForFinished(-1);
    const QString output = QString::fromUtf8(child.readAll());
    // The "[  PASSED  ] 1 test" line must also be present, because a filter that matched no test
    // exits 0 as well.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0
        || !output.contains(QStringLiteral("[  PASSED  ] 1 test"))) {
        if (output.contains(QStringLiteral("Operation not permitted")))
            GTEST_MESSAGE_("cannot switch to the nobody user here", ::testing::TestPartResult::kSkip)
                << output.toStdString();
        else
            ADD_FAILURE() << "unprivileged run failed:\n" << output.toStdString();
    }
    return true;
}
