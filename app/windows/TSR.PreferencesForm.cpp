/*
 * Builds the preferences dialog in code, loads its check boxes and combo boxes from App's
 * settings, and writes them back only when OK is pressed. Every button is tagged and routed
 * through TTSRGuard::Run to UIButtonClick, which switches on the tag: 1 saves and closes with
 * mrOk, 2 closes with mrCancel, 3 opens the data folder, and 4 resets the controls. The
 * constructor lays out the controls, then PrepareUI puts in the app name and swaps OK and Cancel,
 * then LoadPreferences sets the values before the size is fixed.
 */
#include "TSR.PreferencesForm.h"

#include "PlatformServices.h"
#include "TSR.App.h"
#include "TSR.FormBuilders.h"
#include "TSR.Guard.h"
#include "TSR.MainForm.h"
#include "TSR.Settings.h"
#include "ZEB.Files.h"
#include "ZEB.UIUtils.h"
#include "ZEB.UIWidgets.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Headings stand apart from the check boxes by their bold face.
QLabel *Heading(QWidget *AParent, const QString &AName, const QString &AText)
{
    QLabel *label = TTSRFormBuilder::Label(AParent, AName, AText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

TfrmTSRPreferences::TfrmTSRPreferences(QWidget *AParent)
    : QDialog(AParent)
{
    using B = TTSRFormBuilder;
    setObjectName(QStringLiteral("frmTSRPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));

    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(10, 10, 10, 10);
    form->setSpacing(4);

    Label1 = Heading(this, QStringLiteral("Label1"), QStringLiteral("Welcome Screen"));
    chkShowDropTarget = B::Check(this, QStringLiteral("chkShowDropTarget"), QStringLiteral("Show Catalog Drop Zone"), false);
    // {AppNameShort} is a placeholder that PrepareUI replaces through App->TranslateAppDetails;
    // without App it stays as written.
    chkShowTSRRecent = B::Check(this, QStringLiteral("chkShowTSRRecent"),
                                QStringLiteral("Show {AppNameShort} Recent Catalogs"), false);
    chkShowLRRecent = B::Check(this, QStringLiteral("chkShowLRRecent"), QStringLiteral("Show Lightroom Recent Catalogs"),
                               false);
    lblCatalogDetails = Heading(this, QStringLiteral("lblCatalogDetails"), QStringLiteral("Catalog Details"));
    chkRememberUsageItems =
        B::Check(this, QStringLiteral("chkRememberUsageItems"),
                 QStringLiteral("Remember Display Items Count Selection (All, Top 3, Top 5, etc.)"), false);
    chkRememberUsageOrder =
        B::Check(this, QStringLiteral("chkRememberUsageOrder"),
                 QStringLiteral("Remember Display Items Order Selection (By Order or By Usage)"), false);
    chkRememberFilterSettings = B::Check(this, QStringLiteral("chkRememberFilterSettings"),
                                         QStringLiteral("Remember Time Span Filter Settings"), false);
    lblMisc = Heading(this, QStringLiteral("lblMisc"), QStringLiteral("Miscellaneous"));
    chkShowAnimations = B::Check(this, QStringLiteral("chkShowAnimations"), QStringLiteral("Show Interface Animations"),
                                 false);
    lblAppCaption = B::Label(this, QStringLiteral("lblAppCaption"), QStringLiteral("Application Title Bar:"));
    // The item order must match TTSRCaptionKind, since LoadPreferences and SavePreferences convert
    // between the enum and the item index with a plain cast.
    cboAppCaption = B::Combo(this, QStringLiteral("cboAppCaption"),
                             {QStringLiteral("Show only app name"), QStringLiteral("Show app name + catalog file name"),
                              QStringLiteral("Show app name + catalog path and file name")},
                             0);
    lblUpdateCheck = B::Label(this, QStringLiteral("lblUpdateCheck"), QStringLiteral("Check for program updates:"));
    // Likewise the five items must follow the order of TzebUpdateCheckPeriod, because the index is
    // cast straight to that enum.
    cboUpdateCheck = B::Combo(this, QStringLiteral("cboUpdateCheck"),
                              {QStringLiteral("Never"), QStringLiteral("Every App Start"), QStringLiteral("Daily"),
                               QStringLiteral("Weekly"), QStringLiteral("Monthly")},
                              0);
    lblAppFolders = Heading(this, QStringLiteral("lblAppFolders"), QStringLiteral("Folders"));
    btnShowTSRSettingsFolder = B::Button(this, QStringLiteral("btnShowTSRSettingsFolder"),
                                         QStringLiteral("Open {AppNameShort} Settings Folder"), 3);
    // Tags 3 and 4 pick the folder and reset branches of UIButtonClick.
    btnReset = B::Button(this, QStringLiteral("btnReset"), QStringLiteral("Reset All Preferences"), 4);
    btnOk = B::Button(this, QStringLiteral("btnOk"), QStringLiteral("OK"), 1);
    btnCancel = B::Button(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), 2);

    for (QWidget *control : std::initializer_list<QWidget *>{
             Label1, chkShowDropTarget, chkShowTSRRecent, chkShowLRRecent, lblCatalogDetails, chkRememberUsageItems,
             chkRememberUsageOrder, chkRememberFilterSettings, lblMisc, chkShowAnimations}) {
        // A little air above each heading but the first.
        if (control == lblCatalogDetails || control == lblMisc)
            form->addSpacing(6);
        form->addWidget(control);
    }
    // Label and combo box side by side, the combo boxes in one column.
    auto *combos = new QGridLayout;
    // Column 2 holds nothing but takes all spare width, so the labels and combo boxes keep their
    // natural widths at the left.
    combos->setColumnStretch(2, 1);
    combos->addWidget(lblAppCaption, 0, 0);
    combos->addWidget(cboAppCaption, 0, 1);
    combos->addWidget(lblUpdateCheck, 1, 0);
    combos->addWidget(cboUpdateCheck, 1, 1);
    form->addLayout(combos);
    form->addSpacing(6);
    form->addWidget(lblAppFolders);
    form->addWidget(btnShowTSRSettingsFolder, 0, Qt::AlignLeft);
    // The stretch pushes the button row to the bottom of the fixed-height dialog.
    form->addStretch(1);
    form->addSpacing(10);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnReset);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    form->addLayout(buttons);

    for (QPushButton *button : {btnShowTSRSettingsFolder, btnReset, btnOk, btnCancel}) {
        // Focus moving onto a button does not make it the default; Enter goes to btnOk, which is
        // made default below.
        button->setAutoDefault(false);
        button->setMinimumWidth(80);
        connect(button, &QPushButton::clicked, this, [this, button] {
            // The guard runs the handler under the name UIButtonClick, passing the clicked button
            // as the sender whose tag is read.
            TTSRGuard::Run(this, QStringLiteral("UIButtonClick"), [&] { UIButtonClick(button); });
        });
    }
    btnOk->setDefault(true);

    PrepareUI();
    // LoadPreferences sets every control without a null check, so it runs only after all of them
    // are built.
    LoadPreferences();
    B::FixedSizeDialog(this, 527, 405);
}

bool TfrmTSRPreferences::Execute(QWidget *AParent)
{
    // A null parent falls back to the main window. The result is True only when OK, which saves,
    // closed the dialog.
    TfrmTSRPreferences form(AParent ? AParent : frmTSRMain);
    return form.exec() == mrOk;
}

void TfrmTSRPreferences::PrepareUI()
{
    if (App) {
        chkShowTSRRecent->setText(App->TranslateAppDetails(chkShowTSRRecent->text()));
        btnShowTSRSettingsFolder->setText(App->TranslateAppDetails(btnShowTSRSettingsFolder->text()));
    }
    // OK takes the outer place at the right.
    SwapButtonPositions(btnOk, btnCancel);
}

void TfrmTSRPreferences::LoadPreferences()
{
    // Without App or its settings, the controls keep the unchecked, first-item values given in the
    // constructor.
    if (!App || !App->Settings())
        return;
    const TTSRSettings &s = *App->Settings();
    chkShowDropTarget->setChecked(s.ShowDropTarget());
    chkShowTSRRecent->setChecked(s.ShowTessaroRecent());
    chkShowLRRecent->setChecked(s.ShowLightroomRecent());
    chkRememberUsageItems->setChecked(s.RememberUsageItems());
    chkRememberUsageOrder->setChecked(s.RememberUsageOrder());
    chkRememberFilterSettings->setChecked(s.RememberFilterSettings());
    chkShowAnimations->setChecked(s.ShowAnimations());
    SetComboboxValueFromSetting(cboAppCaption, static_cast<int>(s.CaptionKind()));
    SetComboboxValueFromSetting(cboUpdateCheck, static_cast<int>(s.UpdateCheckPeriod()));
}

void TfrmTSRPreferences::SavePreferences()
{
    // This is the same guard as in LoadPreferences: without settings, OK still closes with mrOk
    // but nothing is stored.
    if (!App || !App->Settings())
        return;
    TTSRSettings &s = *App->Settings();
    s.SetShowDropTarget(chkShowDropTarget->isChecked());
    s.SetShowTessaroRecent(chkShowTSRRecent->isChecked());
    s.SetShowLightroomRecent(chkShowLRRecent->isChecked());
    s.SetRememberUsageItems(chkRememberUsageItems->isChecked());
    s.SetRememberUsageOrder(chkRememberUsageOrder->isChecked());
    s.SetRememberFilterSettings(chkRememberFilterSettings->isChecked());
    s.SetShowAnimations(chkShowAnimations->isChecked());
    // The item index is cast back to the enum, so index 2 becomes the enum value 2.
    s.SetCaptionKind(static_cast<TTSRCaptionKind>(cboAppCaption->currentIndex()));
    s.SetUpdateCheckPeriod(static_cast<TzebUpdateCheckPeriod>(cboUpdateCheck->currentIndex()));
}

void TfrmTSRPreferences::UIButtonClick(QObject *ASender)
{
    switch (ASender->property("tag").toInt()) {
    case 1:
        // Settings are written before done, so they are in place by the time Execute reports mrOk.
        SavePreferences();
        done(mrOk);
        break;
    case 2:
        done(mrCancel);
        break;
    case 3:
        // Opens App's data folder, and the dialog stays open.
        if (App)
            TzebFiles::Open(App->DataFolderPath());
        break;
    case 4:
        // Only the controls change; the settings follow on OK.
        if (TZEBDialog::ShowMessageConfirmYesNo(QStringLiteral("Reset All Preferences to their defaults?")) == mrYes) {
            for (QCheckBox *check : {chkShowDropTarget, chkShowTSRRecent, chkShowLRRecent, chkRememberUsageItems,
                                     chkRememberUsageOrder, chkRememberFilterSettings, chkShowAnimations})
                check->setChecked(true);
            cboAppCaption->setCurrentIndex(static_cast<int>(TTSRCaptionKind::CaptionFilename));
        }
        break;
    default:
        break;
    }
}

void TfrmTSRPreferences::reject()
{
    // Escape and the window's close button take the Cancel branch, so nothing is saved.
    UIButtonClick(btnCancel);
}
