/*
 * Builds the about dialog in code: an icon turned by a rotation animation while the dialog is
 * shown, four labels filled from App, and one OK button. Button clicks and clicks on the website
 * label both pass through TTSRGuard::Run. The label's clicks arrive through this dialog's event
 * filter, since a QLabel emits no click signal. Execute builds the dialog on the stack and runs it
 * modally.
 */
#include "TSR.AboutForm.h"

#include "PlatformServices.h"
#include "TSR.Animations.h"
#include "TSR.App.h"
#include "TSR.Controls.h"
#include "TSR.FormBuilders.h"
#include "TSR.Guard.h"
#include "TSR.MainForm.h"
#include "ZEB.Files.h"

#include <QApplication>
#include <QColor>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// The home page link's colour: deep sky blue.
constexpr QRgb kLinkColor = 0xFF00BFFF;

// Only the point size of the label's inherited font is replaced.
QLabel *TextLabel(QWidget *AParent, const QString &AName, int APointSize)
{
    QLabel *label = TTSRFormBuilder::Label(AParent, AName);
    QFont font = label->font();
    font.setPointSize(APointSize);
    label->setFont(font);
    return label;
}

// The program icon; until the program has one, the catalog image of the
// welcome screen.
QImage AppIconImage(int ASize)
{
    // Tries the application window icon first, then the main form's catalog image. It gives an
    // empty image when neither exists, as before the main form is built.
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon.pixmap(ASize * 2, ASize * 2).toImage();
    if (frmTSRMain && frmTSRMain->imgLRicon)
        return frmTSRMain->imgLRicon->Image();
    return QImage();
}

} // namespace

TfrmTSRAbout::TfrmTSRAbout(QWidget *AParent)
    : QDialog(AParent)
{
    setObjectName(QStringLiteral("frmTSRAbout"));

    imgAppIcon = TTSRFormBuilder::Make<TRotatingImage>(this, QStringLiteral("imgAppIcon"));
    imgAppIcon->setFixedSize(72, 72);
    imgAppIcon->SetImage(AppIconImage(72));
    aniAppIcon = new TRotationAnimation(imgAppIcon);
    aniAppIcon->setObjectName(QStringLiteral("aniAppIcon"));
    aniAppIcon->SetEasing(QEasingCurve::InOutExpo);

    lblAppName = TextLabel(this, QStringLiteral("lblAppName"), 22);
    lblAppVersion = TextLabel(this, QStringLiteral("lblAppVersion"), 18);
    lblAppDeveloper = TextLabel(this, QStringLiteral("lblAppDeveloper"), 16);
    lblAppWebsite = TextLabel(this, QStringLiteral("lblAppWebsite"), 16);
    // The link's deep sky blue, in the shade of it that reads on the theme's
    // window colour (on a light theme a deeper blue).
    lblAppWebsite->setStyleSheet(
        QStringLiteral("QLabel { color: %1; }").arg(QColor::fromRgb(ReadableTextColor(this, kLinkColor)).name()));
    lblAppWebsite->setCursor(Qt::PointingHandCursor);
    // Left-button releases on this label are caught in eventFilter and open the website.
    lblAppWebsite->installEventFilter(this);
    // The last argument is the tag UIButtonClick switches on; 1 closes with mrOk.
    btnOk = TTSRFormBuilder::Button(this, QStringLiteral("btnOk"), QStringLiteral("OK"), 1);
    btnOk->setDefault(true);
    btnOk->setMinimumWidth(80);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        TTSRGuard::Run(this, QStringLiteral("UIButtonClick"), [this] { UIButtonClick(btnOk); });
    });

    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(20, 20, 20, 10);
    auto *details = new QHBoxLayout;
    details->setSpacing(20);
    details->addWidget(imgAppIcon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    for (QLabel *label : {lblAppName, lblAppVersion, lblAppDeveloper, lblAppWebsite})
        texts->addWidget(label, 0, Qt::AlignLeft);
    details->addLayout(texts, 1);
    form->addLayout(details);
    form->addStretch(1);
    form->addWidget(btnOk, 0, Qt::AlignRight);

    ShowAppDetails();
    TTSRFormBuilder::FixedSizeDialog(this, 527, 208);
}

bool TfrmTSRAbout::Execute(QWidget *AParent)
{
    // A null parent falls back to the main window. The dialog lives on the stack and is destroyed
    // when exec returns.
    TfrmTSRAbout form(AParent ? AParent : frmTSRMain);
    return form.exec() == mrOk;
}

QString TfrmTSRAbout::DeveloperText()
{
    return QStringLiteral("Quendle");
}

void TfrmTSRAbout::ShowAppDetails()
{
    // Without App nothing is set, and the title and labels stay as built.
    if (!App)
        return;
    setWindowTitle(QStringLiteral("About ") + App->AppNameShort());
    lblAppName->setText(App->AppNameShort());
    lblAppVersion->setText(QStringLiteral("Version: ") + App->VersionDisplayString());
    lblAppDeveloper->setText(DeveloperText());
    lblAppWebsite->setText(App->AppWebsite());
}

void TfrmTSRAbout::UIButtonClick(QObject *ASender)
{
    // The button's tag picks the result: 1 closes with mrOk, 2 with mrCancel, and any other value
    // does nothing.
    switch (ASender->property("tag").toInt()) {
    case 1:
        done(mrOk);
        break;
    case 2:
        done(mrCancel);
        break;
    default:
        break;
    }
}

void TfrmTSRAbout::lblAppWebsiteClick()
{
    if (App)
        TzebFiles::Open(App->AppWebsite());
}

void TfrmTSRAbout::reject()
{
    UIButtonClick(btnOk);
}

void TfrmTSRAbout::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    aniAppIcon->Start();
}

void TfrmTSRAbout::hideEvent(QHideEvent *AEvent)
{
    // The animation stops before the base class hides the dialog, the reverse of the order in
    // showEvent.
    aniAppIcon->Stop();
    QDialog::hideEvent(AEvent);
}

bool TfrmTSRAbout::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == lblAppWebsite && AEvent->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton) {
        TTSRGuard::Run(this, QStringLiteral("lblAppWebsiteClick"), [this] { lblAppWebsiteClick(); });
        // Returning true consumes the release, so the label handles it no further.
        return true;
    }
    return QDialog::eventFilter(AWatched, AEvent);
}
