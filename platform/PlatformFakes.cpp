/*
 * Test fakes that record each request in a public list and answer from a scripted value or queue,
 * falling back to a fixed default when the script runs out. TPlatformFakes installs all seven
 * fakes into TPlatform when built and clears every override when destroyed.
 */
#include "PlatformFakes.h"

bool FakeDesktopOpener::OpenUrl(const QUrl &AUrl)
{
    Opened.append(AUrl);
    return Result;
}

bool FakeScreenCapture::CaptureDesktopPng(QByteArray &APng)
{
    ++Calls;
    // Calls counts failed captures too; with Png empty, APng keeps its old contents.
    if (Png.isEmpty())
        return false;
    APng = Png;
    return true;
}

FakeClock::FakeClock()
    : Current(QDate(2026, 12, 15), QTime(15, 13, 23))
{
}

namespace {

// The classic modal result of a button, for example mbYes gives 6; an unlisted value gives mrNone.
int DefaultResult(TMsgDlgBtn AButton)
{
    switch (AButton) {
    case TMsgDlgBtn::mbYes:
        return mrYes;
    case TMsgDlgBtn::mbNo:
        return mrNo;
    case TMsgDlgBtn::mbOK:
        return mrOk;
    case TMsgDlgBtn::mbCancel:
        return mrCancel;
    case TMsgDlgBtn::mbAbort:
        return mrAbort;
    case TMsgDlgBtn::mbRetry:
        return mrRetry;
    case TMsgDlgBtn::mbIgnore:
        return mrIgnore;
    }
    return mrNone;
}

QString TakeFirst(QStringList &AList)
{
    // An exhausted list yields an empty text, which callers read as a cancelled dialog.
    return AList.isEmpty() ? QString() : AList.takeFirst();
}

} // namespace

int FakeMessageDialog::Show(const TMessageDialogRequest &ARequest)
{
    Shown.append(ARequest);
    // Scripted answers are used up in order; after them, the request's default button answers.
    if (!Answers.isEmpty())
        return Answers.takeFirst();
    return DefaultResult(ARequest.DefaultButton);
}

QString FakeFileDialog::GetOpenFileName(const TFileDialogRequest &ARequest)
{
    Requests.append(ARequest);
    return TakeFirst(OpenAnswers);
}

QString FakeFileDialog::GetSaveFileName(const TFileDialogRequest &ARequest)
{
    Requests.append(ARequest);
    return TakeFirst(SaveAnswers);
}

QString FakeFileDialog::GetExistingFolder(const TFileDialogRequest &ARequest)
{
    Requests.append(ARequest);
    return TakeFirst(FolderAnswers);
}

FakeDisplays::FakeDisplays()
{
    TDisplayInfo main;
    main.Bounds = QRect(0, 0, 1920, 1080);
    main.WorkArea = QRect(0, 0, 1920, 1040);
    main.Primary = true;
    Items.append(main);
}

FakeFormWindow::FakeFormWindow(const QString &AName)
    : FName(AName)
{
}

QRect FakeFormWindow::Current() const
{
    // Minimized also reports the normal bounds; only wsMaximized switches.
    return FState == TWindowState::wsMaximized ? MaximizedBounds : NormalBounds;
}

int FakeFormWindow::Left() const { return Current().x(); }
int FakeFormWindow::Top() const { return Current().y(); }
int FakeFormWindow::Width() const { return Current().width(); }
int FakeFormWindow::Height() const { return Current().height(); }

void FakeFormWindow::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    ++SetBoundsCalls;
    // Changes only the normal bounds, so while maximized the reported bounds stay MaximizedBounds.
    NormalBounds = QRect(ALeft, ATop, AWidth, AHeight);
}

TPlatformFakes::TPlatformFakes()
{
    TPlatform::SetOpener(&Opener);
    TPlatform::SetKeys(&Keys);
    TPlatform::SetCapture(&Capture);
    TPlatform::SetSystemClock(&SystemClock);
    TPlatform::SetMessages(&Messages);
    TPlatform::SetFiles(&Files);
    TPlatform::SetScreens(&Screens);
}

TPlatformFakes::~TPlatformFakes()
{
    // Clears every override, also any a test set later, so the real services return rather than
    // earlier fakes.
    TPlatform::Reset();
}
