#pragma once

// Fakes of the platform services for headless tests: scripted answers in,
// a record of every request out. Nothing here blocks or touches the desktop.

#include "PlatformServices.h"

#include <QSet>

class FakeDesktopOpener : public DesktopOpener
{
public:
    bool OpenUrl(const QUrl &AUrl) override;

    QList<QUrl> Opened;
    bool Result = true;
};

class FakeKeyState : public KeyState
{
public:
    Qt::KeyboardModifiers Modifiers() const override { return HeldModifiers; }
    bool IsKeyDown(int AQtKey) const override { return HeldKeys.contains(AQtKey); }
    Qt::MouseButtons MouseButtons() const override { return HeldButtons; }

    Qt::KeyboardModifiers HeldModifiers;
    QSet<int> HeldKeys;
    Qt::MouseButtons HeldButtons;
};

class FakeScreenCapture : public ScreenCapture
{
public:
    bool CaptureDesktopPng(QByteArray &APng) override;

    QByteArray Png; // empty: nothing captured
    int Calls = 0;
};

class FakeClock : public Clock
{
public:
    FakeClock();
    QDateTime Now() const override { return Current; }

    QDateTime Current; // a fixed local date-time
};

class FakeMessageDialog : public MessageDialog
{
public:
    int Show(const TMessageDialogRequest &ARequest) override;

    // Answers given in turn; when they run out, the request's default button.
    QList<int> Answers;
    QList<TMessageDialogRequest> Shown;
};

class FakeFileDialog : public FileDialog
{
public:
    QString GetOpenFileName(const TFileDialogRequest &ARequest) override;
    QString GetSaveFileName(const TFileDialogRequest &ARequest) override;
    QString GetExistingFolder(const TFileDialogRequest &ARequest) override;

    // Paths given in turn; when they run out, empty (cancelled).
    QStringList OpenAnswers;
    QStringList SaveAnswers;
    QStringList FolderAnswers;
    QList<TFileDialogRequest> Requests;
};

class FakeDisplays : public Displays
{
public:
    FakeDisplays();
    QList<TDisplayInfo> List() const override { return Items; }

    QList<TDisplayInfo> Items; // one 1920x1080 primary display by default
};

class FakeFormWindow : public FormWindow
{
public:
    explicit FakeFormWindow(const QString &AName = QStringLiteral("frmFake"));
    QString Name() const override { return FName; }
    int Left() const override;
    int Top() const override;
    int Width() const override;
    int Height() const override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    TWindowState WindowState() const override { return FState; }
    void SetWindowState(TWindowState AState) override { FState = AState; }

    // The bounds the window has in the normal state; while maximized the
    // reported bounds are the MaximizedBounds, as a real window's are.
    QRect NormalBounds{100, 100, 800, 600};
    QRect MaximizedBounds{0, 0, 1920, 1040};
    int SetBoundsCalls = 0;

private:
    QString FName;
    TWindowState FState = TWindowState::wsNormal;
    QRect Current() const;
};

// Installs a fresh fake of every service for its lifetime and puts the real
// ones back afterwards.
class TPlatformFakes
{
public:
    TPlatformFakes();
    ~TPlatformFakes();
    TPlatformFakes(const TPlatformFakes &) = delete;
    TPlatformFakes &operator=(const TPlatformFakes &) = delete;

    FakeDesktopOpener Opener;
    FakeKeyState Keys;
    FakeScreenCapture Capture;
    FakeClock SystemClock;
    FakeMessageDialog Messages;
    FakeFileDialog Files;
    FakeDisplays Screens;
};
