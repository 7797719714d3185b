/*
 * Puts the desktop services on Qt: opening URLs, key and mouse state, a PNG of the whole desktop,
 * the current time, message and file dialogs, and the screen list. RealKeyState registers itself
 * as an application-wide event filter when it is built and removes itself when destroyed, so it
 * only sees keys while that registration holds. The message dialog maps TMsgDlgBtn and TMsgDlgType
 * values to QMessageBox buttons and icons, then maps the pressed button back to a modal result.
 * Every dialog takes its parent from one local helper that falls back to the active window.
 */
#include "RealPlatform.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

bool RealDesktopOpener::OpenUrl(const QUrl &AUrl)
{
    // An invalid URL is refused here, so the desktop is never asked to open it.
    if (!AUrl.isValid())
        return false;
    return QDesktopServices::openUrl(AUrl);
}

RealKeyState::RealKeyState()
{
    // Without an application object no filter is installed, so FPressed stays empty and IsKeyDown
    // reports only modifier keys as down.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

RealKeyState::~RealKeyState()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

Qt::KeyboardModifiers RealKeyState::Modifiers() const
{
    return QGuiApplication::queryKeyboardModifiers();
}

bool RealKeyState::IsKeyDown(int AQtKey) const
{
    // Modifier keys come from the window system's live state, so they are right even if the press
    // went to another program; any other key is answered from FPressed, which only eventFilter
    // fills.
    const Qt::KeyboardModifiers mods = Modifiers();
    switch (AQtKey) {
    case Qt::Key_Shift:
        return mods.testFlag(Qt::ShiftModifier);
    case Qt::Key_Control:
        return mods.testFlag(Qt::ControlModifier);
    case Qt::Key_Alt:
        return mods.testFlag(Qt::AltModifier);
    case Qt::Key_Meta:
        return mods.testFlag(Qt::MetaModifier);
    default:
        return FPressed.contains(AQtKey);
    }
}

Qt::MouseButtons RealKeyState::MouseButtons() const
{
    return QGuiApplication::mouseButtons();
}

bool RealKeyState::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    switch (AEvent->type()) {
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(AEvent);
        // Auto-repeated presses insert the same key again, which the set ignores.
        FPressed.insert(ke->key());
        break;
    }
    case QEvent::KeyRelease: {
        auto *ke = static_cast<QKeyEvent *>(AEvent);
        // Auto-repeat sends a release before each repeated press; skipping those keeps a held key
        // in the set between repeats.
        if (!ke->isAutoRepeat())
            FPressed.remove(ke->key());
        break;
    }
    case QEvent::ApplicationDeactivate:
        // Releases that happen in another program never reach us.
        FPressed.clear();
        break;
    default:
        break;
    }
    // The event is always passed on: the filter only watches and never consumes.
    return QObject::eventFilter(AWatched, AEvent);
}

bool RealScreenCapture::CaptureDesktopPng(QByteArray &APng)
{
    // Platforms without a window server have no desktop to show: their grab
    // is a blank image of the screen's size, not a picture of anything.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return false;
    // The desktop rectangle is the union of every screen's geometry, e.g. screens at (0,0
    // 1920x1080) and (1920,0 1280x1024) give (0,0 3200x1080).
    QRect desktop;
    for (QScreen *s : screens)
        desktop = desktop.united(s->geometry());
    if (desktop.isEmpty())
        return false;
    QImage image(desktop.size(), QImage::Format_ARGB32);
    // Black fills the parts of the union that no screen covers, and the area of any screen whose
    // grab fails.
    image.fill(Qt::black);
    bool any = false;
    {
        QPainter painter(&image);
        for (QScreen *s : screens) {
            const QPixmap shot = s->grabWindow(0);
            if (shot.isNull())
                continue;
            any = true;
            // Each shot is shifted by the desktop's top-left, so a screen at x -1280 in a desktop
            // starting at -1280 lands at x 0 in the image.
            painter.drawPixmap(QRect(s->geometry().topLeft() - desktop.topLeft(), s->geometry().size()), shot);
        }
    }
    // If every grab failed the result would be plain black, so that counts as failure.
    if (!any)
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    // APng is written only on success and is left unchanged on any failure path.
    APng = bytes;
    return true;
}

QDateTime RealClock::Now() const
{
    return QDateTime::currentDateTime();
}

namespace {

QMessageBox::StandardButton ToStandardButton(TMsgDlgBtn AButton)
{
    switch (AButton) {
    case TMsgDlgBtn::mbYes:
        return QMessageBox::Yes;
    case TMsgDlgBtn::mbNo:
        return QMessageBox::No;
    case TMsgDlgBtn::mbOK:
        return QMessageBox::Ok;
    case TMsgDlgBtn::mbCancel:
        return QMessageBox::Cancel;
    case TMsgDlgBtn::mbAbort:
        return QMessageBox::Abort;
    case TMsgDlgBtn::mbRetry:
        return QMessageBox::Retry;
    case TMsgDlgBtn::mbIgnore:
        return QMessageBox::Ignore;
    }
    // Reached only for values outside the listed cases; those become Ok.
    return QMessageBox::Ok;
}

int ToModalResult(int AStandardButton)
{
    switch (AStandardButton) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Ok:
        return mrOk;
    case QMessageBox::Cancel:
        return mrCancel;
    case QMessageBox::Abort:
        return mrAbort;
    case QMessageBox::Retry:
        return mrRetry;
    case QMessageBox::Ignore:
        return mrIgnore;
    default:
        // Any button value not listed, including a value not produced by the mapping above,
        // becomes mrNone.
        return mrNone;
    }
}

QMessageBox::Icon ToIcon(TMsgDlgType AType)
{
    switch (AType) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

QWidget *ParentWidget(QObject *AParent)
{
    // A non-widget or null parent falls back to the active window, which itself may be null,
    // giving an unparented dialog.
    if (auto *w = qobject_cast<QWidget *>(AParent))
        return w;
    return QApplication::activeWindow();
}

} // namespace

int RealMessageDialog::Show(const TMessageDialogRequest &ARequest)
{
    // With nullptr the box is always parented to the active window.
    QMessageBox box(ParentWidget(nullptr));
    box.setIcon(ToIcon(ARequest.DialogType));
    // Without a caption of its own the box bears the program's name, on every
    // platform, not only where the window system fills an empty title in.
    box.setWindowTitle(ARequest.Caption.isEmpty() ? QGuiApplication::applicationDisplayName() : ARequest.Caption);
    // Message texts carry catalog values, file names and answers from the
    // network: never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(ARequest.Text);
    QMessageBox::StandardButtons buttons;
    for (TMsgDlgBtn b : ARequest.Buttons)
        buttons |= ToStandardButton(b);
    // A request with no buttons still gets Ok, so the box can always be dismissed.
    if (buttons == QMessageBox::NoButton)
        buttons = QMessageBox::Ok;
    box.setStandardButtons(buttons);
    box.setDefaultButton(ToStandardButton(ARequest.DefaultButton));
    // Closing the box without a choice picks the default, as Escape does on Yes/No boxes.
    box.setEscapeButton(box.button(ToStandardButton(ARequest.DefaultButton)));
    // exec returns the StandardButton value pressed, e.g. QMessageBox::Retry, which ToModalResult
    // turns into mrRetry.
    const int pressed = box.exec();
    return ToModalResult(pressed);
}

QString RealFileDialog::GetOpenFileName(const TFileDialogRequest &ARequest)
{
    QString start = ARequest.Folder;
    if (!ARequest.FileName.isEmpty())
        start = QDir(ARequest.Folder).filePath(ARequest.FileName);
    return QFileDialog::getOpenFileName(ParentWidget(ARequest.Parent), ARequest.Title, start, ARequest.Filter);
}

QString RealFileDialog::GetSaveFileName(const TFileDialogRequest &ARequest)
{
    // An instance is needed here, not the static call, because the default suffix and the
    // preselected file are set on the dialog object.
    QFileDialog dialog(ParentWidget(ARequest.Parent), ARequest.Title, ARequest.Folder, ARequest.Filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!ARequest.DefaultSuffix.isEmpty())
        dialog.setDefaultSuffix(ARequest.DefaultSuffix);
    if (!ARequest.FileName.isEmpty())
        dialog.selectFile(ARequest.FileName);
    // A cancelled dialog or an empty selection gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString RealFileDialog::GetExistingFolder(const TFileDialogRequest &ARequest)
{
    return QFileDialog::getExistingDirectory(ParentWidget(ARequest.Parent), ARequest.Title, ARequest.Folder);
}

QList<TDisplayInfo> RealDisplays::List() const
{
    QList<TDisplayInfo> result;
    const QScreen *primary = QGuiApplication::primaryScreen();
    // Entries follow the order of QGuiApplication::screens(); Primary is set on the entry whose
    // screen is the primary screen.
    for (QScreen *s : QGuiApplication::screens()) {
        TDisplayInfo info;
        info.Bounds = s->geometry();
        // WorkArea is the screen minus the space the window system reserves, such as panels;
        // Bounds is the whole screen.
        info.WorkArea = s->availableGeometry();
        info.Primary = (s == primary);
        result.append(info);
    }
    return result;
}
