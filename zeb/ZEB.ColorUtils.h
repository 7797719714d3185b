#pragma once

#include <QString>
#include <QtGlobal>

// A colour as 0xAARRGGBB.
using TAlphaColor = quint32;

// "RRGGBB" in upper case, the alpha byte dropped; "#RRGGBB" with AWithHash.
QString AlphaColorToHex(TAlphaColor AColor, bool AWithHash);
