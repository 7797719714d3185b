/*
 * Parses INI text into a list of raw preamble lines plus sections whose lines are either key
 * entries or raw text, and turns that model back into bytes. Loading runs ReadRegularFile, then
 * DecodeWithMark, then SetText. Saving runs Text, then EncodeKeepingBytes inside Bytes, then
 * WriteFileAtomic. Bytes that are not UTF-8 survive the round trip because DecodeKeepingBytes maps
 * each such byte to one escape code unit and EncodeKeepingBytes maps it back. Lookups are
 * case-insensitive linear scans that return the first match, and ShrinkTo drops lines and then
 * sections until Bytes fits a byte budget.
 */
#include "ZEB.IniFile.h"

#include <QStringDecoder>

#include <algorithm>
#include <utility>

#include "ZEB.Files.h"

namespace {

// Bytes that are not UTF-8 are held as the code units U+DC80 to U+DCFF, which
// valid UTF-8 never gives, so that a line the program does not change is
// written back byte for byte.
constexpr char16_t kEscapeBase = 0xDC00;

// Declared here because DecodeKeepingBytes, defined first, calls it.
qsizetype Utf8SequenceLength(const QByteArray &ABytes, qsizetype APos);

QString DecodeKeepingBytes(const QByteArray &ABytes)
{
    QString text;
    // Each input byte gives at most one UTF-16 code unit (four bytes give two), so the byte count
    // is an upper bound.
    text.reserve(ABytes.size());
    qsizetype pos = 0;
    while (pos < ABytes.size()) {
        const qsizetype length = Utf8SequenceLength(ABytes, pos);
        if (length == 0) {
            // Only bytes from 0x80 upward reach this branch, since every byte below 0x80 is a
            // sequence of length 1; for example, a stray 0xFF becomes U+DCFF.
            text.append(QChar(char16_t(kEscapeBase + static_cast<unsigned char>(ABytes.at(pos)))));
            ++pos;
            continue;
        }
        // Decoded here rather than by Qt, which would drop a leading U+FEFF.
        const auto at = [&](qsizetype i) { return char32_t(static_cast<unsigned char>(ABytes.at(pos + i))); };
        // The lead byte keeps 7, 5, 4 or 3 payload bits by sequence length, and each continuation
        // byte adds 6; for example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        char32_t code = length == 1 ? at(0) : length == 2 ? at(0) & 0x1F : length == 3 ? at(0) & 0x0F : at(0) & 0x07;
        for (qsizetype i = 1; i < length; ++i)
            code = (code << 6) | (at(i) & 0x3F);
        // A code above U+FFFF is appended as a surrogate pair.
        text.append(QChar::fromUcs4(code));
        pos += length;
    }
    return text;
}

QByteArray EncodeKeepingBytes(const QString &AText)
{
    QByteArray bytes;
    bytes.reserve(AText.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t c = AText.at(i).unicode();
        // A unit in the escape range that follows a high surrogate is the low half of a real
        // character, not an escaped byte.
        const bool pairedLow = i > 0 && AText.at(i - 1).isHighSurrogate();
        if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF && !pairedLow) {
            // The run of ordinary text since the last escape is flushed as UTF-8 before the raw
            // byte, so the order is kept.
            bytes += QStringView(AText).mid(start, i - start).toUtf8();
            // U+DCFF gives back byte 0xFF, which reverses what DecodeKeepingBytes did.
            bytes += static_cast<char>(c - kEscapeBase);
            start = i + 1;
        }
    }
    // Whatever follows the last escape, or the whole text when there is none.
    bytes += QStringView(AText).mid(start).toUtf8();
    return bytes;
}

bool SameName(const QString &A, const QString &B)
{
    return QString::compare(A, B, Qt::CaseInsensitive) == 0;
}

QString DecodeWithMark(const QByteArray &ABytes)
{
    if (ABytes.startsWith("\xEF\xBB\xBF"))
        return DecodeKeepingBytes(ABytes.mid(3));
    if (ABytes.startsWith("\xFF\xFE")) {
        // UTF-16 is decoded by Qt without keeping bytes, and Bytes encodes as UTF-8, so a UTF-16
        // file is saved back as UTF-8.
        QStringDecoder dec(QStringConverter::Utf16LE);
        return dec(ABytes.mid(2));
    }
    if (ABytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(QStringConverter::Utf16BE);
        return dec(ABytes.mid(2));
    }
    return DecodeKeepingBytes(ABytes);
}

// Length of the valid UTF-8 sequence at |APos|, 0 when there is none.
qsizetype Utf8SequenceLength(const QByteArray &ABytes, qsizetype APos)
{
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(ABytes.at(i)); };
    const unsigned char b = at(APos);
    qsizetype length = 0;
    // Default range for every continuation byte, 0x80 to 0xBF; the lead-byte checks below narrow
    // it for the second byte only.
    unsigned char low = 0x80, high = 0xBF;
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        length = 2;
    else if (b >= 0xE0 && b <= 0xEF)
        length = 3;
    else if (b >= 0xF0 && b <= 0xF4)
        length = 4;
    else
        return 0;
    // The second byte's range rules out overlong forms, surrogates and
    // values past U+10FFFF.
    if (b == 0xE0)
        low = 0xA0;
    else if (b == 0xED)
        high = 0x9F;
    else if (b == 0xF0)
        low = 0x90;
    else if (b == 0xF4)
        high = 0x8F;
    // A sequence cut off at the end of the data is invalid, so each of its bytes becomes an
    // escape.
    if (APos + length > ABytes.size())
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        const unsigned char c = at(APos + i);
        // For example, E0 80 fails here because after E0 the second byte must be at least 0xA0, so
        // E0 is escaped as U+DCE0.
        if (i == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
            return 0;
    }
    return length;
}


} // namespace

bool TzebIniFile::LoadFromFile(const QString &AFileName, QString *AError, qint64 AMaxSize)
{
    // Cleared first, so a failed read leaves the content empty.
    Clear();
    QByteArray bytes;
    if (!TzebFiles::ReadRegularFile(AFileName, AMaxSize, bytes, AError))
        return false;
    LoadFromBytes(bytes);
    return true;
}

void TzebIniFile::LoadFromBytes(const QByteArray &ABytes)
{
    SetText(DecodeWithMark(ABytes));
}

void TzebIniFile::SetText(const QString &AText)
{
    Clear();
    TSection *current = nullptr;
    qsizetype start = 0;
    const qsizetype n = AText.size();
    while (start < n) {
        qsizetype end = start;
        // A line ends at LF or CR; the text after the final break forms a last line even without a
        // line end.
        while (end < n && AText.at(end) != QLatin1Char('\n') && AText.at(end) != QLatin1Char('\r'))
            ++end;
        const QString raw = AText.mid(start, end - start);
        // CR LF counts as one break, so "a\r\n\r\nb" gives the lines "a", "" and "b".
        if (end < n && AText.at(end) == QLatin1Char('\r') && end + 1 < n && AText.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;

        // The trimmed form only decides what kind of line this is; comments and other lines keep
        // their raw form.
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() >= 2) {
            // A repeated section name makes a second section; the lookups only ever reach the
            // first.
            FSections.push_back(TSection{line.mid(1, line.size() - 2).trimmed(), {}});
            current = &FSections.back();
            continue;
        }
        TLine entry;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 needs at least one character before "=", so "=x" is kept as a raw line.
        if (!line.startsWith(QLatin1Char(';')) && eq > 0) {
            entry.IsKey = true;
            entry.Key = line.left(eq).trimmed();
            entry.Value = line.mid(eq + 1).trimmed();
        } else {
            entry.Raw = raw;
        }
        if (current)
            current->Lines.push_back(entry);
        else
            FPreamble.push_back(raw);
    }
}

QString TzebIniFile::Text() const
{
    QString text;
    for (const QString &raw : FPreamble)
        text += raw + QLatin1Char('\n');
    for (std::size_t i = 0; i < FSections.size(); ++i) {
        // A blank line goes before every section except a first one that has no preamble before
        // it.
        if (i > 0 || !FPreamble.empty())
            text += QLatin1Char('\n');
        const TSection &s = FSections[i];
        text += QLatin1Char('[') + s.Name + QStringLiteral("]\n");
        for (const TLine &l : s.Lines) {
            // Keys are written as "Key=Value" with no spaces; blank lines dropped by SetText are
            // not written back.
            if (l.IsKey)
                text += l.Key + QLatin1Char('=') + l.Value + QLatin1Char('\n');
            else
                text += l.Raw + QLatin1Char('\n');
        }
    }
    return text;
}

QByteArray TzebIniFile::Bytes() const
{
    QByteArray bytes = EncodeKeepingBytes(Text());
    // A text that begins with U+FEFF would lose it to the reader, which takes
    // a leading one for the byte-order mark: write the mark in front.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

bool TzebIniFile::SaveToFile(const QString &AFileName, QString *AError) const
{
    return TzebFiles::WriteFileAtomic(AFileName, Bytes(), AError);
}

QStringList TzebIniFile::ShrinkTo(qint64 AMaxBytes, const QString &AKeepSection, const QStringList &AKeepKeys)
{
    QStringList leftOut;
    // Early exit: nothing is touched when the content already fits.
    qint64 size = Bytes().size();
    if (size <= AMaxBytes)
        return leftOut;

    // Every line that may go, with the bytes it takes (itself and its line
    // end); the longest go first, so that as few as possible are lost.
    struct TCandidate
    {
        std::vector<QString> *Preamble = nullptr; // a line before the first section
        TSection *Section = nullptr;              // or a line of this section
        std::size_t Index = 0;
        qint64 Size = 0;
    };
    const auto lineText = [](const TLine &ALine) {
        return ALine.IsKey ? ALine.Key + QLatin1Char('=') + ALine.Value : ALine.Raw;
    };
    std::vector<TCandidate> candidates;
    for (std::size_t i = 0; i < FPreamble.size(); ++i)
        candidates.push_back({&FPreamble, nullptr, i, EncodeKeepingBytes(FPreamble[i]).size() + 1});
    for (TSection &section : FSections) {
        const bool kept = SameName(section.Name, AKeepSection);
        for (std::size_t i = 0; i < section.Lines.size(); ++i) {
            const TLine &line = section.Lines[i];
            // In the kept section only the listed keys are protected; its comments and other keys
            // can still go.
            if (kept && line.IsKey && AKeepKeys.contains(line.Key, Qt::CaseInsensitive))
                continue;
            candidates.push_back({nullptr, &section, i, EncodeKeepingBytes(lineText(line)).size() + 1});
        }
    }
    // A stable sort keeps equal-sized lines in document order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TCandidate &A, const TCandidate &B) { return A.Size > B.Size; });
    std::vector<std::pair<TSection *, std::size_t>> goneLines;
    std::vector<std::size_t> gonePreamble;
    for (const TCandidate &candidate : candidates) {
        if (size <= AMaxBytes)
            break;
        // A running estimate: section headers and blank separators are not counted here, so the
        // loop below checks the real Bytes() size again.
        size -= candidate.Size;
        if (candidate.Preamble) {
            gonePreamble.push_back(candidate.Index);
            // Size - 1 reports the line without its line end.
            leftOut << QStringLiteral("line of %1 bytes").arg(candidate.Size - 1);
        } else {
            goneLines.emplace_back(candidate.Section, candidate.Index);
            const TLine &line = candidate.Section->Lines[candidate.Index];
            leftOut << (line.IsKey ? QStringLiteral("[%1] %2").arg(candidate.Section->Name, line.Key)
                                   : QStringLiteral("[%1] line of %2 bytes")
                                         .arg(candidate.Section->Name)
                                         .arg(candidate.Size - 1));
        }
    }
    // Erased from the back, so that the indexes still to go stay valid.
    std::sort(gonePreamble.rbegin(), gonePreamble.rend());
    for (const std::size_t index : gonePreamble)
        FPreamble.erase(FPreamble.begin() + qsizetype(index));
    // Pairs sort by section and then by index, so walking them backwards erases the highest
    // indexes of each section first.
    std::sort(goneLines.begin(), goneLines.end());
    // Sections are only erased after this, so the section pointers stored in goneLines stay valid
    // for every erase.
    for (auto it = goneLines.rbegin(); it != goneLines.rend(); ++it)
        it->first->Lines.erase(it->first->Lines.begin() + qsizetype(it->second));

    // With every line of theirs gone, the other sections' names can still be
    // too many: then those sections go, the longest names first.
    while (Bytes().size() > AMaxBytes) {
        auto longest = FSections.end();
        for (auto it = FSections.begin(); it != FSections.end(); ++it) {
            // The strict > keeps the first of several equally long names.
            if (!SameName(it->Name, AKeepSection) &&
                (longest == FSections.end() || it->Name.size() > longest->Name.size()))
                longest = it;
        }
        // Only sections named like AKeepSection are left, so no more can go even if the text is
        // still too long.
        if (longest == FSections.end())
            break;
        // A section erased here takes any lines still in it, and only its name is reported.
        leftOut << QStringLiteral("[%1]").arg(longest->Name);
        FSections.erase(longest);
    }
    return leftOut;
}

void TzebIniFile::Clear()
{
    FPreamble.clear();
    FSections.clear();
}

const TzebIniFile::TSection *TzebIniFile::FindSection(const QString &ASection) const
{
    // Case-insensitive linear scan; the first match wins, so a later section with the same name
    // stays hidden.
    for (const TSection &s : FSections)
        if (SameName(s.Name, ASection))
            return &s;
    return nullptr;
}

TzebIniFile::TSection *TzebIniFile::FindSection(const QString &ASection)
{
    for (TSection &s : FSections)
        if (SameName(s.Name, ASection))
            return &s;
    return nullptr;
}

// Static because it only looks inside the section it is given.
const TzebIniFile::TLine *TzebIniFile::FindKey(const TSection &ASection, const QString &AKey)
{
    for (const TLine &l : ASection.Lines)
        if (l.IsKey && SameName(l.Key, AKey))
            return &l;
    return nullptr;
}

TzebIniFile::TLine *TzebIniFile::FindKey(TSection &ASection, const QString &AKey)
{
    for (TLine &l : ASection.Lines)
        if (l.IsKey && SameName(l.Key, AKey))
            return &l;
    return nullptr;
}

bool TzebIniFile::SectionExists(const QString &ASection) const
{
    return FindSection(ASection) != nullptr;
}

bool TzebIniFile::ValueExists(const QString &ASection, const QString &AKey) const
{
    const TSection *s = FindSection(ASection);
    // Both the section and the key must exist; a raw line never counts as a value.
    return s && FindKey(*s, AKey);
}

QStringList TzebIniFile::ReadSections() const
{
    QStringList names;
    for (const TSection &s : FSections)
        names.append(s.Name);
    return names;
}

QStringList TzebIniFile::ReadSection(const QString &ASection) const
{
    QStringList keys;
    // Raw and comment lines are skipped, so only key names are returned, in file order.
    if (const TSection *s = FindSection(ASection))
        for (const TLine &l : s->Lines)
            if (l.IsKey)
                keys.append(l.Key);
    return keys;
}

QString TzebIniFile::ReadString(const QString &ASection, const QString &AKey, const QString &ADefault) const
{
    const TSection *s = FindSection(ASection);
    if (!s)
        return ADefault;
    const TLine *l = FindKey(*s, AKey);
    // A key present with an empty value returns the empty string, not ADefault.
    return l ? l->Value : ADefault;
}

int TzebIniFile::ReadInteger(const QString &ASection, const QString &AKey, int ADefault) const
{
    bool ok = false;
    // A missing key reads as an empty string, which fails toInt and gives ADefault; so do "0x10"
    // and values beyond the int range.
    const int value = ReadString(ASection, AKey, QString()).toInt(&ok, 10);
    return ok ? value : ADefault;
}

bool TzebIniFile::WriteString(const QString &ASection, const QString &AKey, const QString &AValue)
{
    // One entry a line: a line break would end the entry and start another.
    const auto breaks = [](const QString &AText) {
        return AText.contains(QLatin1Char('\n')) || AText.contains(QLatin1Char('\r'));
    };
    // The check comes before any change, so a refused write adds no section either.
    if (breaks(ASection) || breaks(AKey) || breaks(AValue))
        return false;
    TSection *s = FindSection(ASection);
    if (!s) {
        // A new section goes at the end of the file.
        FSections.push_back(TSection{ASection.trimmed(), {}});
        s = &FSections.back();
    }
    if (TLine *l = FindKey(*s, AKey)) {
        // Only the value changes; the key keeps the spelling it was stored with.
        l->Value = AValue.trimmed();
        return true;
    }
    TLine entry;
    entry.IsKey = true;
    entry.Key = AKey.trimmed();
    entry.Value = AValue.trimmed();
    // A new key goes after every existing line of the section, comments included.
    s->Lines.push_back(entry);
    return true;
}

bool TzebIniFile::WriteInteger(const QString &ASection, const QString &AKey, int AValue)
{
    return WriteString(ASection, AKey, QString::number(AValue));
}

void TzebIniFile::DeleteKey(const QString &ASection, const QString &AKey)
{
    TSection *s = FindSection(ASection);
    if (!s)
        return;
    for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it)
        if (it->IsKey && SameName(it->Key, AKey)) {
            // Only the first matching key goes, and returning at once avoids using the now-invalid
            // iterator.
            s->Lines.erase(it);
            return;
        }
}

void TzebIniFile::EraseSection(const QString &ASection)
{
    for (auto it = FSections.begin(); it != FSections.end(); ++it)
        if (SameName(it->Name, ASection)) {
            // Only the first section with the name is erased, together with all its lines.
            FSections.erase(it);
            return;
        }
}
