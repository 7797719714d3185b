#pragma once

// Small controls of the main window that Qt has no exact match for.

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLocale>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <QTimer>
#include <QWidget>

class QProgressBar;

// A combo box of opaque colours, each shown as a swatch with its name.
class TTSRColorComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TTSRColorComboBox(QWidget *AParent = nullptr);

    // The chosen colour, always opaque.
    QRgb Color() const;
    // Selects |AColor| (made opaque), adding it to the list when it has no name.
    void SetColor(QRgb AColor);
};

// The locale's short date format with every year written in four digits
// ("M/d/yy" gives "M/d/yyyy", "dd.MM.yy" gives "dd.MM.yyyy").
QString FourDigitYearDateFormat(const QLocale &ALocale);

// Sets up a date picker of the filter bar: a calendar pop-up, the locale's
// date order with four-digit years, and a date change only once a date is
// committed (editing finished, a calendar pick, an arrow step), not for every
// key typed into it; its calendar's weekend days stay readable in every theme.
void SetupDatePicker(QDateEdit *APicker, const QLocale &ALocale);

// The year that |AValue|, typed in |ADigits| digits, names: four digits are
// the year itself; two are the year with those last two digits from 80
// years before |AThisYear| to 19 after it (in 2026, 47 is 1947 and 45 is
// 2045). 0 for any other count of digits.
int TypedYear(int AValue, int ADigits, int AThisYear);

// The date |AText| names, written in the order of day, month and year of
// |AFormat| (a date format of |ALocale|): numbers between any separators, a
// day or month in one or two digits, the month also by the locale's name for
// it, the year in four digits or two (TypedYear); the locale's own words of
// its date formats (the "年" of "2019年3月30日") may stand between them. An
// invalid date when the text names none (31 April, 29 February of a common
// year, a word that is no month).
QDate ReadTypedDate(const QString &AText, const QLocale &ALocale, const QString &AFormat, int AThisYear);

// |ADate| with one part typed over it: a month's name alone is the month; a
// number alone is the day, month or year of |ASection| (a year as TypedYear
// reads it). An invalid date when the text is not one part or the date it
// makes does not exist.
QDate ReadTypedPart(const QString &AText, const QLocale &ALocale, const QDate &ADate, QDateTimeEdit::Section ASection,
                    int AThisYear);

// A date picker of the filter bar. A character typed or pasted into it
// starts its text anew, as in a text field whose text is all selected,
// wherever the cursor stood and however the field got the focus; Backspace,
// Delete and Cut edit the text as it stands. Nothing is read until Return,
// Tab or leaving the field: a text that names a whole date (ReadTypedDate) is
// that date; one part alone (ReadTypedPart) changes that part of the date,
// the day, month or year where the cursor stood when the typing began. Any
// other text is no date: the field keeps its date and says so with a frame
// and a tooltip that name the form it expects, until a date is taken. The
// arrow keys step the part under the cursor; Escape, an arrow step or the
// calendar drop what was typed. The date changes, and dateChanged is
// emitted, only when a different date is taken: Return over an unchanged
// date announces nothing. Tab and Shift+Tab leave the field for the next or
// previous one, not for its next or previous part.
class TTSRDatePicker : public QDateEdit
{
    Q_OBJECT
public:
    explicit TTSRDatePicker(QWidget *AParent = nullptr);

    QValidator::State validate(QString &AInput, int &APos) const override;
    void stepBy(int ASteps) override;

    // The last text read was no date; its sign is shown.
    bool ShowsNotADate() const { return FNotADate; }

protected:
    bool event(QEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void focusOutEvent(QFocusEvent *AEvent) override;
    bool focusNextPrevChild(bool ANext) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void paintEvent(QPaintEvent *AEvent) override;

private:
    // Starts a typed text: the part under the cursor is remembered, and a
    // character or a paste will replace the whole text.
    void StartTyping(bool AReplaceAll);
    // The date that the typed text names, or an invalid date.
    QDate TypedDate() const;
    // Puts |ADate| into the field in the field's own form, unnoticed by the
    // date edit's own parsing of every change.
    void ShowDate(const QDate &ADate);
    // Ends the typing: a text that names a date makes it the date, any other
    // shows the sign that it was not taken.
    void CommitTyping();
    void DropTyping();
    void SetNotADate(bool ANotADate);

    bool FTyping = false;
    QDateTimeEdit::Section FTypedSection = QDateTimeEdit::NoSection;
    // The last text read named no date.
    bool FNotADate = false;
};

// The colour that shows behind |AWidget|: that of the nearest widget, itself
// or one below it, that paints a background of its own; in the end that of its
// window.
QColor BackdropColor(const QWidget *AWidget);

// A colour a design fixes for a text (the rank colours, a link), as |AWidget|
// draws it: the shade of its hue that reads (4.5:1) on what shows behind the
// widget in the current theme.
QRgb ReadableTextColor(const QWidget *AWidget, QRgb AColor);

// Says that what a view shows is being replaced: a work that has run longer
// than a moment dims the view and puts a busy bar over it, until the work
// ends. The view stays usable below it (clicks pass through).
class TTSRBusyCover : public QWidget
{
    Q_OBJECT
public:
    // Shows ADelayMs after Start; both timers are the cover's own, so they
    // end with the window that holds it.
    explicit TTSRBusyCover(QWidget *AParent, int ADelayMs = 300);

    // Work on |AView| has begun: the cover comes over it after the delay, or
    // moves over it at once when it is already shown.
    void Start(QWidget *AView);
    // The work has ended: the cover goes once the current event is handled,
    // so that work that hands over to the next (an open to its refresh) keeps
    // it in place.
    void Stop();
    // Ends everything at once: nothing shows and nothing is pending.
    void Cancel();

    // The view the cover is put over.
    QWidget *View() const { return FView; }
    // A delay or an end is still to come.
    bool Pending() const { return FDelay.isActive() || FEnd.isActive(); }
    QProgressBar *BusyBar() const { return FBusyBar; }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void paintEvent(QPaintEvent *AEvent) override;

private:
    void Cover();
    void Follow(QWidget *AView);

    QPointer<QWidget> FView;
    QProgressBar *FBusyBar;
    QTimer FDelay;
    QTimer FEnd;
};
