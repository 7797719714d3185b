#pragma once

// A small INI file held in memory. Section and key names are matched without
// regard to case and the first occurrence wins; values are trimmed around
// "="; lines beginning with ";" are comments. Writing keeps the sections,
// keys, comments and other lines in their order and appends new sections and
// keys at the end; the text is UTF-8 without byte-order mark with LF line
// ends, written through QSaveFile so a failed write leaves the old file whole.
// Reading accepts a UTF-8 or UTF-16 byte-order mark, and damaged text never
// stops the readable sections from loading; bytes that are not UTF-8 are
// written back as they were read.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class TzebIniFile
{
public:
    TzebIniFile() = default;

    // An INI file is a few lines; one larger than this is no INI file.
    static constexpr qint64 MaxFileSize = 1024 * 1024;
    // Replaces the content by the file's. False, with the reason in AError,
    // when the file cannot be read (a missing file included), is no regular
    // file or is larger than AMaxSize; the content is then empty.
    bool LoadFromFile(const QString &AFileName, QString *AError = nullptr, qint64 AMaxSize = MaxFileSize);
    void LoadFromBytes(const QByteArray &ABytes);
    void SetText(const QString &AText);

    QString Text() const;
    // What SaveToFile writes.
    QByteArray Bytes() const;
    bool SaveToFile(const QString &AFileName, QString *AError = nullptr) const;

    // Leaves out what makes Bytes() longer than AMaxBytes: lines, the longest
    // first, then whole sections; the keys AKeepKeys of section AKeepSection
    // stay. Returns the entries left out ("[Section] Key", "[Section]", or
    // "[Section] line of N bytes") for the log; empty when all fits.
    QStringList ShrinkTo(qint64 AMaxBytes, const QString &AKeepSection, const QStringList &AKeepKeys);

    void Clear();
    bool SectionExists(const QString &ASection) const;
    bool ValueExists(const QString &ASection, const QString &AKey) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &ASection) const; // the keys, in order

    QString ReadString(const QString &ASection, const QString &AKey, const QString &ADefault) const;
    // A value that is not a decimal 32-bit integer reads as ADefault.
    int ReadInteger(const QString &ASection, const QString &AKey, int ADefault) const;

    // False, and nothing written, when the section, key or value holds a
    // line break, which would corrupt the file.
    bool WriteString(const QString &ASection, const QString &AKey, const QString &AValue);
    bool WriteInteger(const QString &ASection, const QString &AKey, int AValue);

    void DeleteKey(const QString &ASection, const QString &AKey);
    void EraseSection(const QString &ASection);

private:
    struct TLine
    {
        bool IsKey = false;
        QString Key;   // trimmed, when IsKey
        QString Value; // trimmed, when IsKey
        QString Raw;   // the line as read, when not a key
    };
    struct TSection
    {
        QString Name;
        std::vector<TLine> Lines;
    };

    std::vector<QString> FPreamble; // lines before the first section
    std::vector<TSection> FSections;

    const TSection *FindSection(const QString &ASection) const;
    TSection *FindSection(const QString &ASection);
    static const TLine *FindKey(const TSection &ASection, const QString &AKey);
    static TLine *FindKey(TSection &ASection, const QString &AKey);
};
