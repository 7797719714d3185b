#include "TSR.Controls.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTextCharFormat>

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QVBoxLayout>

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

namespace {

// The order of day, month and year in a date format, and the words it holds
// besides its fields.
struct TDateFormatParts
{
    // 'd', 'M' and 'y' in the order the format writes them; fewer when a
    // field is missing.
    QString Order;
    QStringList Words;
};

void AddFormatParts(const QString &AFormat, TDateFormatParts &AParts)
{
    bool quoted = false;
    QString word;
    const auto endWord = [&] {
        if (!word.isEmpty())
            AParts.Words << word;
        word.clear();
    };
    for (const QChar c : AFormat) {
        if (c == QLatin1Char('\'')) {
            endWord();
            quoted = !quoted;
        } else if (!quoted && (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y'))) {
            endWord();
            if (!AParts.Order.contains(c))
                AParts.Order += c;
        } else if (c.isLetter()) {
            word += c;
        } else {
            endWord();
        }
    }
    endWord();
}

// The month that |AWord| names in |ALocale| (long or short, in a sentence or
// alone, a closing full stop left out), or 0.
int MonthOfName(const QString &AWord, const QLocale &ALocale)
{
    const auto bare = [](QString AName) {
        while (AName.endsWith(QLatin1Char('.')))
            AName.chop(1);
        return AName;
    };
    for (int month = 1; month <= 12; ++month) {
        const QString names[] = {ALocale.monthName(month, QLocale::LongFormat),
                                 ALocale.monthName(month, QLocale::ShortFormat),
                                 ALocale.standaloneMonthName(month, QLocale::LongFormat),
                                 ALocale.standaloneMonthName(month, QLocale::ShortFormat)};
        for (const QString &name : names)
            if (!name.isEmpty() && bare(name).compare(AWord, Qt::CaseInsensitive) == 0)
                return month;
    }
    return 0;
}

} // namespace

QDate ReadTypedDate(const QString &AText, const QLocale &ALocale, const QString &AFormat)
{
    const QString text = AText.trimmed();
    if (text.isEmpty())
        return {};
    // The field's own form first.
    const QDate exact = ALocale.toDate(text, AFormat);
    if (exact.isValid())
        return exact;

    TDateFormatParts format;
    AddFormatParts(AFormat, format);
    if (format.Order.size() != 3)
        return {};
    TDateFormatParts others;
    AddFormatParts(ALocale.dateFormat(QLocale::LongFormat), others);
    AddFormatParts(ALocale.dateFormat(QLocale::ShortFormat), others);

    // Runs of digits and of letters; everything else separates them.
    QList<std::pair<int, int>> numbers; // value, digits
    int namedMonth = 0;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c.isDigit()) {
            const qsizetype start = i;
            while (i < text.size() && text.at(i).isDigit())
                ++i;
            const int digits = static_cast<int>(i - start);
            if (digits > 4)
                return {};
            int value = 0;
            for (qsizetype k = start; k < i; ++k)
                value = value * 10 + text.at(k).digitValue();
            numbers.append({value, digits});
        } else if (c.isLetter()) {
            QString word;
            for (; i < text.size() && (text.at(i).isLetter() || text.at(i).isMark()); ++i)
                word += text.at(i);
            const int month = MonthOfName(word, ALocale);
            if (month > 0 && namedMonth == 0)
                namedMonth = month;
            else if (!others.Words.contains(word, Qt::CaseInsensitive))
                return {};
        } else {
            ++i;
        }
    }

    // The numbers fill the fields in the locale's order; a month given by
    // its name leaves its field out.
    QString order = format.Order;
    if (namedMonth > 0)
        order.remove(QLatin1Char('M'));
    if (numbers.size() != order.size())
        return {};
    int day = 0;
    int month = namedMonth;
    int year = 0;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const auto [value, digits] = numbers.at(i);
        switch (order.at(i).toLatin1()) {
        case 'd':
            if (digits > 2)
                return {};
            day = value;
            break;
        case 'M':
            if (digits > 2)
                return {};
            month = value;
            break;
        default:
            // Two digits would leave the century to a guess.
            if (digits != 4)
                return {};
            year = value;
            break;
        }
    }
    return QDate(year, month, day);
}

// ---------------------------------------------------------- TTSRDatePicker

namespace {

// A key that types a character.
bool TypesCharacter(const QKeyEvent *AEvent)
{
    const QString text = AEvent->text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(AEvent->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

// A key that edits the text of a plain text field: a character, a cursor
// move, a deletion, or a clipboard or undo command.
bool EditsText(const QKeyEvent *AEvent)
{
    if (TypesCharacter(AEvent))
        return true;
    switch (AEvent->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        break;
    }
    for (const QKeySequence::StandardKey key : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                                QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo})
        if (AEvent->matches(key))
            return true;
    return false;
}

// A key that only changes what the next key types: a modifier (Shift,
// Control, Alt, AltGr, Meta, Super, Hyper), a lock, a dead key or the compose
// key. A real keyboard sends it as a key event of its own, with no text,
// before the character it changes. A key Qt has no name for that types
// nothing (a modifier of a keyboard map that Qt does not name) counts too.
bool ChangesModifiersOnly(const QKeyEvent *AEvent)
{
    const int key = AEvent->key();
    if (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay)
        return true;
    if ((key == 0 || key == Qt::Key_unknown) && AEvent->text().isEmpty())
        return true;
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Multi_key:
        return true;
    default:
        return false;
    }
}

bool IsMouseEvent(const QEvent *AEvent)
{
    switch (AEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

} // namespace

TTSRDatePicker::TTSRDatePicker(QWidget *AParent)
    : QDateEdit(AParent)
{
    lineEdit()->installEventFilter(this);
    // A date taken from the calendar ends any typing.
    connect(this, &QDateEdit::dateChanged, this, [this] { FTyping = false; });
}

QValidator::State TTSRDatePicker::validate(QString &AInput, int &APos) const
{
    // A date typed whole is read once it is complete.
    if (FTyping)
        return QValidator::Intermediate;
    return QDateEdit::validate(AInput, APos);
}

void TTSRDatePicker::stepBy(int ASteps)
{
    DropTyping();
    QDateEdit::stepBy(ASteps);
}

bool TTSRDatePicker::Typing() const
{
    return FTyping && lineEdit()->text() != textFromDateTime(dateTime());
}

QDate TTSRDatePicker::TypedDate() const
{
    const QDate date = ReadTypedDate(lineEdit()->text(), locale(), displayFormat());
    return date.isValid() && date >= minimumDate() && date <= maximumDate() ? date : QDate();
}

void TTSRDatePicker::ShowDate(const QDate &ADate)
{
    const QSignalBlocker blocker(lineEdit());
    lineEdit()->setText(textFromDateTime(QDateTime(ADate, time())));
}

void TTSRDatePicker::CommitTyping()
{
    if (!FTyping)
        return;
    const QDate typed = Typing() ? TypedDate() : QDate();
    DropTyping();
    if (typed.isValid())
        setDate(typed);
}

void TTSRDatePicker::DropTyping()
{
    if (!FTyping)
        return;
    FTyping = false;
    ShowDate(date());
}

void TTSRDatePicker::keyPressEvent(QKeyEvent *AEvent)
{
    if (FTyping && !Typing())
        FTyping = false;
    // A modifier on its way to the next character leaves the typing as it is;
    // nothing in the field takes it.
    if (FTyping && ChangesModifiersOnly(AEvent)) {
        AEvent->ignore();
        return;
    }
    // A key typed over the whole text starts a date of its own.
    if (!FTyping && TypesCharacter(AEvent) && lineEdit()->selectedText() == lineEdit()->text())
        FTyping = true;
    if (!FTyping) {
        QDateEdit::keyPressEvent(AEvent);
        return;
    }
    switch (AEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The date edit takes the date in its own form, as after a date typed
        // section by section: the one change is announced once.
        const QDate typed = TypedDate();
        FTyping = false;
        ShowDate(typed.isValid() ? typed : date());
        QDateEdit::keyPressEvent(AEvent);
        return;
    }
    case Qt::Key_Escape:
        DropTyping();
        AEvent->accept();
        return;
    default:
        break;
    }
    if (EditsText(AEvent)) {
        // Past the date edit's moves between sections: the field's text is
        // edited as it is, and nothing is read until it is complete.
        const QSignalBlocker blocker(lineEdit());
        QCoreApplication::sendEvent(lineEdit(), AEvent);
        return;
    }
    DropTyping();
    QDateEdit::keyPressEvent(AEvent);
}

bool TTSRDatePicker::event(QEvent *AEvent)
{
    // Tab and Shift+Tab go on to the next or previous field, as in every
    // other field of the filter bar, with what was typed taken on the way;
    // the date edit would step through its own sections first, so that a
    // person tabbing through the bar stayed caught in the date. The sections
    // are still reached with the arrow keys.
    if (AEvent->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(AEvent);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            CommitTyping();
            QWidget::focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            AEvent->accept();
            return true;
        }
    }
    // A letter an input method composes (of a dead key and the key after it)
    // is typed into the typed text like any other; the date edit hands it to
    // its field directly, past the field's event filters.
    if (FTyping && AEvent->type() == QEvent::InputMethod) {
        const QSignalBlocker blocker(lineEdit());
        return static_cast<QObject *>(lineEdit())->event(AEvent);
    }
    return QDateEdit::event(AEvent);
}

void TTSRDatePicker::mousePressEvent(QMouseEvent *AEvent)
{
    // The arrows and the calendar start from the date as it was.
    DropTyping();
    QDateEdit::mousePressEvent(AEvent);
}

void TTSRDatePicker::focusOutEvent(QFocusEvent *AEvent)
{
    CommitTyping();
    QDateEdit::focusOutEvent(AEvent);
}

bool TTSRDatePicker::focusNextPrevChild(bool ANext)
{
    CommitTyping();
    return QDateEdit::focusNextPrevChild(ANext);
}

bool TTSRDatePicker::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // A click into a typed text moves the cursor, as in a plain text field.
    if (AWatched == lineEdit() && FTyping && IsMouseEvent(AEvent)) {
        const QSignalBlocker blocker(lineEdit());
        static_cast<QObject *>(lineEdit())->event(AEvent);
        return true;
    }
    return QDateEdit::eventFilter(AWatched, AEvent);
}

QColor BackdropColor(const QWidget *AWidget)
{
    for (const QWidget *w = AWidget; w; w = w->parentWidget()) {
        const QColor color = w->palette().color(w->backgroundRole());
        if ((w->isWindow() || w->autoFillBackground()) && color.alpha() == 255)
            return color;
    }
    return QApplication::palette().color(QPalette::Window);
}

QRgb ReadableTextColor(const QWidget *AWidget, QRgb AColor)
{
    return ReadableColor(AColor, BackdropColor(AWidget).rgb(), 4.5);
}

// ------------------------------------------------------------ TTSRBusyCover

namespace {

// How much of the view's own colour lies over it: enough that its figures
// plainly read as set aside, not so much that they vanish.
constexpr int kCoverAlpha = 165;

} // namespace

TTSRBusyCover::TTSRBusyCover(QWidget *AParent, int ADelayMs)
    : QWidget(AParent)
    , FBusyBar(new QProgressBar(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    FBusyBar->setObjectName(QStringLiteral("prgBusyCover"));
    FBusyBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    FBusyBar->setRange(0, 0);
    FBusyBar->setTextVisible(false);
    FBusyBar->setFixedSize(180, 14);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FBusyBar, 0, Qt::AlignCenter);
    FDelay.setSingleShot(true);
    FDelay.setInterval(ADelayMs);
    connect(&FDelay, &QTimer::timeout, this, &TTSRBusyCover::Cover);
    FEnd.setSingleShot(true);
    FEnd.setInterval(0);
    connect(&FEnd, &QTimer::timeout, this, &TTSRBusyCover::Cancel);
}

void TTSRBusyCover::Start(QWidget *AView)
{
    FEnd.stop();
    if (!isHidden()) {
        Follow(AView);
        return;
    }
    FView = AView;
    if (!FDelay.isActive())
        FDelay.start();
}

void TTSRBusyCover::Stop()
{
    if (!isHidden() || FDelay.isActive())
        FEnd.start();
}

void TTSRBusyCover::Cancel()
{
    FDelay.stop();
    FEnd.stop();
    hide();
}

void TTSRBusyCover::Cover()
{
    if (!FView)
        return;
    Follow(FView);
    show();
}

void TTSRBusyCover::Follow(QWidget *AView)
{
    if (FView && FView != AView)
        FView->removeEventFilter(this);
    FView = AView;
    if (!AView)
        return;
    const bool shown = !isHidden();
    if (parentWidget() != AView) {
        setParent(AView);
        setVisible(shown);
    }
    AView->installEventFilter(this);
    setGeometry(AView->rect());
    raise();
}

bool TTSRBusyCover::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == FView && AEvent->type() == QEvent::Resize)
        setGeometry(FView->rect());
    return false;
}

void TTSRBusyCover::paintEvent(QPaintEvent *)
{
    QColor veil = palette().color(QPalette::Window);
    veil.setAlpha(kCoverAlpha);
    QPainter painter(this);
    painter.fillRect(rect(), veil);
}
