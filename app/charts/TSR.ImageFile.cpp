/*
 * Turns an image into GIF, PNG, JPEG or BMP bytes in memory and then writes those bytes to a file
 * in one atomic step. Save first checks the target with the protected-file guard. It then picks an
 * encoder from the lower-cased extension: GIF goes through EncodeGif and giflib with an in-memory
 * write callback, the others through QImageWriter on a QBuffer. The finished bytes go to
 * TzebFiles::WriteFileAtomic. Every failure comes back as readable text in AError, with a false
 * result or an empty byte array.
 */
#include "TSR.ImageFile.h"

#include "ZEB.Files.h"
#include "ZEB.ProtectedFiles.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

#include <gif_lib.h>

#include <cstring>
#include <vector>

namespace {

// Output callback for giflib. EGifOpen stores the QByteArray pointer as UserData, so each block
// giflib emits is appended to that array. Returning the full length reports the write as complete.
int WriteToByteArray(GifFileType *AGif, const GifByteType *AData, int ALength)
{
    auto *out = static_cast<QByteArray *>(AGif->UserData);
    out->append(reinterpret_cast<const char *>(AData), ALength);
    return ALength;
}

// When GifErrorString gives no text for a code, the bare number is shown instead.
QString GifErrorText(int ACode)
{
    const char *text = GifErrorString(ACode);
    return text ? QString::fromLatin1(text) : QStringLiteral("GIF error %1").arg(ACode);
}

} // namespace

QByteArray TTSRImageFile::EncodeGif(const QImage &AImage, QString &AError)
{
    if (AImage.isNull()) {
        AError = QStringLiteral("The image is empty.");
        return {};
    }
    // GIF has no partial transparency: flatten, then reduce to a palette.
    QImage rgb = AImage.convertToFormat(QImage::Format_RGB32);
    // Indexed8 holds at most 256 palette entries, which is what an 8-bit GIF colour map can carry.
    QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AutoColor);
    QList<QRgb> table = indexed.colorTable();
    // One black entry keeps the colour map from being empty when the conversion yields no table.
    if (table.isEmpty())
        table.append(qRgb(0, 0, 0));
    // A GIF colour map has a power-of-two size of at least 2.
    int mapSize = 2;
    // Doubles up to the next power of two that holds the table. For example, 5 colours give 2, 4,
    // 8, so the map has 8 entries; 256 colours stay 256. Entries past the table stay black.
    while (mapSize < table.size())
        mapSize *= 2;
    std::vector<GifColorType> colors(static_cast<size_t>(mapSize), GifColorType{0, 0, 0});
    for (int i = 0; i < table.size(); ++i) {
        colors[static_cast<size_t>(i)].Red = static_cast<GifByteType>(qRed(table[i]));
        colors[static_cast<size_t>(i)].Green = static_cast<GifByteType>(qGreen(table[i]));
        colors[static_cast<size_t>(i)].Blue = static_cast<GifByteType>(qBlue(table[i]));
    }

    QByteArray out;
    int error = 0;
    // &out becomes the handle's UserData, which WriteToByteArray appends to.
    GifFileType *gif = EGifOpen(&out, WriteToByteArray, &error);
    if (!gif) {
        AError = GifErrorText(error);
        return {};
    }
    ColorMapObject *map = GifMakeMapObject(mapSize, colors.data());
    bool ok = map != nullptr;
    // 8 bits of colour resolution, background index 0, and the built map as the global colour map.
    ok = ok && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK;
    // One image covering the whole screen, not interlaced, with no local map, so the global map
    // applies.
    ok = ok && EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<size_t>(indexed.width()));
    for (int y = 0; ok && y < indexed.height(); ++y) {
        // Copies exactly width bytes into a writable row buffer for EGifPutLine. The scan line
        // itself may be padded beyond the width.
        std::memcpy(line.data(), indexed.constScanLine(y), line.size());
        ok = EGifPutLine(gif, line.data(), indexed.width()) == GIF_OK;
    }
    // The error code is read from the handle before EGifCloseFile releases it.
    if (!ok)
        AError = GifErrorText(gif->Error);
    if (map)
        GifFreeMapObject(map);
    // Closing flushes the remaining output. A close failure only sets the message when nothing
    // failed earlier, so the first error is the one reported.
    if (EGifCloseFile(gif, &error) != GIF_OK && ok) {
        ok = false;
        AError = GifErrorText(error);
    }
    // On any failure the partly encoded bytes are dropped.
    return ok ? out : QByteArray();
}

bool TTSRImageFile::Save(const QImage &AImage, const QString &AFileName, QString &AError)
{
    // The open catalog's guard first, so that a link to it is refused as
    // such whatever its extension (the atomic writer asks again).
    if (!TzebProtectedFiles::CheckWriteTarget(AFileName, &AError))
        return false;
    // The suffix is compared in lower case, so "PNG" and "png" match alike. A name without a dot
    // gives an empty suffix, which falls through to the unknown-type error.
    const QString ext = QFileInfo(AFileName).suffix().toLower();
    QByteArray data;
    if (ext == QLatin1String("gif")) {
        // An empty result means EncodeGif failed and has already set AError.
        data = EncodeGif(AImage, AError);
        if (data.isEmpty())
            return false;
    } else {
        QByteArray format;
        if (ext == QLatin1String("png"))
            format = "png";
        else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
            format = "jpeg";
        else if (ext == QLatin1String("bmp"))
            format = "bmp";
        else {
            // Without an extension the whole file name is quoted; otherwise the extension is
            // quoted with its dot.
            AError = QStringLiteral("Unknown image file type \"%1\".").arg(ext.isEmpty() ? AFileName : "." + ext);
            return false;
        }
        QImage image = AImage;
        // PNG keeps the alpha channel. JPEG and BMP get RGB32, which drops it.
        if (format != "png")
            image = AImage.convertToFormat(QImage::Format_RGB32);
        QBuffer buffer(&data);
        // The buffer writes straight into data, which is then handed to the atomic write below.
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        // Quality is on Qt's 0 to 100 scale.
        if (format == "jpeg")
            writer.setQuality(90);
        if (!writer.write(image)) {
            AError = writer.errorString();
            return false;
        }
    }
    // Written whole or not at all: a failed write leaves no cut image behind.
    QString writeError;
    if (!TzebFiles::WriteFileAtomic(AFileName, data, &writeError)) {
        // The writer's own message is appended after the file name.
        AError = QStringLiteral("Cannot write file \"%1\". %2").arg(AFileName, writeError);
        return false;
    }
    return true;
}

// Entries alternate description and pattern list, separated by "|"; patterns within one entry are
// separated by ";".
QString TTSRImageFile::DialogFilter()
{
    // "*.jpeg" is in the first entry too, so a .jpeg file shows under "All image files".
    return QStringLiteral(
        "All image files (*.gif;*.bmp;*.jpg;*.jpeg;*.png)|*.gif;*.bmp;*.jpg;*.jpeg;*.png|GIF images (*.gif)|*.gif|"
        "Bitmap images (*.bmp)|*.bmp|Jpeg images (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG images (*.png)|*.png");
}
