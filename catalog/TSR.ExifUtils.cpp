#include "TSR.ExifUtils.h"

#include <QLocale>

#include <cmath>

QString ApertureToFNumber(double Av)
{
    // 1.4142 rather than the square root of 2: the texts photographers know
    // (f/5.6 for 4.970854, f/11.3 for 7) come from this constant.
    const double v = std::pow(1.4142, Av);
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = QStringLiteral("f/") + locale.toString(v, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}
