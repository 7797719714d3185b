#pragma once

// Catalogs whose camera and lens names are hostile: markup, NUL characters,
// bytes that are not UTF-8, very long names, quotes, commas and line breaks.
// Every feature that shows or filters catalog text can run through them.

#include "FixtureCatalog.h"

#include <QByteArray>
#include <QString>

#include <vector>

// One hostile name, as the bytes stored in the catalog's TEXT column.
struct HostileName {
    const char *what;
    QByteArray stored;
    // The name as the program reads it (invalid bytes become U+FFFD).
    QString Read() const { return QString::fromUtf8(stored); }
};

// The standard table of hostile names. |longLength| is the length of the very
// long ones.
std::vector<HostileName> HostileNames(int longLength = 100000);

// |names| with every name cut to at most 20 bytes at the end of a character
// and kept unique: the same catalog with short names.
std::vector<HostileName> ShortenedNames(const std::vector<HostileName> &names);

// A catalog with one camera and one lens for each name, and one ordinary
// camera and lens. Camera i and lens i are used together by PhotoCount(i)
// photos, a count no other pair shares, so a filter's result tells which
// names it matched.
class HostileCatalog : public FixtureCatalog
{
public:
    explicit HostileCatalog(const std::vector<HostileName> &names,
                            const QString &fileName = QStringLiteral("Hostile.lrcat"));

    struct Gear {
        HostileName name;
        int cameraId;
        int lensId;
        int photos;
    };
    // The hostile gear, then the ordinary one (named "Ordinary Camera" and
    // "Ordinary Lens").
    const std::vector<Gear> &Items() const { return m_items; }
    int TotalPhotos() const;

    // Inserts a camera or lens whose value is exactly |bytes|, stored as TEXT.
    int AddRawCamera(const QByteArray &bytes);
    int AddRawLens(const QByteArray &bytes);

private:
    int AddRaw(const QString &table, const QByteArray &bytes);

    std::vector<Gear> m_items;
    int m_nextRawId = 1000;
};
