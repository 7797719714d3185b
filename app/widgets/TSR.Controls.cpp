#include "TSR.Controls.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QInputMethodEvent>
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

#include "PlatformServices.h"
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

namespace {

// The numbers and the month name of a typed text, in their order.
struct TTypedTokens
{
    QList<std::pair<int, int>> Numbers; // value, digits
    int NamedMonth = 0;
};

// Splits |AText| into runs of digits and of letters; everything else
// separates them. False when a word is neither a month of |ALocale| nor one
// of |AWords|, when a second month name comes, or when a number runs past
// four digits.
bool SplitTyped(const QString &AText, const QLocale &ALocale, const QStringList &AWords, TTypedTokens &ATokens)
{
    for (qsizetype i = 0; i < AText.size();) {
        const QChar c = AText.at(i);
        if (c.isDigit()) {
            const qsizetype start = i;
            while (i < AText.size() && AText.at(i).isDigit())
                ++i;
            const int digits = static_cast<int>(i - start);
            if (digits > 4)
                return false;
            int value = 0;
            for (qsizetype k = start; k < i; ++k)
                value = value * 10 + AText.at(k).digitValue();
            ATokens.Numbers.append({value, digits});
        } else if (c.isLetter()) {
            QString word;
            for (; i < AText.size() && (AText.at(i).isLetter() || AText.at(i).isMark()); ++i)
                word += AText.at(i);
            const int month = MonthOfName(word, ALocale);
            if (month > 0 && ATokens.NamedMonth == 0)
                ATokens.NamedMonth = month;
            else if (!AWords.contains(word, Qt::CaseInsensitive))
                return false;
        } else {
            ++i;
        }
    }
    return true;
}

// A day or a month is written in one or two digits.
int DayOrMonth(const std::pair<int, int> &ANumber)
{
    return ANumber.second <= 2 ? ANumber.first : 0;
}

} // namespace

int TypedYear(int AValue, int ADigits, int AThisYear)
{
    if (ADigits == 4)
        return AValue;
    if (ADigits != 2)
        return 0;
    // The hundred years from 80 before this year to 19 after it: a catalog's
    // photos lie mostly behind us.
    const int first = AThisYear - 80;
    return first + ((AValue - first) % 100 + 100) % 100;
}

QDate ReadTypedDate(const QString &AText, const QLocale &ALocale, const QString &AFormat, int AThisYear)
{
    const QString text = AText.trimmed();
    if (text.isEmpty())
        return {};
    TDateFormatParts format;
    AddFormatParts(AFormat, format);
    if (format.Order.size() != 3)
        return {};
    TDateFormatParts others;
    AddFormatParts(ALocale.dateFormat(QLocale::LongFormat), others);
    AddFormatParts(ALocale.dateFormat(QLocale::ShortFormat), others);
    TTypedTokens tokens;
    if (!SplitTyped(text, ALocale, others.Words, tokens))
        return {};

    // The numbers fill the fields in the locale's order; a month given by
    // its name leaves its field out.
    QString order = format.Order;
    if (tokens.NamedMonth > 0)
        order.remove(QLatin1Char('M'));
    if (tokens.Numbers.size() != order.size())
        return {};
    int day = 0;
    int month = tokens.NamedMonth;
    int year = 0;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const auto number = tokens.Numbers.at(i);
        switch (order.at(i).toLatin1()) {
        case 'd':
            day = DayOrMonth(number);
            break;
        case 'M':
            month = DayOrMonth(number);
            break;
        default:
            year = TypedYear(number.first, number.second, AThisYear);
            break;
        }
    }
    // QDate takes no day 0 nor 31 April, 29 February only in a leap year.
    return day > 0 && month > 0 && year > 0 ? QDate(year, month, day) : QDate();
}

QDate ReadTypedPart(const QString &AText, const QLocale &ALocale, const QDate &ADate, QDateTimeEdit::Section ASection,
                    int AThisYear)
{
    TTypedTokens tokens;
    if (!ADate.isValid() || !SplitTyped(AText, ALocale, {}, tokens))
        return {};
    int day = ADate.day();
    int month = ADate.month();
    int year = ADate.year();
    if (tokens.NamedMonth > 0 && tokens.Numbers.isEmpty()) {
        month = tokens.NamedMonth;
    } else if (tokens.NamedMonth == 0 && tokens.Numbers.size() == 1) {
        const auto number = tokens.Numbers.first();
        switch (ASection) {
        case QDateTimeEdit::DaySection:
            day = DayOrMonth(number);
            break;
        case QDateTimeEdit::MonthSection:
            month = DayOrMonth(number);
            break;
        case QDateTimeEdit::YearSection:
            year = TypedYear(number.first, number.second, AThisYear);
            break;
        default:
            return {};
        }
    } else {
        return {};
    }
    return day > 0 && month > 0 && year > 0 ? QDate(year, month, day) : QDate();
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

// How a key starts a typed text in a date field whose text shows its date.
enum class TTypingStart { None, ReplaceAll, AsItStands };

TTypingStart TypingStartOf(const QKeyEvent *AEvent)
{
    // A character or a paste stands for a whole new date: over one part of
    // the text it would leave the others around it.
    if (TypesCharacter(AEvent) || AEvent->matches(QKeySequence::Paste))
        return TTypingStart::ReplaceAll;
    // Past the date edit's own editing, which reads each change as it goes.
    if (AEvent->key() == Qt::Key_Backspace || AEvent->key() == Qt::Key_Delete ||
        AEvent->matches(QKeySequence::Cut) || AEvent->matches(QKeySequence::Undo) ||
        AEvent->matches(QKeySequence::Redo))
        return TTypingStart::AsItStands;
    return TTypingStart::None;
}

// The red of the sign that a text was not taken, in the shade that stands out
// as a control's edge does (3:1) both from the field it frames and from the
// window around it.
QColor NotADateColor(const QPalette &APalette)
{
    TAlphaColor red = 0xFFD62828u;
    // Twice over: a shade moved for the second colour may fall short on the
    // first when the two lie on different sides of it.
    for (int pass = 0; pass < 2; ++pass)
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
            red = ReadableColor(red, APalette.color(role).rgb(), 3.0);
    return QColor::fromRgb(red);
}

// A date format in words a person reads: "dd.MM.yyyy" gives "day.month.year".
QString FormInWords(const QString &AFormat)
{
    QString words;
    bool quoted = false;
    QChar last;
    for (const QChar c : AFormat) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            last = QChar();
            continue;
        }
        const bool field = !quoted && (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y'));
        if (field && c != last)
            words += c == QLatin1Char('d') ? QStringLiteral("day")
                     : c == QLatin1Char('M') ? QStringLiteral("month")
                                             : QStringLiteral("year");
        else if (!field)
            words += c;
        last = field ? c : QChar();
    }
    return words;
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
    // A date taken from the calendar ends any typing, and any date taken
    // ends the sign of a text that was none.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        FTyping = false;
        SetNotADate(false);
    });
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

void TTSRDatePicker::StartTyping(bool AReplaceAll)
{
    // The date edit keeps its current section where the cursor stands.
    FTypedSection = currentSection();
    FTyping = true;
    if (AReplaceAll) {
        const QSignalBlocker blocker(lineEdit());
        lineEdit()->selectAll();
    }
}

QDate TTSRDatePicker::TypedDate() const
{
    const QString text = lineEdit()->text();
    const int thisYear = TPlatform::SystemClock().Now().date().year();
    QDate typed = ReadTypedDate(text, locale(), displayFormat(), thisYear);
    if (!typed.isValid())
        typed = ReadTypedPart(text, locale(), date(), FTypedSection, thisYear);
    return typed.isValid() && typed >= minimumDate() && typed <= maximumDate() ? typed : QDate();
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
    const QDate typed = TypedDate();
    FTyping = false;
    ShowDate(typed.isValid() ? typed : date());
    SetNotADate(!typed.isValid());
    if (typed.isValid() && typed != date())
        setDate(typed);
}

void TTSRDatePicker::DropTyping()
{
    if (!FTyping)
        return;
    FTyping = false;
    ShowDate(date());
}

void TTSRDatePicker::SetNotADate(bool ANotADate)
{
    if (ANotADate == FNotADate)
        return;
    FNotADate = ANotADate;
    const QString format = displayFormat();
    setToolTip(ANotADate ? QStringLiteral("The text typed is not a date, so the field kept %1.\n"
                                          "Type a date as %2, for example %3.")
                               .arg(text(), FormInWords(format), locale().toString(QDate(2020, 1, 20), format))
                         : QString());
    update();
}

void TTSRDatePicker::keyPressEvent(QKeyEvent *AEvent)
{
    // A modifier on its way to the next character leaves the typing as it is;
    // nothing in the field takes it.
    if (FTyping && ChangesModifiersOnly(AEvent)) {
        AEvent->ignore();
        return;
    }
    if (!FTyping) {
        const TTypingStart start = TypingStartOf(AEvent);
        if (start != TTypingStart::None)
            StartTyping(start == TTypingStart::ReplaceAll);
    }
    switch (AEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        CommitTyping();
        // The date edit ends the editing as after every Return, and would
        // announce its date again even when it did not change: only a change
        // is announced.
        const QDate before = date();
        {
            const QSignalBlocker blocker(this);
            QDateEdit::keyPressEvent(AEvent);
        }
        if (date() != before)
            emit dateChanged(date());
        emit editingFinished();
        return;
    }
    case Qt::Key_Escape:
        if (FTyping) {
            DropTyping();
            AEvent->accept();
            return;
        }
        break;
    default:
        if (FTyping && EditsText(AEvent)) {
            // Past the date edit's moves between sections: the field's text
            // is edited as it is, and nothing is read until it is complete.
            const QSignalBlocker blocker(lineEdit());
            QCoreApplication::sendEvent(lineEdit(), AEvent);
            return;
        }
        DropTyping();
        break;
    }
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
    // is typed like any other; the date edit hands it to its field directly,
    // past the field's event filters.
    if (AEvent->type() == QEvent::InputMethod) {
        if (!FTyping && !static_cast<QInputMethodEvent *>(AEvent)->commitString().isEmpty())
            StartTyping(true);
        if (FTyping) {
            const QSignalBlocker blocker(lineEdit());
            return static_cast<QObject *>(lineEdit())->event(AEvent);
        }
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

void TTSRDatePicker::paintEvent(QPaintEvent *AEvent)
{
    QDateEdit::paintEvent(AEvent);
    if (!FNotADate)
        return;
    // The sign that the text typed was not taken: a frame around the field.
    QPainter painter(this);
    QPen pen(NotADateColor(palette()), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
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
