/*
 * Points the test process's HOME and XDG folders into one root, remembers that root for HomePath,
 * and hands tests the next modal window. HomePath is empty until PrepareHome has run. WhenModal
 * polls every millisecond for an active modal widget.
 */
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace {
QString g_home;
}

void TestSupport::PrepareHome(const QString &root)
{
    g_home = root;
    const struct {
        const char *var;
        const char *sub;
    } folders[] = {
        {"HOME", ""},
        {"XDG_DATA_HOME", ".local/share"},
        {"XDG_CONFIG_HOME", ".config"},
        {"XDG_CACHE_HOME", ".cache"},
        {"XDG_STATE_HOME", ".local/state"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto &f : folders) {
        const QString path = QDir(root).filePath(QString::fromLatin1(f.sub));
        QDir().mkpath(path);
        qputenv(f.var, QDir::cleanPath(path).toLocal8Bit());
    }
    // The XDG base directory specification expects the runtime folder to be reachable by its owner
    // only.
    QFile::setPermissions(QDir(root).filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString TestSupport::HomePath()
{
    return g_home;
}

QTimer *TestSupport::WhenModal(const std::function<void(QWidget *)> &AWork)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, AWork] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll->stop();
        // The poll stops and is queued for deletion before AWork runs, so a nested event loop
        // inside AWork cannot fire it a second time.
        poll->deleteLater();
        AWork(modal);
    });
    poll->start();
    return poll;
}
