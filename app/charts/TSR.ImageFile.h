#pragma once

// Writes an image to a file whose extension picks the format: PNG, JPEG and
// BMP through Qt's writers, GIF through giflib (Qt has no GIF writer).

#include <QByteArray>
#include <QImage>
#include <QString>

class TTSRImageFile
{
public:
    TTSRImageFile() = delete;

    // Writes |AImage| to |AFileName|. On failure returns False and sets
    // |AError| to a readable message (the target is the open catalog or a
    // file beside it, the file cannot be created, the extension names no
    // image type, the encoder failed).
    static bool Save(const QImage &AImage, const QString &AFileName, QString &AError);

    // The save dialog's filter for image files, in "Description|patterns|..."
    // form; its fourth entry is JPEG.
    static QString DialogFilter();

    // The image in GIF form (256 colours at most), or an empty array with
    // |AError| set.
    static QByteArray EncodeGif(const QImage &AImage, QString &AError);
};
