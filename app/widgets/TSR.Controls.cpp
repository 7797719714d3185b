#include "TSR.Controls.h"

#include <QDateEdit>
#include <QRegularExpression>

#include <QColor>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon Swatch(const QColor &AColor)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(AColor);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

} // namespace

TTSRColorComboBox::TTSRColorComboBox(QWidget *AParent)
    : QComboBox(AParent)
{
    const QStringList names = QColor::colorNames();
    for (const QString &name : names) {
        const QColor color(name);
        if (color.alpha() != 255)
            continue;
        addItem(Swatch(color), name, QVariant::fromValue<uint>(color.rgba()));
    }
    SetColor(0xFFFFFFFF);
}

QRgb TTSRColorComboBox::Color() const
{
    return currentIndex() < 0 ? 0xFF000000u : (currentData().toUInt() | 0xFF000000u);
}

void TTSRColorComboBox::SetColor(QRgb AColor)
{
    const QRgb opaque = AColor | 0xFF000000u;
    int index = findData(QVariant::fromValue<uint>(opaque));
    if (index < 0) {
        const QColor color = QColor::fromRgba(opaque);
        addItem(Swatch(color), color.name().toUpper(), QVariant::fromValue<uint>(opaque));
        index = count() - 1;
    }
    setCurrentIndex(index);
}

QString FourDigitYearDateFormat(const QLocale &ALocale)
{
    QString format = ALocale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression years(QStringLiteral("y+"));
    format.replace(years, QStringLiteral("yyyy"));
    if (!format.contains(QLatin1String("yyyy")))
        format = QStringLiteral("yyyy-MM-dd");
    return format;
}

void SetupDatePicker(QDateEdit *APicker, const QLocale &ALocale)
{
    APicker->setCalendarPopup(true);
    APicker->setLocale(ALocale);
    APicker->setDisplayFormat(FourDigitYearDateFormat(ALocale));
    APicker->setKeyboardTracking(false);
}
