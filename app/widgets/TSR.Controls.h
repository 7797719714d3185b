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

// The date |AText| names, written in the order of day, month and year of
// |AFormat| (a date format of |ALocale|): numbers between any separators, the
// month also by the locale's name for it, the year in four digits; the
// locale's own words of its date formats (the "年" of "2019年3月30日") may
// stand between them. An invalid date when the text names none.
QDate ReadTypedDate(const QString &AText, const QLocale &ALocale, const QString &AFormat);

// A date picker of the filter bar. Its field is edited section by section,
// as every date edit is; once its whole text is selected it also takes a
// whole date typed over it, as a plain text field would, and reads it
// (ReadTypedDate) when Return is pressed or the field is left. A text that
// names no date gives the previous date back. Escape, an arrow step or the
// calendar drop what was typed. Tab and Shift+Tab leave the field for the
// next or previous one, not for its next or previous section.
class TTSRDatePicker : public QDateEdit
{
    Q_OBJECT
public:
    explicit TTSRDatePicker(QWidget *AParent = nullptr);

    QValidator::State validate(QString &AInput, int &APos) const override;
    void stepBy(int ASteps) override;

protected:
    bool event(QEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void focusOutEvent(QFocusEvent *AEvent) override;
    bool focusNextPrevChild(bool ANext) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    // A typed text, not yet read, stands in the field.
    bool Typing() const;
    // The date that the typed text names, or an invalid date.
    QDate TypedDate() const;
    // Puts |ADate| into the field in the field's own form, unnoticed by the
    // date edit's own parsing of every change.
    void ShowDate(const QDate &ADate);
    // Ends the typing, with the typed date taken when it names one.
    void CommitTyping();
    void DropTyping();

    bool FTyping = false;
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
