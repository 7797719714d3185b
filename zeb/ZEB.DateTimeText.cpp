#include "ZEB.DateTimeText.h"

namespace {

bool IsBlank(QChar c)
{
    return c.isSpace() || c == QChar(0x202F) || c == QChar(0x00A0);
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
            // Drop the whole zone field and the blank that separated it.
            while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('t'))
                ++i;
            while (!out.isEmpty() && IsBlank(out.back()))
                out.chop(1);
            // A zone field first in the format leaves the blank after it.
            if (out.isEmpty())
                while (i + 1 < format.size() && IsBlank(format.at(i + 1)))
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
