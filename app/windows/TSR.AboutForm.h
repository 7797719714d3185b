#pragma once

// The about window: the program's name and version, the developer and the
// product's web address, beside the program icon rocking gently.

#include <QDialog>

class QLabel;
class QPushButton;
class TRotatingImage;
class TRotationAnimation;

class TfrmTSRAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTSRAbout(QWidget *AParent = nullptr);

    // Shows the window modally over AParent (the main window when none is
    // given); True when it was closed with OK.
    static bool Execute(QWidget *AParent = nullptr);

    // The developer credit line.
    static QString DeveloperText();

    TRotatingImage *imgAppIcon = nullptr;
    TRotationAnimation *aniAppIcon = nullptr;
    QLabel *lblAppName = nullptr;
    QLabel *lblAppVersion = nullptr;
    QLabel *lblAppDeveloper = nullptr;
    QLabel *lblAppWebsite = nullptr;
    QPushButton *btnOk = nullptr;

    void ShowAppDetails();
    void UIButtonClick(QObject *ASender);
    void lblAppWebsiteClick();

public slots:
    // Escape presses "OK", the window's one button.
    void reject() override;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
};
