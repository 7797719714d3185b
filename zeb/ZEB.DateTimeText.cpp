#include "ZEB.DateTimeText.h"

namespace {

bool IsBlank(QChar c)
{
    return c.isSpace() || c == QChar(0x202F) || c == QChar(0x00A0);
}

// Separators that only part the zone field from the time.
bool IsSeparator(QChar c)
{
    return c == QLatin1Char(',') || c == QChar(0x060C) || c == QChar(0x3001) || c == QChar(0xFF0C);
}

// The closing bracket of an opening one, or a null character.
QChar ClosingBracket(QChar c)
{
    switch (c.unicode()) {
    case u'(':
        return QLatin1Char(')');
    case u'[':
        return QLatin1Char(']');
    case 0xFF08:
        return QChar(0xFF09);
    case 0xFF3B:
        return QChar(0xFF3D);
    default:
        return QChar();
    }
}

void ChopBlanks(QString &AText)
{
    while (!AText.isEmpty() && IsBlank(AText.back()))
        AText.chop(1);
}

} // namespace

QString LongTimeFormatWithoutZone(const QLocale &ALocale)
{
    const QString format = ALocale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out.append(c);
            continue;
        }
        if (!quoted && c == QLatin1Char('t')) {
            // Drop the whole zone field, with the brackets around it and the
            // blank and separator that parted it from the time.
            while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('t'))
                ++i;
            ChopBlanks(out);
            if (!out.isEmpty() && i + 1 < format.size() && !ClosingBracket(out.back()).isNull() &&
                format.at(i + 1) == ClosingBracket(out.back())) {
                out.chop(1);
                ++i;
                ChopBlanks(out);
            }
            while (!out.isEmpty() && IsSeparator(out.back())) {
                out.chop(1);
                ChopBlanks(out);
            }
            // A zone field first in the format leaves the blank after it.
            if (out.isEmpty())
                while (i + 1 < format.size() && (IsBlank(format.at(i + 1)) || IsSeparator(format.at(i + 1))))
                    ++i;
            continue;
        }
        out.append(c);
    }
    return out;
}

QString DateTimeToLocaleText(const QDateTime &ADateTime, const QLocale &ALocale)
{
    const QDateTime local = ADateTime.toLocalTime();
    return ALocale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + ALocale.toString(local.time(), LongTimeFormatWithoutZone(ALocale));
}
