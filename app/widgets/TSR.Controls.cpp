#include "TSR.Controls.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QRegularExpression>
#include <QTextCharFormat>

#include <QColor>
#include <QPainter>
#include <QPixmap>

#include "ZEB.ColorUtils.h"

#include <utility>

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

// Keeps the coloured weekdays of a calendar (Qt paints the weekend pure red)
// readable on the theme's cell colours: each takes the shade of its own colour
// that reads on both the day cells and the header row, again whenever the
// theme changes.
class TWeekdayColors : public QObject
{
public:
    explicit TWeekdayColors(QCalendarWidget *ACalendar)
        : QObject(ACalendar)
        , FCalendar(ACalendar)
    {
        for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
            const QTextCharFormat format = ACalendar->weekdayTextFormat(Qt::DayOfWeek(day));
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                FColors.append({Qt::DayOfWeek(day), format.foreground().color().rgb()});
        }
        ACalendar->installEventFilter(this);
        Apply();
    }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AWatched == FCalendar && (AEvent->type() == QEvent::PaletteChange ||
                                      AEvent->type() == QEvent::StyleChange || AEvent->type() == QEvent::Show))
            Apply();
        return false;
    }

private:
    void Apply()
    {
        const QPalette palette = FCalendar->palette();
        for (const auto &[day, color] : std::as_const(FColors)) {
            // Day cells lie on the base colour, the weekday names on the alternate one.
            QRgb shown = ReadableColor(color, palette.color(QPalette::Base).rgb(), 4.5);
            shown = ReadableColor(shown, palette.color(QPalette::AlternateBase).rgb(), 4.5);
            QTextCharFormat format = FCalendar->weekdayTextFormat(day);
            if (format.foreground().color().rgb() != shown) {
                format.setForeground(QColor::fromRgb(shown));
                FCalendar->setWeekdayTextFormat(day, format);
            }
        }
    }

    QCalendarWidget *FCalendar;
    // The days Qt colours, with the colour Qt gives them.
    QList<std::pair<Qt::DayOfWeek, QRgb>> FColors;
};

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
    if (QCalendarWidget *calendar = APicker->calendarWidget())
        new TWeekdayColors(calendar);
}
