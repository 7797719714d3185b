#pragma once

#include <QString>
#include <QtGlobal>

// A colour as 0xAARRGGBB.
using TAlphaColor = quint32;

// "RRGGBB" in upper case, the alpha byte dropped; "#RRGGBB" with AWithHash.
QString AlphaColorToHex(TAlphaColor AColor, bool AWithHash);

// WCAG 2 relative luminance of the colour's sRGB value, 0 for black to 1 for
// white; the alpha byte is ignored.
double RelativeLuminance(TAlphaColor AColor);

// WCAG 2 contrast ratio of two colours, from 1 (equal) to 21 (black on white),
// whichever of the two comes first; the alpha bytes are ignored.
double ContrastRatio(TAlphaColor A, TAlphaColor B);

// |AColor| when it reaches |AMinRatio| against |ABackground|; otherwise the
// colour of the same hue and saturation made just as much lighter (on a dark
// background) or darker (on a light one) as it takes to reach it. Keeps the
// alpha byte of |AColor|.
TAlphaColor ReadableColor(TAlphaColor AColor, TAlphaColor ABackground, double AMinRatio);
