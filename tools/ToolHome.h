#pragma once

// The tools run in a temporary HOME, so that the user's settings, recent list
// and window positions stay as they are.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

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

// A fresh temporary HOME for the tool's run, or none (with a message) when it
// cannot be made; it is removed when the returned folder goes.
inline std::unique_ptr<QTemporaryDir> MakeToolHome()
{
    auto home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tessaro-timing-XXXXXX"));
    if (!home->isValid()) {
        std::fprintf(stderr, "cannot create a temporary HOME\n");
        return nullptr;
    }
    PointHomeAt(home->path());
    return home;
}
