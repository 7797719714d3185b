#pragma once

// The preferences window: nine settings of the welcome screen, the catalog
// details, the animations, the title bar and the update check. The settings
// change only when the window is closed with OK.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TfrmTSRPreferences : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTSRPreferences(QWidget *AParent = nullptr);

    // Shows the window modally over AParent (the main window when none is
    // given); True when it was closed with OK.
    static bool Execute(QWidget *AParent = nullptr);

    QLabel *Label1 = nullptr;
    QCheckBox *chkShowDropTarget = nullptr;
    QCheckBox *chkShowTSRRecent = nullptr;
    QCheckBox *chkShowLRRecent = nullptr;
    QLabel *lblCatalogDetails = nullptr;
    QCheckBox *chkRememberUsageItems = nullptr;
    QCheckBox *chkRememberUsageOrder = nullptr;
    QCheckBox *chkRememberFilterSettings = nullptr;
    QLabel *lblMisc = nullptr;
    QCheckBox *chkShowAnimations = nullptr;
    QLabel *lblAppCaption = nullptr;
    QComboBox *cboAppCaption = nullptr;
    QLabel *lblUpdateCheck = nullptr;
    QComboBox *cboUpdateCheck = nullptr;
    QLabel *lblAppFolders = nullptr;
    QPushButton *btnShowTSRSettingsFolder = nullptr;
    QPushButton *btnReset = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    void PrepareUI();
    void LoadPreferences();
    void SavePreferences();
    // The one click handler of the four buttons, told apart by their tag.
    void UIButtonClick(QObject *ASender);

public slots:
    // Escape and the close box press "Cancel".
    void reject() override;
};
