/*
 * Builds catalogs whose camera and lens names are the byte strings from HostileNames, with each
 * pair used by its own photo count. Names are written as hex literals, so the catalog holds
 * exactly the stored bytes. ShortenedNames derives a second, short set from the same table.
 */
#include "HostileCatalog.h"

#include "CatalogWindowHarness.h"

#include <QSet>

std::vector<HostileName> HostileNames(int longLength)
{
    // The NUL and invalid UTF-8 entries give their lengths, 12 and 15, so each array keeps the
    // bytes after the NUL instead of stopping there.
    return {
        {"markup", QByteArrayLiteral("<b>BOLD</b><img src=\"/tmp/x.png\">")},
        {"NUL", QByteArray("Canon\0EOS 5D", 12)},
        {"invalid UTF-8", QByteArray("Nikon \xff\xfe D850 \xc3", 15)},
        {"long", QByteArray(longLength, 'W')},
        {"long with markup", QByteArrayLiteral("<i>") + QByteArray(longLength, 'L') + QByteArrayLiteral("</i>")},
        {"quotes", QByteArrayLiteral("O'Brien \"Pro\" ''Mk II'")},
        {"SQL", QByteArrayLiteral("x') OR 1=1 --")},
        {"commas", QByteArrayLiteral("Sony, Alpha, 7")},
        {"line breaks", QByteArrayLiteral("Line1\nLine2\r\nLine3\r")},
    };
}

std::vector<HostileName> ShortenedNames(const std::vector<HostileName> &names)
{
    std::vector<HostileName> result;
    QSet<QByteArray> seen;
    for (const HostileName &name : names) {
        QByteArray bytes = name.stored.left(20);
        // Do not end inside a UTF-8 sequence that was whole before the cut.
        while (!bytes.isEmpty() && bytes.size() < name.stored.size() &&
               (static_cast<unsigned char>(name.stored.at(bytes.size())) & 0xC0) == 0x80)
            bytes.chop(1);
        // A name equal to an earlier cut name gets '+' appended until it differs, so a second copy
        // becomes its 20 bytes plus "+".
        while (seen.contains(bytes))
            bytes += '+';
        seen.insert(bytes);
        result.push_back({name.what, bytes});
    }
    return result;
}

HostileCatalog::HostileCatalog(const std::vector<HostileName> &names, const QString &fileName)
    : FixtureCatalog(fileName)
{
    // Hostile pair k, counting from 0, gets k + 2 photos and the ordinary pair gets 1, so no two
    // pairs share a count; for the nine standard names the total is 2 + … + 10 + 1 = 55.
    int photos = 2;
    for (const HostileName &name : names) {
        m_items.push_back({name, AddRawCamera(name.stored), AddRawLens(name.stored), photos});
        ++photos;
    }
    m_items.push_back({{"ordinary", QByteArrayLiteral("Ordinary Camera")},
                       AddCamera(QStringLiteral("Ordinary Camera")),
                       AddLens(QStringLiteral("Ordinary Lens")),
                       1});
    // Each pair's photos go in as one batch with ISO 100.
    for (const Gear &gear : m_items)
        AddPhotos(*this, PhotoBatch().Count(gear.photos).Camera(gear.cameraId).Lens(gear.lensId).Iso(100));
}

int HostileCatalog::TotalPhotos() const
{
    int total = 0;
    for (const Gear &gear : m_items)
        total += gear.photos;
    return total;
}

int HostileCatalog::AddRawCamera(const QByteArray &bytes)
{
    return AddRaw(QStringLiteral("AgInternedExifCameraModel"), bytes);
}

int HostileCatalog::AddRawLens(const QByteArray &bytes)
{
    return AddRaw(QStringLiteral("AgInternedExifLens"), bytes);
}

// One counter starting at 1000 serves both tables, so a name's camera and lens get consecutive ids
// such as 1000 and 1001. searchIndex gets the same raw bytes, not lower-cased as it is in
// AddCamera.
int HostileCatalog::AddRaw(const QString &table, const QByteArray &bytes)
{
    // A hex blob cast to TEXT keeps every byte, NUL and invalid UTF-8 included.
    const int id = m_nextRawId++;
    const QString hex = QString::fromLatin1(bytes.toHex());
    if (!Exec(QStringLiteral("INSERT INTO %1 (id_local, searchIndex, value) "
                             "VALUES (%2, CAST(X'%3' AS TEXT), CAST(X'%3' AS TEXT))")
                  .arg(table, QString::number(id), hex)))
        return -1;
    return id;
}
