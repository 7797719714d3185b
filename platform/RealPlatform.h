#pragma once

// The real services behind the interfaces of PlatformServices.h, over Qt Gui
// and Widgets. Creating them needs a QGuiApplication (QApplication for the
// dialogs); TPlatform creates each on first use.

#include "PlatformServices.h"

#include <QSet>

class RealDesktopOpener : public DesktopOpener
{
public:
    bool OpenUrl(const QUrl &AUrl) override;
};

// Modifiers and mouse buttons come from the window system; other keys are
// followed through the key events that reach the application, since X11 and
// Wayland give no query for a single key.
class RealKeyState : public QObject, public KeyState
{
    Q_OBJECT
public:
    RealKeyState();
    ~RealKeyState() override;
    Qt::KeyboardModifiers Modifiers() const override;
    bool IsKeyDown(int AQtKey) const override;
    Qt::MouseButtons MouseButtons() const override;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    QSet<int> FPressed;
};

class RealScreenCapture : public ScreenCapture
{
public:
    bool CaptureDesktopPng(QByteArray &APng) override;
};

class RealClock : public Clock
{
public:
    QDateTime Now() const override;
};

class RealMessageDialog : public MessageDialog
{
public:
    int Show(const TMessageDialogRequest &ARequest) override;
};

class RealFileDialog : public FileDialog
{
public:
    QString GetOpenFileName(const TFileDialogRequest &ARequest) override;
    QString GetSaveFileName(const TFileDialogRequest &ARequest) override;
    QString GetExistingFolder(const TFileDialogRequest &ARequest) override;
};

class RealDisplays : public Displays
{
public:
    QList<TDisplayInfo> List() const override;
};
