#pragma once

// The window styles of the colour themes: each is a palette and a style sheet,
// applied to the whole application so that dialogs follow the theme.

#include <QPalette>
#include <QString>

class TTSRStyleBook
{
public:
    TTSRStyleBook(const QString &AName, const QPalette &APalette, const QString &AStyleSheet);

    QString Name() const { return FName; }
    const QPalette &Palette() const { return FPalette; }
    const QString &StyleSheet() const { return FStyleSheet; }

    // Makes this the style of the whole application.
    void Apply() const;

    static const TTSRStyleBook &None();
    static const TTSRStyleBook &Blue();
    static const TTSRStyleBook &Dark();
    static const TTSRStyleBook &PuertoRico();
    static const TTSRStyleBook &Gray();

private:
    QString FName;
    QPalette FPalette;
    QString FStyleSheet;
};
