#include "ZEB.IniFile.h"

#include <QFile>
#include <QStringDecoder>

#include "ZEB.Files.h"

namespace {

bool SameName(const QString &A, const QString &B)
{
    return QString::compare(A, B, Qt::CaseInsensitive) == 0;
}

QString DecodeWithMark(const QByteArray &ABytes)
{
    if (ABytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder dec(QStringConverter::Utf8);
        return dec(ABytes.mid(3));
    }
    if (ABytes.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringConverter::Utf16LE);
        return dec(ABytes.mid(2));
    }
    if (ABytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(QStringConverter::Utf16BE);
        return dec(ABytes.mid(2));
    }
    // Bytes that are not UTF-8 become replacement characters; the lines
    // around them still load.
    QStringDecoder dec(QStringConverter::Utf8);
    return dec(ABytes);
}

} // namespace

bool TzebIniFile::LoadFromFile(const QString &AFileName, QString *AError)
{
    Clear();
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (AError)
            *AError = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (AError)
            *AError = file.errorString();
        return false;
    }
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
        while (end < n && AText.at(end) != QLatin1Char('\n') && AText.at(end) != QLatin1Char('\r'))
            ++end;
        const QString raw = AText.mid(start, end - start);
        if (end < n && AText.at(end) == QLatin1Char('\r') && end + 1 < n && AText.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;

        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() >= 2) {
            FSections.push_back(TSection{line.mid(1, line.size() - 2).trimmed(), {}});
            current = &FSections.back();
            continue;
        }
        TLine entry;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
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
        if (i > 0 || !FPreamble.empty())
            text += QLatin1Char('\n');
        const TSection &s = FSections[i];
        text += QLatin1Char('[') + s.Name + QStringLiteral("]\n");
        for (const TLine &l : s.Lines) {
            if (l.IsKey)
                text += l.Key + QLatin1Char('=') + l.Value + QLatin1Char('\n');
            else
                text += l.Raw + QLatin1Char('\n');
        }
    }
    return text;
}

bool TzebIniFile::SaveToFile(const QString &AFileName, QString *AError) const
{
    return TzebFiles::WriteFileAtomic(AFileName, Text().toUtf8(), AError);
}

void TzebIniFile::Clear()
{
    FPreamble.clear();
    FSections.clear();
}

const TzebIniFile::TSection *TzebIniFile::FindSection(const QString &ASection) const
{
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
    return l ? l->Value : ADefault;
}

int TzebIniFile::ReadInteger(const QString &ASection, const QString &AKey, int ADefault) const
{
    bool ok = false;
    const int value = ReadString(ASection, AKey, QString()).toInt(&ok, 10);
    return ok ? value : ADefault;
}

void TzebIniFile::WriteString(const QString &ASection, const QString &AKey, const QString &AValue)
{
    TSection *s = FindSection(ASection);
    if (!s) {
        FSections.push_back(TSection{ASection.trimmed(), {}});
        s = &FSections.back();
    }
    if (TLine *l = FindKey(*s, AKey)) {
        l->Value = AValue.trimmed();
        return;
    }
    TLine entry;
    entry.IsKey = true;
    entry.Key = AKey.trimmed();
    entry.Value = AValue.trimmed();
    s->Lines.push_back(entry);
}

void TzebIniFile::WriteInteger(const QString &ASection, const QString &AKey, int AValue)
{
    WriteString(ASection, AKey, QString::number(AValue));
}

void TzebIniFile::DeleteKey(const QString &ASection, const QString &AKey)
{
    TSection *s = FindSection(ASection);
    if (!s)
        return;
    for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it)
        if (it->IsKey && SameName(it->Key, AKey)) {
            s->Lines.erase(it);
            return;
        }
}

void TzebIniFile::EraseSection(const QString &ASection)
{
    for (auto it = FSections.begin(); it != FSections.end(); ++it)
        if (SameName(it->Name, ASection)) {
            FSections.erase(it);
            return;
        }
}
