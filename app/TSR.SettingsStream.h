#pragma once

// The settings file's binary component stream ("TPF0"): the writer, the
// defensive reader and the value conversions it needs (extended floats,
// date-times, colour names).
//
// Qt Core only: the reader is built on its own for fuzzing.

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

#include "TSR.Settings.h"

// Outcome of reading a settings stream. Reading stops at the first thing it
// cannot handle; what was read before stays in the settings object.
struct TTSRSettingsReadResult
{
    bool Complete = false;    // the whole property list was read
    qsizetype ErrorOffset = -1; // where reading stopped, when not Complete
    QString Error;            // why, for the log
    int PropertiesRead = 0;   // properties taken from the stream
};

// The binary component stream of the settings object, and the value
// conversions it needs.
class TTSRSettingsStream
{
public:
    TTSRSettingsStream() = delete;

    // The file's bytes for ASettings.
    static QByteArray Write(const TTSRSettings &ASettings);
    // The same, at most AMaxSize bytes long: the longest texts are left out
    // (they read back as their defaults) until the rest fits, and their
    // property names are put in ALeftOut.
    static QByteArray Write(const TTSRSettings &ASettings, qint64 AMaxSize, QStringList &ALeftOut);
    // Reads AData into ASettings (its current values are the fall-back).
    static TTSRSettingsReadResult Read(const QByteArray &AData, TTSRSettings &ASettings);

    // The 80-bit x87 extended float, 10 bytes little-endian: 64-bit significand
    // with its explicit integer bit, then sign and 15-bit exponent (bias 16383).
    // Exact for every double; reading rounds to nearest, ties to even.
    static std::array<std::uint8_t, 10> DoubleToExtended(double AValue);
    static double ExtendedToDouble(const std::array<std::uint8_t, 10> &ABytes);

    // Date-times as the stream keeps them: days since 1899-12-30 in local time,
    // the time of day as the fraction. Before 1899-12-30 the fraction still
    // counts forward from midnight, so -1.25 is 1899-12-29 06:00. An invalid
    // QDateTime gives 0. Values outside the years 1 to 9999 (or not finite)
    // give no date-time.
    static double DateTimeToDelphi(const QDateTime &AValue);
    static std::optional<QDateTime> DelphiToDateTime(double AValue);
    // The date-time 0: 1899-12-30 00:00 local time.
    static QDateTime ZeroDateTime();

    // The colour-name table: the CSS colour keywords as "cla" + keyword with a
    // capital first letter (alpha 0xFF), then "claNull" for 0. A colour with
    // two names gives the first. Looking up a name ignores letter case.
    static QByteArray AlphaColorToIdent(quint32 AColor);
    static std::optional<quint32> IdentToAlphaColor(const QByteArray &AIdent);
};
