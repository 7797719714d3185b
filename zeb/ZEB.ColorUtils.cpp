#include "ZEB.ColorUtils.h"

QString AlphaColorToHex(TAlphaColor AColor, bool AWithHash)
{
    const QString hex = QStringLiteral("%1").arg(AColor & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
    return AWithHash ? QLatin1Char('#') + hex : hex;
}
