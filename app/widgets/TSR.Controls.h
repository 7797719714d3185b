#pragma once

// Small controls of the main window that Qt has no exact match for.

#include <QComboBox>
#include <QLocale>
#include <QRgb>
#include <QString>

class QDateEdit;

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
