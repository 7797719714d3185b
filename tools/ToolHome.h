#pragma once

// The tools run in a temporary HOME, so that the user's settings, recent list
// and window positions stay as they are.

#include <QByteArray>
#include <QDir>
#include <QString>

inline void PointHomeAt(const QString &ARoot)
{
    const struct {
        const char *var;
        const char *sub;
    } folders[] = {{"HOME", ""}, {"XDG_DATA_HOME", ".local/share"}, {"XDG_CONFIG_HOME", ".config"},
                   {"XDG_CACHE_HOME", ".cache"}};
    for (const auto &f : folders) {
        const QString path = QDir(ARoot).filePath(QString::fromLatin1(f.sub));
        QDir().mkpath(path);
        qputenv(f.var, QDir::cleanPath(path).toLocal8Bit());
    }
}
