#pragma once

// Small controls of the main window that Qt has no exact match for.

#include <QComboBox>
#include <QRgb>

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
