#pragma once

// The operating-system services the program uses, each behind a small
// interface so that zeb/ and catalog/ need no widget header and tests can put
// fakes in their place. Only Qt Core types appear here.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <Qt>

// Opens a file, a folder or a web address with the desktop's default handler.
class DesktopOpener
{
public:
    virtual ~DesktopOpener() = default;
    // Hands the address over as one argument, never through a shell.
    virtual bool OpenUrl(const QUrl &AUrl) = 0;
};

// Keyboard and mouse state at this moment.
class KeyState
{
public:
    virtual ~KeyState() = default;
    virtual Qt::KeyboardModifiers Modifiers() const = 0;
    // True while the key (a Qt::Key value) is held down.
    virtual bool IsKeyDown(int AQtKey) const = 0;
    virtual Qt::MouseButtons MouseButtons() const = 0;
};

// An image of the whole desktop.
class ScreenCapture
{
public:
    virtual ~ScreenCapture() = default;
    // PNG bytes of the virtual desktop; false when the platform gives nothing.
    virtual bool CaptureDesktopPng(QByteArray &APng) = 0;
};

// The local date and time.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const = 0;
};

// Message dialog kinds, buttons and modal results with their classic values,
// so that callers can compare with 6 (Yes) and 7 (No).
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore };

enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};

struct TMessageDialogRequest
{
    TMsgDlgType DialogType = TMsgDlgType::mtInformation;
    QString Caption; // empty: the platform's default title
    QString Text;
    QList<TMsgDlgBtn> Buttons;
    TMsgDlgBtn DefaultButton = TMsgDlgBtn::mbOK;
    int HelpContext = 0;
};

// A modal message box; returns the modal result of the button pressed.
class MessageDialog
{
public:
    virtual ~MessageDialog() = default;
    virtual int Show(const TMessageDialogRequest &ARequest) = 0;
};

struct TFileDialogRequest
{
    QObject *Parent = nullptr; // a widget when the caller has one
    QString Title;
    QString Folder;         // start folder
    QString FileName;       // proposed file name
    QString Filter;         // "Catalogs (*.lrcat);;All files (*)"
    QString DefaultSuffix;  // without the dot
};

// Open, save and folder choosers. Each returns an empty text when cancelled.
class FileDialog
{
public:
    virtual ~FileDialog() = default;
    virtual QString GetOpenFileName(const TFileDialogRequest &ARequest) = 0;
    virtual QString GetSaveFileName(const TFileDialogRequest &ARequest) = 0;
    virtual QString GetExistingFolder(const TFileDialogRequest &ARequest) = 0;
};

// One display: its whole area and the part left free by panels, in the
// desktop's coordinates for windows.
struct TDisplayInfo
{
    QRect Bounds;
    QRect WorkArea;
    bool Primary = false;
};

class Displays
{
public:
    virtual ~Displays() = default;
    virtual QList<TDisplayInfo> List() const = 0;
};

// Window state in the classic order: normal 0, minimized 1, maximized 2.
enum class TWindowState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

// One top-level window as far as placing it goes. Bounds are the client
// area's left, top, width and height.
class FormWindow
{
public:
    virtual ~FormWindow() = default;
    virtual QString Name() const = 0;
    virtual int Left() const = 0;
    virtual int Top() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) = 0;
    virtual TWindowState WindowState() const = 0;
    virtual void SetWindowState(TWindowState AState) = 0;
};

// The process-wide service instances. Each getter returns the real service
// unless a test has put another in its place; a setter takes no ownership and
// nullptr restores the real one.
class TPlatform
{
public:
    TPlatform() = delete;

    static DesktopOpener &Opener();
    static KeyState &Keys();
    static ScreenCapture &Capture();
    static Clock &SystemClock();
    static MessageDialog &Messages();
    static FileDialog &Files();
    static Displays &Screens();

    static void SetOpener(DesktopOpener *AOpener);
    static void SetKeys(KeyState *AKeys);
    static void SetCapture(ScreenCapture *ACapture);
    static void SetSystemClock(Clock *AClock);
    static void SetMessages(MessageDialog *AMessages);
    static void SetFiles(FileDialog *AFiles);
    static void SetScreens(Displays *AScreens);

    // Puts every real service back.
    static void Reset();
};
