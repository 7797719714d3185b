/*
 * Turns a TTSRSettings into a tagged binary property stream and back: a "TPF0" signature, a class
 * name, an empty object name, then name/value entries closed by zero bytes. Writing walks the
 * Properties table and reads each value through the row's Get. TStreamWriter then picks the tag:
 * identifiers for enumerations and listed colours, the narrowest integer, the shortest string
 * form, and 10-byte extended day numbers for date-times. Reading decodes each TStreamValue with
 * TStreamReader, finds the row by name, checks the tag against the row's kind in Convert and
 * stores it through Set. A read stops at the first fault and keeps the properties already set.
 */
#include "TSR.SettingsStream.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace {

// Pairs an identifier as it is written in the stream with its colour; AlphaColorToIdent and
// IdentToAlphaColor both scan the same table, one in each direction.
struct TNamedColor
{
    const char *Name;
    quint32 Color;
};

// The CSS colour keywords in alphabetical order, then claNull.
constexpr TNamedColor NamedColors[] = {
    {"claAliceblue", 0xFFF0F8FF},
    {"claAntiquewhite", 0xFFFAEBD7},
    {"claAqua", 0xFF00FFFF},
    {"claAquamarine", 0xFF7FFFD4},
    {"claAzure", 0xFFF0FFFF},
    {"claBeige", 0xFFF5F5DC},
    {"claBisque", 0xFFFFE4C4},
    {"claBlack", 0xFF000000},
    {"claBlanchedalmond", 0xFFFFEBCD},
    {"claBlue", 0xFF0000FF},
    {"claBlueviolet", 0xFF8A2BE2},
    {"claBrown", 0xFFA52A2A},
    {"claBurlywood", 0xFFDEB887},
    {"claCadetblue", 0xFF5F9EA0},
    {"claChartreuse", 0xFF7FFF00},
    {"claChocolate", 0xFFD2691E},
    {"claCoral", 0xFFFF7F50},
    {"claCornflowerblue", 0xFF6495ED},
    {"claCornsilk", 0xFFFFF8DC},
    {"claCrimson", 0xFFDC143C},
    {"claCyan", 0xFF00FFFF},
    {"claDarkblue", 0xFF00008B},
    {"claDarkcyan", 0xFF008B8B},
    {"claDarkgoldenrod", 0xFFB8860B},
    {"claDarkgray", 0xFFA9A9A9},
    {"claDarkgreen", 0xFF006400},
    {"claDarkgrey", 0xFFA9A9A9},
    {"claDarkkhaki", 0xFFBDB76B},
    {"claDarkmagenta", 0xFF8B008B},
    {"claDarkolivegreen", 0xFF556B2F},
    {"claDarkorange", 0xFFFF8C00},
    {"claDarkorchid", 0xFF9932CC},
    {"claDarkred", 0xFF8B0000},
    {"claDarksalmon", 0xFFE9967A},
    {"claDarkseagreen", 0xFF8FBC8F},
    {"claDarkslateblue", 0xFF483D8B},
    {"claDarkslategray", 0xFF2F4F4F},
    {"claDarkslategrey", 0xFF2F4F4F},
    {"claDarkturquoise", 0xFF00CED1},
    {"claDarkviolet", 0xFF9400D3},
    {"claDeeppink", 0xFFFF1493},
    {"claDeepskyblue", 0xFF00BFFF},
    {"claDimgray", 0xFF696969},
    {"claDimgrey", 0xFF696969},
    {"claDodgerblue", 0xFF1E90FF},
    {"claFirebrick", 0xFFB22222},
    {"claFloralwhite", 0xFFFFFAF0},
    {"claForestgreen", 0xFF228B22},
    {"claFuchsia", 0xFFFF00FF},
    {"claGainsboro", 0xFFDCDCDC},
    {"claGhostwhite", 0xFFF8F8FF},
    {"claGold", 0xFFFFD700},
    {"claGoldenrod", 0xFFDAA520},
    {"claGray", 0xFF808080},
    {"claGreen", 0xFF008000},
    {"claGreenyellow", 0xFFADFF2F},
    {"claGrey", 0xFF808080},
    {"claHoneydew", 0xFFF0FFF0},
    {"claHotpink", 0xFFFF69B4},
    {"claIndianred", 0xFFCD5C5C},
    {"claIndigo", 0xFF4B0082},
    {"claIvory", 0xFFFFFFF0},
    {"claKhaki", 0xFFF0E68C},
    {"claLavender", 0xFFE6E6FA},
    {"claLavenderblush", 0xFFFFF0F5},
    {"claLawngreen", 0xFF7CFC00},
    {"claLemonchiffon", 0xFFFFFACD},
    {"claLightblue", 0xFFADD8E6},
    {"claLightcoral", 0xFFF08080},
    {"claLightcyan", 0xFFE0FFFF},
    {"claLightgoldenrodyellow", 0xFFFAFAD2},
    {"claLightgray", 0xFFD3D3D3},
    {"claLightgreen", 0xFF90EE90},
    {"claLightgrey", 0xFFD3D3D3},
    {"claLightpink", 0xFFFFB6C1},
    {"claLightsalmon", 0xFFFFA07A},
    {"claLightseagreen", 0xFF20B2AA},
    {"claLightskyblue", 0xFF87CEFA},
    {"claLightslategray", 0xFF778899},
    {"claLightslategrey", 0xFF778899},
    {"claLightsteelblue", 0xFFB0C4DE},
    {"claLightyellow", 0xFFFFFFE0},
    {"claLime", 0xFF00FF00},
    {"claLimegreen", 0xFF32CD32},
    {"claLinen", 0xFFFAF0E6},
    {"claMagenta", 0xFFFF00FF},
    {"claMaroon", 0xFF800000},
    {"claMediumaquamarine", 0xFF66CDAA},
    {"claMediumblue", 0xFF0000CD},
    {"claMediumorchid", 0xFFBA55D3},
    {"claMediumpurple", 0xFF9370DB},
    {"claMediumseagreen", 0xFF3CB371},
    {"claMediumslateblue", 0xFF7B68EE},
    {"claMediumspringgreen", 0xFF00FA9A},
    {"claMediumturquoise", 0xFF48D1CC},
    {"claMediumvioletred", 0xFFC71585},
    {"claMidnightblue", 0xFF191970},
    {"claMintcream", 0xFFF5FFFA},
    {"claMistyrose", 0xFFFFE4E1},
    {"claMoccasin", 0xFFFFE4B5},
    {"claNavajowhite", 0xFFFFDEAD},
    {"claNavy", 0xFF000080},
    {"claOldlace", 0xFFFDF5E6},
    {"claOlive", 0xFF808000},
    {"claOlivedrab", 0xFF6B8E23},
    {"claOrange", 0xFFFFA500},
    {"claOrangered", 0xFFFF4500},
    {"claOrchid", 0xFFDA70D6},
    {"claPalegoldenrod", 0xFFEEE8AA},
    {"claPalegreen", 0xFF98FB98},
    {"claPaleturquoise", 0xFFAFEEEE},
    {"claPalevioletred", 0xFFDB7093},
    {"claPapayawhip", 0xFFFFEFD5},
    {"claPeachpuff", 0xFFFFDAB9},
    {"claPeru", 0xFFCD853F},
    {"claPink", 0xFFFFC0CB},
    {"claPlum", 0xFFDDA0DD},
    {"claPowderblue", 0xFFB0E0E6},
    {"claPurple", 0xFF800080},
    {"claRed", 0xFFFF0000},
    {"claRosybrown", 0xFFBC8F8F},
    {"claRoyalblue", 0xFF4169E1},
    {"claSaddlebrown", 0xFF8B4513},
    {"claSalmon", 0xFFFA8072},
    {"claSandybrown", 0xFFF4A460},
    {"claSeagreen", 0xFF2E8B57},
    {"claSeashell", 0xFFFFF5EE},
    {"claSienna", 0xFFA0522D},
    {"claSilver", 0xFFC0C0C0},
    {"claSkyblue", 0xFF87CEEB},
    {"claSlateblue", 0xFF6A5ACD},
    {"claSlategray", 0xFF708090},
    {"claSlategrey", 0xFF708090},
    {"claSnow", 0xFFFFFAFA},
    {"claSpringgreen", 0xFF00FF7F},
    {"claSteelblue", 0xFF4682B4},
    {"claTan", 0xFFD2B48C},
    {"claTeal", 0xFF008080},
    {"claThistle", 0xFFD8BFD8},
    {"claTomato", 0xFFFF6347},
    {"claTurquoise", 0xFF40E0D0},
    {"claViolet", 0xFFEE82EE},
    {"claWheat", 0xFFF5DEB3},
    {"claWhite", 0xFFFFFFFF},
    {"claWhitesmoke", 0xFFF5F5F5},
    {"claYellow", 0xFFFFFF00},
    {"claYellowgreen", 0xFF9ACD32},
    {"claNull", 0x00000000},
};

// Day numbers carry the time of day as a fraction of this many milliseconds.
constexpr qint64 MSecsPerDay = 86400000;
// 0001-01-01 and 9999-12-31 as day numbers of the stream.
constexpr double FirstDay = -693593.0;
// DelphiToDateTime accepts values strictly between FirstDay - 1 and LastDay + 1, so fractions
// within the first and the last day still pass.
constexpr double LastDay = 2958465.0;

// X >> AShift rounded to nearest, ties to even.
std::uint64_t ShiftRightRounded(std::uint64_t X, int AShift)
{
    if (AShift <= 0)
        return X;
    // Every bit of X then lies below the halfway point, so the result rounds to 0.
    if (AShift > 64)
        return 0;
    // A shift of 64 is done apart because 1 << 64 is undefined. Here q is 0 and half is 2^63, so
    // an exact tie stays at the even 0 and only a larger X gives 1.
    if (AShift == 64)
        return X > (std::uint64_t(1) << 63) ? 1 : 0;
    const std::uint64_t q = X >> AShift;
    const std::uint64_t rem = X & ((std::uint64_t(1) << AShift) - 1);
    const std::uint64_t half = std::uint64_t(1) << (AShift - 1);
    // Example with a shift of 2. X = 11 gives q 2 and rem 3, which is above half (2), so the
    // result is 3. X = 10 gives rem 2, a tie, and q 2 is even, so the result is 2. X = 14 gives q
    // 3 and rem 2, a tie with q odd, so the result is 4.
    return (rem > half || (rem == half && (q & 1))) ? q + 1 : q;
}

// Identifiers and names of the stream compare without regard to (ASCII) case.
// A need not end with a zero byte.
bool SameIdent(const QByteArray &A, const char *B)
{
    // Checking the length first means a prefix never matches: "claRed" does not match "claRedx".
    // The comparison is bounded by that length, so no terminator is read.
    return A.size() == qsizetype(std::strlen(B)) && qstrnicmp(A.constData(), B, size_t(A.size())) == 0;
}

} // namespace

// Builds the 10-byte little-endian extended form: an 8-byte significand with an explicit integer
// bit 63, then 16 bits of sign and exponent with bias 16383. Example: 1.0 has exponent 1023 and
// mantissa 0, so it gives significand 0x8000000000000000 and exponent 0x3FFF.
std::array<std::uint8_t, 10> TTSRSettingsStream::DoubleToExtended(double AValue)
{
    const auto bits = std::bit_cast<std::uint64_t>(AValue);
    const std::uint16_t sign = (bits >> 63) ? 0x8000 : 0;
    const int exponent = int((bits >> 52) & 0x7FF);
    const std::uint64_t mantissa = bits & ((std::uint64_t(1) << 52) - 1);

    std::uint64_t significand = 0;
    int extExponent = 0;
    if (exponent == 0x7FF) {
        // Infinity or NaN (with its payload).
        significand = (std::uint64_t(1) << 63) | (mantissa << 11);
        extExponent = 0x7FFF;
    } else if (exponent == 0 && mantissa == 0) {
        // Zero keeps its sign.
    } else if (exponent == 0) {
        // Subnormal double: normal in the wider exponent range.
        const int top = 63 - std::countl_zero(mantissa);
        // Example: the smallest subnormal has mantissa 1, so top is 0, the significand becomes 1
        // << 63 and the exponent is 0 - 1074 + 16383 = 15309. That is 2^(15309 - 16383) = 2^-1074,
        // the same value.
        significand = mantissa << (63 - top);
        extExponent = top - 1074 + 16383;
    } else {
        significand = (std::uint64_t(1) << 63) | (mantissa << 11);
        // Only the bias changes from 1023 to 16383; every normal double fits the wider range
        // exactly.
        extExponent = exponent - 1023 + 16383;
    }

    std::array<std::uint8_t, 10> result{};
    qToLittleEndian<quint64>(significand, result.data());
    // A zero leaves extExponent at 0, so -0.0 becomes significand 0 with sign word 0x8000 and
    // keeps its sign.
    qToLittleEndian<quint16>(quint16(sign | extExponent), result.data() + 8);
    return result;
}

// Undoes DoubleToExtended for every value it produces. For other extended values it rounds the 11
// extra significand bits to nearest, ties to even. Magnitudes too large for a double become
// infinity, and magnitudes too small become subnormals or a signed zero.
double TTSRSettingsStream::ExtendedToDouble(const std::array<std::uint8_t, 10> &ABytes)
{
    std::uint64_t significand = qFromLittleEndian<quint64>(ABytes.data());
    const quint16 signExponent = qFromLittleEndian<quint16>(ABytes.data() + 8);
    const std::uint64_t sign = std::uint64_t(signExponent >> 15) << 63;
    const int exponent = signExponent & 0x7FFF;
    constexpr std::uint64_t DoubleInfinity = std::uint64_t(0x7FF) << 52;

    if (exponent == 0x7FFF) {
        // Infinity is recognised whatever the explicit integer bit holds, since the shift drops
        // bit 63.
        if ((significand << 1) == 0)
            return std::bit_cast<double>(sign | DoubleInfinity);
        // Bit 51, the quiet bit, is set in every case. A NaN whose payload sits only in the low 11
        // significand bits would otherwise turn into the infinity pattern once those bits are
        // dropped.
        return std::bit_cast<double>(sign | DoubleInfinity | (std::uint64_t(1) << 51)
                                     | ((significand << 1) >> 12));
    }
    // A zero significand with any exponent below 0x7FFF yields a zero of the stored sign.
    if (significand == 0)
        return std::bit_cast<double>(sign);

    // Value = significand * 2^(e - 16383 - 63), with e = 1 for the denormals.
    // Bring the leading one to bit 63; also covers the unnormals.
    const int lz = std::countl_zero(significand);
    significand <<= lz;
    // Example: 1.0 is stored as significand 1 << 63 with exponent 16383. That gives lz 0 and
    // unbiased 0, which becomes mantissa 1 << 52 and a double exponent field of 1023.
    int unbiased = (exponent == 0 ? 1 : exponent) - 16383 - lz;
    if (unbiased > 1023)
        return std::bit_cast<double>(sign | DoubleInfinity);

    if (unbiased >= -1022) {
        std::uint64_t mantissa = ShiftRightRounded(significand, 11);
        // Rounding can carry out of 53 bits. Example: an all-ones significand shifted by 11 leaves
        // a remainder of 0x7FF, above half, so the result is 2^53. It is halved to 2^52 and the
        // exponent is raised by one, which may itself overflow.
        if (mantissa >> 53) {
            mantissa >>= 1;
            ++unbiased;
            if (unbiased > 1023)
                return std::bit_cast<double>(sign | DoubleInfinity);
        }
        return std::bit_cast<double>(sign | (std::uint64_t(unbiased + 1023) << 52)
                                     | (mantissa & ((std::uint64_t(1) << 52) - 1)));
    }
    // Subnormal result; a carry into bit 52 gives the smallest normal, which
    // the encoding expresses by itself.
    const std::uint64_t mantissa = ShiftRightRounded(significand, 11 + (-1022 - unbiased));
    return std::bit_cast<double>(sign | mantissa);
}

// Day number 0 of the stream. DateTimeToDelphi gives exactly 0 for it, so WriteLeavingOut omits
// such a date-time, and a missing entry leaves the reset default in place.
QDateTime TTSRSettingsStream::ZeroDateTime()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime);
}

// Returns the whole days from 1899-12-30 to the local date, plus the local time of day as a
// fraction. Example: 1900-01-01 18:00 gives 2 + 0.75 = 2.75. An invalid date-time gives 0, which
// the writer then leaves out like the zero day.
double TTSRSettingsStream::DateTimeToDelphi(const QDateTime &AValue)
{
    if (!AValue.isValid())
        return 0;
    // The date and time are taken in local time because DelphiToDateTime rebuilds them as
    // Qt::LocalTime, so a UTC value is written as its local wall-clock reading.
    const QDateTime local = AValue.toLocalTime();
    const double days = double(QDate(1899, 12, 30).daysTo(local.date()));
    const double time = double(local.time().msecsSinceStartOfDay()) / double(MSecsPerDay);
    // Before the zero day the fraction runs the other way, so that the whole
    // part stays the day and the fraction's size the time of day.
    return days < 0 ? days - time : days + time;
}

std::optional<QDateTime> TTSRSettingsStream::DelphiToDateTime(double AValue)
{
    // NaN, infinities and days outside the years 1 to 9999 give nullopt, which Convert reports as
    // a fault.
    if (!std::isfinite(AValue) || AValue <= FirstDay - 1 || AValue >= LastDay + 1)
        return std::nullopt;
    // The value is rounded to whole milliseconds before it is split, so a fraction just below a
    // whole day becomes midnight of the next day rather than an impossible time of day. Example:
    // -1.5 gives total -129600000, days -1 (rounded toward zero) and msecs 43200000, which is
    // 1899-12-29 12:00. That matches what DateTimeToDelphi writes for that moment.
    const qint64 total = std::llround(AValue * double(MSecsPerDay));
    const qint64 days = total / MSecsPerDay;   // toward zero
    const qint64 msecs = (total < 0 ? -total : total) % MSecsPerDay;
    const QDate date = QDate(1899, 12, 30).addDays(days);
    // The range test above should keep the date in range; this check catches any day count QDate
    // still rejects.
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)), Qt::LocalTime);
}

// The scan runs in table order, so a colour listed under two names is always written as the
// earlier one. An unlisted colour gives an empty result, which WriteLeavingOut turns into an
// integer.
QByteArray TTSRSettingsStream::AlphaColorToIdent(quint32 AColor)
{
    for (const TNamedColor &named : NamedColors)
        if (named.Color == AColor)
            return QByteArray(named.Name);
    return {};
}

// Matching ignores case, so "CLAWHITE" finds claWhite; an unknown name gives nullopt, and Convert
// reports it.
std::optional<quint32> TTSRSettingsStream::IdentToAlphaColor(const QByteArray &AIdent)
{
    for (const TNamedColor &named : NamedColors)
        if (SameIdent(AIdent, named.Name))
            return named.Color;
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// The property table: the stream's properties in their order.

namespace {

// The tag byte that precedes every value in the stream. A byte with no entry here reaches the
// default branch of TStreamReader::Value and stops the read. The writer emits only Int8, Int16,
// Int32, Extended, String, Ident, False, True, LString, WString and UTF8String; the other tags are
// only accepted on reading.
enum class TValueType : quint8 {
    Null = 0,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    LString = 12,
    Single = 15,
    Date = 17,
    WString = 18,
    Int64 = 19,
    UTF8String = 20,
    Double = 21,
};

// The kind decides both how WriteLeavingOut encodes a value and which tags Convert accepts for it.
enum class TPropertyKind { Boolean, Integer, Enumeration, Color, String, DateTime };

// One property's value on its way to or from the stream.
struct TPropertyValue
{
    qint64 Int = 0;     // Boolean, Integer, enumeration ordinal, colour
    // Used only by the String kind.
    QString Text;
    // Used only by the DateTime kind.
    QDateTime Date;
};

// One row per property, tying the stream name to typed access on TTSRSettings.
struct TPropertyInfo
{
    const char *Name;
    TPropertyKind Kind;
    std::span<const char *const> Idents;   // enumeration identifiers by ordinal
    // The macros below fill Get and Set with lambdas that capture nothing, so they convert to
    // these plain function pointers.
    TPropertyValue (*Get)(const TTSRSettings &);
    void (*Set)(TTSRSettings &, const TPropertyValue &);
};

// Position i is written for ordinal i and read back as ordinal i, so each list must follow its
// enumeration's declaration order. ThemeKindIdents and CaptionKindIdents follow TTSRThemeKind and
// TTSRCaptionKind as declared.
constexpr const char *UpdateCheckPeriodIdents[] = {"UpdateCheckNone", "UpdateCheckAlways", "UpdateCheckDaily",
                                                   "UpdateCheckWeekly", "UpdateCheckMonthly"};
constexpr const char *CaptionKindIdents[] = {"CaptionNone", "CaptionFilename", "CaptionFilePath"};
constexpr const char *ThemeKindIdents[] = {"None", "Blue", "Dark", "Festive", "Gray"};
constexpr const char *FilterKindIdents[] = {"None", "Years", "Months", "Days", "BetweenDates", "SpecifiedDate"};

// Serves both the Integer and the Color kind; Type is the setter's type. A quint32 colour widens
// to a non-negative qint64 on the way out, and the cast on the way in takes it back.
#define TSR_PROP_INT(Kind, Name, Type)                                                                   \
    TPropertyInfo{#Name, TPropertyKind::Kind, {},                                                         \
                  [](const TTSRSettings &s) { TPropertyValue v; v.Int = qint64(s.Name()); return v; },   \
                  [](TTSRSettings &s, const TPropertyValue &v) { s.Set##Name(Type(v.Int)); }}
#define TSR_PROP_BOOL(Name)                                                                              \
    TPropertyInfo{#Name, TPropertyKind::Boolean, {},                                                      \
                  [](const TTSRSettings &s) { TPropertyValue v; v.Int = s.Name() ? 1 : 0; return v; },   \
                  [](TTSRSettings &s, const TPropertyValue &v) { s.Set##Name(v.Int != 0); }}
// Convert only produces indices inside Idents, so the static_cast on reading yields a declared
// enumerator.
#define TSR_PROP_ENUM(Name, Type, Idents)                                                                \
    TPropertyInfo{#Name, TPropertyKind::Enumeration, Idents,                                              \
                  [](const TTSRSettings &s) { TPropertyValue v; v.Int = qint64(s.Name()); return v; },   \
                  [](TTSRSettings &s, const TPropertyValue &v) { s.Set##Name(static_cast<Type>(v.Int)); }}
#define TSR_PROP_STRING(Name)                                                                            \
    TPropertyInfo{#Name, TPropertyKind::String, {},                                                       \
                  [](const TTSRSettings &s) { TPropertyValue v; v.Text = s.Name(); return v; },           \
                  [](TTSRSettings &s, const TPropertyValue &v) { s.Set##Name(v.Text); }}
#define TSR_PROP_DATE(Name)                                                                              \
    TPropertyInfo{#Name, TPropertyKind::DateTime, {},                                                     \
                  [](const TTSRSettings &s) { TPropertyValue v; v.Date = s.Name(); return v; },           \
                  [](TTSRSettings &s, const TPropertyValue &v) { s.Set##Name(v.Date); }}

// The write order of the stream. Reading does not depend on this order, because FindProperty looks
// rows up by name. If a stream repeats a name, each occurrence is stored in turn and the last one
// wins.
const TPropertyInfo Properties[] = {
    TSR_PROP_STRING(SettingsFileName),
    TSR_PROP_BOOL(FirstTime),
    TSR_PROP_ENUM(UpdateCheckPeriod, TzebUpdateCheckPeriod, UpdateCheckPeriodIdents),
    TSR_PROP_DATE(UpdateCheckDate),
    TSR_PROP_STRING(FolderLastReportExport),
    TSR_PROP_STRING(FolderLastBrowseOpen),
    TSR_PROP_ENUM(CaptionKind, TTSRCaptionKind, CaptionKindIdents),
    TSR_PROP_ENUM(ThemeKind, TTSRThemeKind, ThemeKindIdents),
    TSR_PROP_INT(Integer, CameraUsageItems, int),
    TSR_PROP_INT(Integer, CameraDetailsISOUsageOrder, int),
    TSR_PROP_INT(Integer, CameraDetailsISOUsageItems, int),
    TSR_PROP_INT(Integer, LensUsageItems, int),
    TSR_PROP_INT(Integer, LensDetailsApertureOrder, int),
    TSR_PROP_INT(Integer, LensDetailsApertureItems, int),
    TSR_PROP_INT(Integer, LensDetailsFocalLengthOrder, int),
    TSR_PROP_INT(Integer, LensDetailsFocalLengthItems, int),
    TSR_PROP_INT(Integer, FileUsageItems, int),
    TSR_PROP_ENUM(FilterKind, TTSRQueryFilterTime, FilterKindIdents),
    TSR_PROP_INT(Integer, FilterValue, int),
    TSR_PROP_INT(Integer, FilterSpanLast, int),
    TSR_PROP_DATE(FilterStartDate),
    TSR_PROP_DATE(FilterEndDate),
    TSR_PROP_INT(Integer, ReportItemSortType, int),
    TSR_PROP_INT(Integer, ReportItemSortDirection, int),
    TSR_PROP_BOOL(ReportIncludeCameraList),
    TSR_PROP_BOOL(ReportIncludeISOList),
    TSR_PROP_BOOL(ReportIncludeLensList),
    TSR_PROP_BOOL(ReportIncludeApertureList),
    TSR_PROP_BOOL(ReportIncludeFocalList),
    TSR_PROP_BOOL(ReportIncludeFormatList),
    TSR_PROP_BOOL(ReportIncludeListNumbers),
    TSR_PROP_BOOL(ReportIncludePercent),
    TSR_PROP_INT(Integer, ReportHTMLItemSortType, int),
    TSR_PROP_INT(Integer, ReportHTMLItemSortDirection, int),
    TSR_PROP_BOOL(ReportHTMLIncludeCameraList),
    TSR_PROP_BOOL(ReportHTMLIncludeISOList),
    TSR_PROP_BOOL(ReportHTMLIncludeLensList),
    TSR_PROP_BOOL(ReportHTMLIncludeApertureList),
    TSR_PROP_BOOL(ReportHTMLIncludeFocalList),
    TSR_PROP_BOOL(ReportHTMLIncludeFormatList),
    TSR_PROP_BOOL(ReportHTMLIncludeListNumbers),
    TSR_PROP_BOOL(ReportHTMLIncludePercent),
    TSR_PROP_BOOL(ReportHTMLChartInclude),
    TSR_PROP_BOOL(ReportHTMLChartLink),
    TSR_PROP_BOOL(ReportHTMLChartLimitSize),
    TSR_PROP_INT(Integer, ReportHTMLChartSize, int),
    TSR_PROP_INT(Color, ReportHTMLChartBkgColor, quint32),
    TSR_PROP_INT(Color, ReportHTMLPageBackColor, quint32),
    TSR_PROP_INT(Color, ReportHTMLPageTextColor, quint32),
    TSR_PROP_INT(Color, ReportHTMLPageHeadColor, quint32),
    TSR_PROP_STRING(ReportHTMLOutputFilename),
    TSR_PROP_BOOL(ReportHTMLOpenDefaultBrowser),
    TSR_PROP_BOOL(ShowTessaroRecent),
    TSR_PROP_BOOL(ShowLightroomRecent),
    TSR_PROP_BOOL(ShowDropTarget),
    TSR_PROP_BOOL(RememberUsageItems),
    TSR_PROP_BOOL(RememberUsageOrder),
    TSR_PROP_BOOL(RememberFilterSettings),
    TSR_PROP_BOOL(ShowAnimations),
};

#undef TSR_PROP_INT
#undef TSR_PROP_BOOL
#undef TSR_PROP_ENUM
#undef TSR_PROP_STRING
#undef TSR_PROP_DATE

// Linear search over the table. The result points into the static table and stays valid for the
// whole run; nullptr makes Read stop with "Unknown property".
const TPropertyInfo *FindProperty(const QByteArray &AName)
{
    // Property names, like identifiers, are matched without regard to case.
    for (const TPropertyInfo &info : Properties)
        if (SameIdent(AName, info.Name))
            return &info;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Writing

class TStreamWriter
{
public:
    // The stream built so far; WriteLeavingOut returns it once the end bytes are appended.
    QByteArray Data;

    void Byte(quint8 AValue) { Data.append(char(AValue)); }
    void Type(TValueType AType) { Byte(quint8(AType)); }

    template<typename T> void LittleEndian(T AValue)
    {
        char buffer[sizeof(T)];
        qToLittleEndian<T>(AValue, buffer);
        Data.append(buffer, qsizetype(sizeof(T)));
    }

    // Writes one length byte and then the bytes, with no terminator; TStreamReader::ShortString
    // reads the same layout back. Longer user texts never come here, because String switches to
    // LString beyond 255 bytes.
    void ShortString(const QByteArray &AText)
    {
        // Names and identifiers of this program are far below 256 bytes.
        Q_ASSERT(AText.size() <= 255);
        Byte(quint8(AText.size()));
        Data.append(AText);
    }

    // Picks the narrowest tag that holds the value. Example: 100 becomes Int8 with 1 byte, 1000
    // becomes Int16 with 2 bytes, and 70000 becomes Int32 with 4 bytes.
    void Integer(qint32 AValue)
    {
        if (AValue >= -128 && AValue <= 127) {
            Type(TValueType::Int8);
            LittleEndian<qint8>(qint8(AValue));
        } else if (AValue >= -32768 && AValue <= 32767) {
            Type(TValueType::Int16);
            LittleEndian<qint16>(qint16(AValue));
        } else {
            Type(TValueType::Int32);
            LittleEndian<qint32>(AValue);
        }
    }

    void Ident(const QByteArray &AIdent)
    {
        Type(TValueType::Ident);
        ShortString(AIdent);
    }

    // Picks the smallest of four layouts, each of which Convert reads back into the same QString.
    void String(const QString &AText)
    {
        const QByteArray utf8 = AText.toUtf8();
        const bool nonAscii = std::any_of(utf8.cbegin(), utf8.cend(), [](char c) { return quint8(c) >= 128; });
        // A lone surrogate has no UTF-8 form (it would become "?"): such a
        // text goes as UTF-16, which keeps it as it is.
        if (utf8.size() >= 2 * AText.size() || !AText.isValidUtf16()) {
            Type(TValueType::WString);
            LittleEndian<qint32>(qint32(AText.size()));
            for (const QChar c : AText)
                LittleEndian<quint16>(c.unicode());
        } else if (nonAscii) {
            Type(TValueType::UTF8String);
            LittleEndian<qint32>(qint32(utf8.size()));
            Data.append(utf8);
        } else if (utf8.size() <= 255) {
            Type(TValueType::String);
            ShortString(utf8);
        } else {
            Type(TValueType::LString);
            LittleEndian<qint32>(qint32(utf8.size()));
            Data.append(utf8);
        }
    }

    // Date-times are always written this way: tag Extended followed by the 10 bytes of
    // DoubleToExtended.
    void Extended(double AValue)
    {
        Type(TValueType::Extended);
        const auto bytes = TTSRSettingsStream::DoubleToExtended(AValue);
        Data.append(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    }
};

// ---------------------------------------------------------------------------
// Reading

// A value as it stands in the stream, before it meets its property.
struct TStreamValue
{
    // Value overwrites this default with the tag it reads; Null itself is rejected there.
    TValueType Type = TValueType::Null;
    qint64 Int = 0;       // the integer types; 0/1 for False/True
    double Float = 0;     // the float types
    // Bytes points into the input buffer, so it is only valid while the QByteArray given to
    // TStreamReader lives unchanged. Convert copies it out before Read returns.
    QByteArray Bytes;     // Ident, and the 8-bit strings (a view into the input)
    QString Text;         // the UTF-16 string
};

// Reads forward from Pos over a buffer it does not own. The QByteArray passed to the constructor
// must outlive the reader and stay unmodified.
class TStreamReader
{
public:
    explicit TStreamReader(const QByteArray &AData)
        : FData(reinterpret_cast<const quint8 *>(AData.constData())), FSize(AData.size())
    {
    }

    // Read resets Pos itself and reports it as the offset of a fault.
    qsizetype Pos = 0;
    QString Error;

    // Keeps the first message and drops later ones, so Error names the original fault. It always
    // returns false, so callers can write "return Fail(...)".
    bool Fail(const QString &AError)
    {
        if (Error.isEmpty())
            Error = AError;
        return false;
    }

    qsizetype Left() const { return FSize - Pos; }

    // On failure Pos stays where it was and AStart is left untouched.
    bool Take(qsizetype ACount, const quint8 *&AStart)
    {
        if (ACount < 0 || ACount > Left())
            return Fail(QStringLiteral("The file ends early"));
        AStart = FData + Pos;
        Pos += ACount;
        return true;
    }

    bool Byte(quint8 &AValue)
    {
        const quint8 *p = nullptr;
        if (!Take(1, p))
            return false;
        AValue = *p;
        return true;
    }

    template<typename T> bool LittleEndian(T &AValue)
    {
        const quint8 *p = nullptr;
        if (!Take(qsizetype(sizeof(T)), p))
            return false;
        AValue = qFromLittleEndian<T>(p);
        return true;
    }

    // The count is checked while it is still 64 bits wide, before it is narrowed to qsizetype. The
    // message then names the length, which Take's own message would not.
    bool Bytes(qint64 ACount, QByteArray &AValue)
    {
        const quint8 *p = nullptr;
        if (ACount > Left())
            return Fail(QStringLiteral("A length of %1 bytes runs past the end of the file").arg(ACount));
        if (!Take(qsizetype(ACount), p))
            return false;
        // A view into the input: nothing is copied before it is needed.
        AValue = QByteArray::fromRawData(reinterpret_cast<const char *>(p), qsizetype(ACount));
        return true;
    }

    bool ShortString(QByteArray &AValue)
    {
        quint8 length = 0;
        // A length byte of 0 yields an empty name, which Read takes as the end of the property
        // list.
        return Byte(length) && Bytes(length, AValue);
    }

    // Reads one tag and its payload. On any failure it returns false with Error set, leaving Pos
    // after the bytes already consumed.
    bool Value(TStreamValue &AValue)
    {
        quint8 type = 0;
        if (!Byte(type))
            return false;
        // Any byte value can be cast here because the enumeration's base is quint8; bytes without
        // an enumerator fall to the default branch.
        AValue.Type = TValueType(type);
        switch (AValue.Type) {
        case TValueType::False:
        case TValueType::True:
            AValue.Int = AValue.Type == TValueType::True ? 1 : 0;
            return true;
        case TValueType::Int8: {
            qint8 v = 0;
            if (!LittleEndian(v))
                return false;
            AValue.Int = v;
            return true;
        }
        case TValueType::Int16: {
            qint16 v = 0;
            if (!LittleEndian(v))
                return false;
            AValue.Int = v;
            return true;
        }
        case TValueType::Int32: {
            qint32 v = 0;
            if (!LittleEndian(v))
                return false;
            AValue.Int = v;
            return true;
        }
        case TValueType::Int64: {
            qint64 v = 0;
            if (!LittleEndian(v))
                return false;
            AValue.Int = v;
            return true;
        }
        case TValueType::Extended: {
            const quint8 *p = nullptr;
            if (!Take(10, p))
                return false;
            std::array<std::uint8_t, 10> bytes{};
            std::memcpy(bytes.data(), p, bytes.size());
            AValue.Float = TTSRSettingsStream::ExtendedToDouble(bytes);
            return true;
        }
        case TValueType::Single: {
            quint32 v = 0;
            if (!LittleEndian(v))
                return false;
            // The 32-bit float is widened to a double, which is always exact.
            AValue.Float = double(std::bit_cast<float>(v));
            return true;
        }
        case TValueType::Date:
        case TValueType::Double: {
            quint64 v = 0;
            if (!LittleEndian(v))
                return false;
            // Date and Double share the same 8-byte IEEE layout; Convert treats both as day
            // numbers.
            AValue.Float = std::bit_cast<double>(v);
            return true;
        }
        case TValueType::Ident:
        case TValueType::String:
            return ShortString(AValue.Bytes);
        case TValueType::LString:
        case TValueType::UTF8String: {
            quint32 length = 0;
            // The unsigned 32-bit length may be up to 4 GiB; Bytes compares it with what is left
            // before reading anything.
            return LittleEndian(length) && Bytes(length, AValue.Bytes);
        }
        case TValueType::WString: {
            quint32 units = 0;
            if (!LittleEndian(units))
                return false;
            QByteArray bytes;
            // The product is formed in 64 bits, so a unit count near 2^32 cannot wrap.
            if (!Bytes(qint64(units) * 2, bytes))
                return false;
            // Code units are copied as they are, without validation, so a lone surrogate written
            // by String comes back intact.
            AValue.Text = QString(qsizetype(units), Qt::Uninitialized);
            QChar *text = AValue.Text.data();
            for (qsizetype i = 0; i < qsizetype(units); ++i)
                text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
            return true;
        }
        default:
            return Fail(QStringLiteral("Value type %1 is not supported").arg(type));
        }
    }

private:
    const quint8 *FData;
    qsizetype FSize;
};

// Any of the four integer tags, whatever its width.
bool IsInteger(TValueType AType)
{
    return AType == TValueType::Int8 || AType == TValueType::Int16 || AType == TValueType::Int32
           || AType == TValueType::Int64;
}

// Turns a value of the stream into the value of AInfo's property; an empty
// result names the reason it does not fit.
QString Convert(const TPropertyInfo &AInfo, const TStreamValue &AValue, TPropertyValue &AResult)
{
    // Built once up front and returned for every tag that does not suit the property's kind.
    const QString wrongType = QStringLiteral("Value type %1 does not fit property %2")
                                  .arg(int(AValue.Type))
                                  .arg(QLatin1String(AInfo.Name));
    switch (AInfo.Kind) {
    case TPropertyKind::Boolean:
        // Value already holds 0 or 1 for these two tags.
        if (AValue.Type == TValueType::False || AValue.Type == TValueType::True) {
            AResult.Int = AValue.Int;
            return {};
        }
        // Boolean is an enumeration to the stream: its identifiers do too.
        if (AValue.Type == TValueType::Ident) {
            if (SameIdent(AValue.Bytes, "False") || SameIdent(AValue.Bytes, "True")) {
                AResult.Int = SameIdent(AValue.Bytes, "True") ? 1 : 0;
                return {};
            }
            return QStringLiteral("Unknown identifier for %1").arg(QLatin1String(AInfo.Name));
        }
        return wrongType;

    case TPropertyKind::Integer:
        // An Int64 value outside the int32 range is refused as a wrong type rather than cut down.
        if (IsInteger(AValue.Type) && AValue.Int >= INT32_MIN && AValue.Int <= INT32_MAX) {
            AResult.Int = AValue.Int;
            return {};
        }
        return wrongType;

    case TPropertyKind::Enumeration:
        if (AValue.Type == TValueType::Ident) {
            // The matching position becomes the ordinal. An integer ordinal is not accepted for an
            // enumeration, so an out-of-range value written as an integer stops the read at this
            // entry.
            for (qsizetype i = 0; i < qsizetype(AInfo.Idents.size()); ++i)
                if (SameIdent(AValue.Bytes, AInfo.Idents[size_t(i)])) {
                    AResult.Int = i;
                    return {};
                }
            return QStringLiteral("Unknown identifier for %1").arg(QLatin1String(AInfo.Name));
        }
        return wrongType;

    case TPropertyKind::Color:
        if (AValue.Type == TValueType::Ident) {
            const std::optional<quint32> color = TTSRSettingsStream::IdentToAlphaColor(AValue.Bytes);
            if (!color)
                return QStringLiteral("Unknown colour name for %1").arg(QLatin1String(AInfo.Name));
            AResult.Int = *color;
            return {};
        }
        // The colour is unsigned, but written as a signed integer.
        if (IsInteger(AValue.Type) && AValue.Int >= INT32_MIN && AValue.Int <= qint64(UINT32_MAX)) {
            // Example: the colour 0xFF123456 is written as the Int32 -15584170, and masking it
            // here gives 0xFF123456 back.
            AResult.Int = qint64(quint32(AValue.Int & 0xFFFFFFFF));
            return {};
        }
        return wrongType;

    case TPropertyKind::String:
        switch (AValue.Type) {
        case TValueType::WString:
            AResult.Text = AValue.Text;
            return {};
        case TValueType::String:
        case TValueType::LString:
        case TValueType::UTF8String:
            // All three 8-bit layouts are decoded as UTF-8. fromUtf8 copies the bytes out of the
            // input view.
            AResult.Text = QString::fromUtf8(AValue.Bytes);
            return {};
        default:
            return wrongType;
        }

    case TPropertyKind::DateTime: {
        double days = 0;
        // Every float tag and every integer tag counts as a day number. Example: Int8 2 becomes
        // 1900-01-01 00:00.
        if (AValue.Type == TValueType::Extended || AValue.Type == TValueType::Double
            || AValue.Type == TValueType::Date || AValue.Type == TValueType::Single)
            days = AValue.Float;
        else if (IsInteger(AValue.Type))
            days = double(AValue.Int);
        else
            return wrongType;
        const std::optional<QDateTime> date = TTSRSettingsStream::DelphiToDateTime(days);
        if (!date)
            return QStringLiteral("Date-time of %1 lies outside the years 1 to 9999")
                .arg(QLatin1String(AInfo.Name));
        AResult.Date = *date;
        return {};
    }
    }
    return wrongType;
}

} // namespace

namespace {

// The stream of ASettings with the properties named in ALeftOut left out.
QByteArray WriteLeavingOut(const TTSRSettings &ASettings, const QList<QByteArray> &ALeftOut);

} // namespace

// The complete stream, with no limit on its size.
QByteArray TTSRSettingsStream::Write(const TTSRSettings &ASettings)
{
    return WriteLeavingOut(ASettings, {});
}

// Like the plain Write, but it drops texts until the stream is at most AMaxSize bytes. ALeftOut
// receives the dropped property names in the order they were dropped. If the stream is still too
// large once every non-empty text is gone, it is returned as it is.
QByteArray TTSRSettingsStream::Write(const TTSRSettings &ASettings, qint64 AMaxSize, QStringList &ALeftOut)
{
    ALeftOut.clear();
    QByteArray data = WriteLeavingOut(ASettings, {});
    if (data.size() <= AMaxSize)
        return data;
    // Only a text can make the stream large; the longest go first, as few
    // as need to, and the stream left is read back whole.
    std::vector<std::pair<qsizetype, QByteArray>> texts;
    for (const TPropertyInfo &info : Properties) {
        if (info.Kind == TPropertyKind::String)
            texts.emplace_back(info.Get(ASettings).Text.size(), QByteArray(info.Name));
    }
    // The sort is stable, so texts of equal length keep their table order.
    std::stable_sort(texts.begin(), texts.end(), [](const auto &A, const auto &B) { return A.first > B.first; });
    QList<QByteArray> leftOut;
    for (const auto &text : texts) {
        // Empty texts are already absent from the stream, so dropping them would save nothing; the
        // loop ends at the first one.
        if (data.size() <= AMaxSize || text.first == 0)
            break;
        leftOut << text.second;
        ALeftOut << QString::fromLatin1(text.second);
        // The whole stream is rebuilt after each drop, so the size test uses the exact new size.
        data = WriteLeavingOut(ASettings, leftOut);
    }
    return data;
}

namespace {

QByteArray WriteLeavingOut(const TTSRSettings &ASettings, const QList<QByteArray> &ALeftOut)
{
    TStreamWriter writer;
    // Read refuses any data that does not begin with these four bytes.
    writer.Data.append("TPF0", 4);
    writer.ShortString("TTSRSettings");
    // Read takes the class name and this empty object name but checks neither.
    writer.ShortString(QByteArray());   // the object has no name

    for (const TPropertyInfo &info : Properties) {
        // The left-out names come from the table itself, so exact comparison is enough here.
        if (ALeftOut.contains(QByteArray(info.Name)))
            continue;
        const TPropertyValue value = info.Get(ASettings);
        // Empty texts and the date-time 0 are the stream's defaults: left out.
        if (info.Kind == TPropertyKind::String && value.Text.isEmpty())
            continue;
        // Computed once and used both for the zero test and for the value written.
        const double days =
            info.Kind == TPropertyKind::DateTime ? TTSRSettingsStream::DateTimeToDelphi(value.Date) : 0;
        if (info.Kind == TPropertyKind::DateTime && days == 0)
            continue;

        writer.ShortString(info.Name);
        switch (info.Kind) {
        case TPropertyKind::Boolean:
            // For a boolean the tag is the value; no payload follows.
            writer.Type(value.Int ? TValueType::True : TValueType::False);
            break;
        case TPropertyKind::Integer:
            // The value came from an int getter, so it fits in qint32 unchanged.
            writer.Integer(qint32(value.Int));
            break;
        case TPropertyKind::Enumeration:
            // A value outside the enumeration (a cast gone wrong) has no
            // identifier; its ordinal makes the reader stop there, not crash.
            if (value.Int >= 0 && value.Int < qint64(info.Idents.size()))
                writer.Ident(info.Idents[size_t(value.Int)]);
            else
                writer.Integer(qint32(value.Int));
            break;
        case TPropertyKind::Color: {
            // A colour listed in NamedColors goes as its identifier; any other colour goes as an
            // integer.
            const QByteArray ident = TTSRSettingsStream::AlphaColorToIdent(quint32(value.Int));
            if (ident.isEmpty())
                writer.Integer(qint32(quint32(value.Int)));
            else
                writer.Ident(ident);
            break;
        }
        case TPropertyKind::String:
            writer.String(value.Text);
            break;
        case TPropertyKind::DateTime:
            writer.Extended(days);
            break;
        }
    }

    writer.Byte(0);   // end of the properties
    // Read stops at the first of these two zero bytes and never looks at the second.
    writer.Byte(0);   // end of the (empty) list of owned objects
    return writer.Data;
}

} // namespace

// Writes each property it reads into ASettings as it goes. After a fault the properties read
// before it stay applied: PropertiesRead counts them, and the rest keep their earlier values.
TTSRSettingsReadResult TTSRSettingsStream::Read(const QByteArray &AData, TTSRSettings &ASettings)
{
    TTSRSettingsReadResult result;
    TStreamReader reader(AData);
    // Prefers the reader's own message, which names the first low-level fault, over the caller's
    // more general text. The offset is Pos at the moment of the fault.
    const auto stop = [&](const QString &AError) {
        result.Complete = false;
        result.ErrorOffset = reader.Pos;
        result.Error = reader.Error.isEmpty() ? AError : reader.Error;
        return result;
    };

    const quint8 *signature = nullptr;
    if (!reader.Take(4, signature) || std::memcmp(signature, "TPF0", 4) != 0) {
        // A bad signature is reported at the start of the data.
        reader.Pos = 0;
        return stop(QStringLiteral("The settings stream signature is missing"));
    }

    // Writers may put filer flags (and a child position) before the class name.
    if (reader.Left() > 0 && (quint8(AData.at(reader.Pos)) & 0xF0) == 0xF0) {
        quint8 flags = 0;
        // Left() > 0 was just checked, so this read cannot fail.
        reader.Byte(flags);
        // Bit 0x02 announces a child position, which must be an integer value; it is read and
        // discarded. Any other flag bits are ignored.
        if (flags & 0x02) {
            TStreamValue position;
            if (!reader.Value(position) || !IsInteger(position.Type))
                return stop(QStringLiteral("Bad child position"));
        }
    }

    QByteArray className;
    QByteArray objectName;
    // Both names are read only to move past them; a stream with any class name is accepted.
    if (!reader.ShortString(className) || !reader.ShortString(objectName))
        return stop(QString());

    for (;;) {
        // The reader's Pos at the start of this entry; stopEntry reports it instead of the point
        // where the fault was found.
        const qsizetype propertyStart = reader.Pos;
        // A fault inside an entry is reported at the entry's start.
        const auto stopEntry = [&](const QString &AError) {
            TTSRSettingsReadResult r = stop(AError);
            r.ErrorOffset = propertyStart;
            return r;
        };
        QByteArray name;
        if (!reader.ShortString(name))
            return stopEntry(QString());
        // An empty name marks the end of the property list, so no value follows it.
        if (name.isEmpty())
            break;   // end of the property list
        const TPropertyInfo *info = FindProperty(name);
        // Any name not in Properties stops the read, and the properties stored before it stay set.
        if (!info)
            return stopEntry(QStringLiteral("Unknown property %1").arg(QString::fromUtf8(name)));
        TStreamValue value;
        if (!reader.Value(value))
            return stopEntry(QString());
        TPropertyValue converted;
        const QString error = Convert(*info, value, converted);
        if (!error.isEmpty())
            return stopEntry(error);
        // The value is stored before the next entry is read, so a repeated name overwrites the
        // earlier one.
        info->Set(ASettings, converted);
        ++result.PropertiesRead;
    }

    // Bytes after the end marker are not examined.
    result.Complete = true;
    return result;
}
