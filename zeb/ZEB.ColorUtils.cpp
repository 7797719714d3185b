/*
 * Reads and writes 0xAARRGGBB colours as hex text, measures their WCAG luminance and contrast, and
 * changes their lightness through an HSL round trip. ReadableColor ties these together: ToHsl
 * splits the colour, a bisection on L rebuilds candidates with FromHsl and tests each with
 * ContrastRatio, and a last loop of byte-sized steps makes up for rounding.
 */
#include "ZEB.ColorUtils.h"

#include <algorithm>
#include <cmath>

namespace {

double Channel(TAlphaColor AColor, int AShift)
{
    // Shift 16 gives red, 8 green and 0 blue; for 0xFF336699 at shift 8 the byte 0x66 = 102
    // becomes 0.4.
    return static_cast<double>((AColor >> AShift) & 0xFFu) / 255.0;
}

double Linear(double AValue)
{
    // sRGB decoding: 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
    return AValue <= 0.04045 ? AValue / 12.92 : std::pow((AValue + 0.055) / 1.055, 2.4);
}

struct THsl
{
    double H = 0, S = 0, L = 0; // hue in turns, saturation and lightness 0..1
};

THsl ToHsl(TAlphaColor AColor)
{
    const double r = Channel(AColor, 16), g = Channel(AColor, 8), b = Channel(AColor, 0);
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    THsl hsl;
    hsl.L = (hi + lo) / 2;
    const double d = hi - lo;
    if (d <= 0)
        return hsl;
    hsl.S = hsl.L > 0.5 ? d / (2 - hi - lo) : d / (hi + lo);
    // Red is tested first, so ties go to it; adding 6 when g < b keeps the hue from going
    // negative.
    double h = hi == r ? (g - b) / d + (g < b ? 6 : 0) : hi == g ? (b - r) / d + 2 : (r - g) / d + 4;
    hsl.H = h / 6;
    return hsl;
}

double HueChannel(double p, double q, double t)
{
    // Wraps t into [0, 1), since FromHsl passes H + 1/3 and H - 1/3, which can fall outside it.
    t -= std::floor(t);
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 1.0 / 2)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

TAlphaColor FromHsl(const THsl &AHsl, TAlphaColor AAlpha)
{
    double r = AHsl.L, g = AHsl.L, b = AHsl.L;
    if (AHsl.S > 0) {
        const double q = AHsl.L < 0.5 ? AHsl.L * (1 + AHsl.S) : AHsl.L + AHsl.S - AHsl.L * AHsl.S;
        const double p = 2 * AHsl.L - q;
        r = HueChannel(p, q, AHsl.H + 1.0 / 3);
        g = HueChannel(p, q, AHsl.H);
        b = HueChannel(p, q, AHsl.H - 1.0 / 3);
    }
    // Clamps to 0..1 and rounds to the nearest byte.
    const auto byte = [](double v) { return static_cast<TAlphaColor>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    // The alpha byte comes from AAlpha, not from the HSL value.
    return (AAlpha & 0xFF000000u) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

} // namespace

QString AlphaColorToHex(TAlphaColor AColor, bool AWithHash)
{
    // The mask drops alpha and the padding keeps leading zeros: 0xFF00A0FF gives "00A0FF".
    const QString hex = QStringLiteral("%1").arg(AColor & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
    return AWithHash ? QLatin1Char('#') + hex : hex;
}

double RelativeLuminance(TAlphaColor AColor)
{
    return 0.2126 * Linear(Channel(AColor, 16)) + 0.7152 * Linear(Channel(AColor, 8)) +
           0.0722 * Linear(Channel(AColor, 0));
}

double ContrastRatio(TAlphaColor A, TAlphaColor B)
{
    const double a = RelativeLuminance(A), b = RelativeLuminance(B);
    // Larger over smaller makes the order of A and B irrelevant; white on black gives 1.05 / 0.05
    // = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TAlphaColor ReadableColor(TAlphaColor AColor, TAlphaColor ABackground, double AMinRatio)
{
    if (ContrastRatio(AColor, ABackground) >= AMinRatio)
        return AColor;
    // Towards the end of the lightness scale that stands out more from the
    // background; white or black is as far as it goes.
    const bool lighter = ContrastRatio(0xFFFFFFFFu, ABackground) >= ContrastRatio(0xFF000000u, ABackground);
    THsl hsl = ToHsl(AColor);
    // When even the far end misses AMinRatio, far never moves and the result is white or black.
    double near = hsl.L, far = lighter ? 1.0 : 0.0;
    // The lightness at which the ratio is reached, to well below a byte step.
    for (int i = 0; i < 24; ++i) {
        // 24 halvings narrow the range to 2^-24, about 6e-8.
        hsl.L = (near + far) / 2;
        if (ContrastRatio(FromHsl(hsl, AColor), ABackground) >= AMinRatio)
            far = hsl.L;
        else
            near = hsl.L;
    }
    hsl.L = far;
    TAlphaColor result = FromHsl(hsl, AColor);
    // Rounding to bytes may land a hair short: one step further.
    for (int i = 0; i < 8 && ContrastRatio(result, ABackground) < AMinRatio; ++i) {
        // Clamped, so the loop stops changing at white or black.
        hsl.L = std::clamp(hsl.L + (lighter ? 1.0 : -1.0) / 255, 0.0, 1.0);
        result = FromHsl(hsl, AColor);
    }
    return result;
}
