/*
 * Builds the diagnostics dialog in code: a coloured header band, a tab control with a read-only
 * Files page and a Log page, and a row of four buttons. The Files page is filled once in the
 * constructor, while the Log page is refilled each time its tab becomes current. The static text
 * builders take the application as an argument and read nothing from the dialog, so the same
 * system, folder and dependency lines feed both the Files page and the saved report. Every click
 * runs inside TTSRGuard::Run under the handler's name, and every handler checks FApp, so a null
 * application gives empty pages and buttons that do nothing.
 */
#include "ZEB.AppDiagnosticsForm.h"

#include "PlatformServices.h"
#include "TSR.FileDialog.h"
#include "TSR.FormBuilders.h"
#include "TSR.Guard.h"
#include "TSR.Memo.h"
#include "ZEB.App.h"
#include "ZEB.DateTimeText.h"
#include "ZEB.Files.h"
#include "ZEB.UIUtils.h"
#include "ZEB.UIWidgets.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QSysInfo>
#include <QVBoxLayout>

namespace {

// The header band keeps its own colours in every theme: white on deep blue.
const char *const kHeaderStyle = "QFrame#pnlHeader { background-color: #1e4f7a; }"
                                 "QLabel#lblHeader { color: #ffffff; }";

// Gives a tab page a single read-only memo that fills it, with no line wrap and the system's
// fixed-width font, so the columns of the lines stay aligned; the memo is returned for the
// caller's field.
QPlainTextEdit *Memo(QWidget *APage, const QString &AName)
{
    auto *memo = TTSRFormBuilder::Make<TTSRMemo>(APage, AName);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *layout = new QVBoxLayout(APage);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(memo);
    return memo;
}

QPushButton *Button(QWidget *AParent, const QString &AName, const QString &AText, int ATag, int AWidth)
{
    QPushButton *button = TTSRFormBuilder::Button(AParent, AName, AText, ATag);
    // Without autoDefault, a button that has the focus does not become the dialog's default, so
    // Enter does not press it.
    button->setAutoDefault(false);
    // At least the designed width, wider where the theme's font needs it.
    button->setMinimumWidth(AWidth);
    // A fixed policy keeps the stretch in the button row from widening the buttons.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QString Dashes(int ACount)
{
    return QString(ACount, QLatin1Char('-'));
}

QString NameAndVersion(const TzebCustomApp &AApp)
{
    return AApp.AppNameShort() + QLatin1Char(' ') + AApp.VersionDisplayString();
}

// The four lines on the operating system, as the Files page and the report
// show them.
QStringList SystemLines()
{
    return {TfrmZebAppDiagnostics::OSDescription(),
            QStringLiteral("Architecture: ") +
                TfrmZebAppDiagnostics::ArchitectureText(QSysInfo::currentCpuArchitecture()),
            QStringLiteral("Platform:     ") + TfrmZebAppDiagnostics::PlatformText(),
            QStringLiteral("Version:      ") + TfrmZebAppDiagnostics::OSVersion(QSysInfo::kernelVersion())};
}

QStringList DependencyLines(const TzebCustomApp &AApp)
{
    QStringList lines;
    const TzebDependencies *list = AApp.Dependencies();
    // A missing dependency list yields no lines rather than failing.
    for (int i = 0; list && i < list->Count(); ++i)
        lines << TfrmZebAppDiagnostics::DependencyLine(*list->GetItem(i));
    return lines;
}

QStringList FolderLines(const TzebCustomApp &AApp)
{
    return {QStringLiteral("Data Folder: ") + TfrmZebAppDiagnostics::FolderStatusText(AApp.DataFolderPath()),
            QStringLiteral("Documents Folder: ") +
                TfrmZebAppDiagnostics::FolderStatusText(AApp.DocumentsFolderPath())};
}

QString NowText()
{
    return DateTimeToLocaleText(TPlatform::SystemClock().Now());
}

} // namespace

TfrmZebAppDiagnostics::TfrmZebAppDiagnostics(TzebCustomApp *AApp, QWidget *AParent)
    : QDialog(AParent)
    , FApp(AApp)
{
    setObjectName(QStringLiteral("frmZebAppDiagnostics"));
    setWindowTitle(QStringLiteral("Diagnostics"));
    // The dialog gets a maximize button and no context-help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(800, 500);

    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);

    pnlHeader = TTSRFormBuilder::Make<QFrame>(this, QStringLiteral("pnlHeader"));
    pnlHeader->setFixedHeight(45);
    pnlHeader->setStyleSheet(QString::fromLatin1(kHeaderStyle));
    lblHeader = TTSRFormBuilder::Label(pnlHeader, QStringLiteral("lblHeader"), QStringLiteral("Diagnostics"));
    QFont headerFont = lblHeader->font();
    headerFont.setPointSize(16);
    lblHeader->setFont(headerFont);
    auto *header = new QHBoxLayout(pnlHeader);
    header->setContentsMargins(10, 0, 10, 0);
    header->addWidget(lblHeader);
    form->addWidget(pnlHeader);

    layContent = TTSRFormBuilder::Make<QWidget>(this, QStringLiteral("layContent"));
    auto *content = new QVBoxLayout(layContent);
    content->setContentsMargins(10, 10, 10, 0);
    tbcMain = TTSRFormBuilder::Make<QTabWidget>(layContent, QStringLiteral("tbcMain"));
    tiFiles = TTSRFormBuilder::Page(tbcMain, QStringLiteral("tiFiles"), QStringLiteral("Files"));
    memoFiles = Memo(tiFiles, QStringLiteral("memoFiles"));
    tiLog = TTSRFormBuilder::Page(tbcMain, QStringLiteral("tiLog"), QStringLiteral("Log"));
    memoLog = Memo(tiLog, QStringLiteral("memoLog"));
    content->addWidget(tbcMain);
    // Stretch factor 1 gives all spare height to the tabs; the header and the button row keep
    // their own heights.
    form->addWidget(layContent, 1);

    layButtons = TTSRFormBuilder::Make<QWidget>(this, QStringLiteral("layButtons"));
    layButtons->setMinimumHeight(50);
    auto *buttons = new QHBoxLayout(layButtons);
    buttons->setContentsMargins(10, 10, 10, 10);
    buttons->setSpacing(0);
    // The folder buttons carry tag 0 and have their own handlers; UIButtonClick's default case
    // would ignore them anyway.
    btnDataFolder = Button(layButtons, QStringLiteral("btnDataFolder"), QStringLiteral("Open Data Folder"), 0, 139);
    btnOpenDocuments = Button(layButtons, QStringLiteral("btnOpenDocuments"),
                              QStringLiteral("Open Documents Folder"), 0, 174);
    btnClose = Button(layButtons, QStringLiteral("btnClose"), QStringLiteral("Close"), 1000, 80);
    btnBuildReport = Button(layButtons, QStringLiteral("btnBuildReport"), QStringLiteral("Save Report"), 1001, 120);
    buttons->addWidget(btnDataFolder);
    buttons->addSpacing(10);
    buttons->addWidget(btnOpenDocuments);
    // The stretch pushes the report and close buttons to the right edge of the row.
    buttons->addStretch(1);
    buttons->addWidget(btnBuildReport);
    buttons->addSpacing(10);
    buttons->addWidget(btnClose);
    form->addWidget(layButtons);

    dlgSave = new TTSRFileDialog(TTSRFileDialog::Kind::Save, this);
    dlgSave->setObjectName(QStringLiteral("dlgSave"));
    // The filter is written as pairs of description and pattern separated by '|'.
    dlgSave->SetFilter(QStringLiteral("Report Files (*.txt)|*.txt|All Files (*.*)|*.*"));
    dlgSave->SetDefaultExt(QStringLiteral("txt"));

    // Both tagged buttons pass themselves as the sender, so their tag alone picks the action in
    // UIButtonClick.
    for (QPushButton *button : {btnClose, btnBuildReport})
        connect(button, &QPushButton::clicked, this, [this, button] {
            TTSRGuard::Run(this, QStringLiteral("UIButtonClick"), [&] { UIButtonClick(button); });
        });
    connect(btnDataFolder, &QPushButton::clicked, this, [this] {
        TTSRGuard::Run(this, QStringLiteral("btnDataFolderClick"), [this] { btnDataFolderClick(); });
    });
    connect(btnOpenDocuments, &QPushButton::clicked, this, [this] {
        TTSRGuard::Run(this, QStringLiteral("btnOpenDocumentsClick"), [this] { btnOpenDocumentsClick(); });
    });

    tbcMain->setCurrentWidget(tiFiles);
    // Both buttons sit at the right: after the exchange "Save Report" ends
    // the row and "Close" stands to its left.
    SwapButtonPositions(btnBuildReport, btnClose);
    FillFilesPage();
    // Connected only after the Files page is made current, so nothing here triggers a fill of the
    // Log page.
    connect(tbcMain, &QTabWidget::currentChanged, this, [this] { tbcMainChange(); });
}

void TfrmZebAppDiagnostics::showEvent(QShowEvent *AEvent)
{
    // The minimum size is applied again each time the window is shown.
    SetFormContentMinSize(this, 700, 300);
    QDialog::showEvent(AEvent);
}

void TfrmZebAppDiagnostics::reject()
{
    // Goes through tag 1000, so Escape and the close box end the dialog exactly as the Close
    // button does.
    UIButtonClick(btnClose);
}

void TfrmZebAppDiagnostics::UIButtonClick(QObject *ASender)
{
    // Tag 1000 closes with Rejected and tag 1001 saves the report; any other tag is ignored.
    switch (ASender->property("tag").toInt()) {
    case 1000:
        done(QDialog::Rejected);
        break;
    case 1001:
        SaveDiagnosticsReport();
        break;
    default:
        break;
    }
}

void TfrmZebAppDiagnostics::tbcMainChange()
{
    // Only a switch to the Log page with an application does any work; leaving that page keeps its
    // text.
    if (tbcMain->currentWidget() != tiLog || !FApp)
        return;
    // Filled afresh on every visit: each entry once, the newest included.
    QStringList entries;
    const TLog *log = FApp->Log();
    for (int i = 0; log && i < log->Count(); ++i)
        entries << log->GetItem(i)->GetFormattedEntry();
    memoLog->setPlainText(entries.join(QLatin1Char('\n')));
}

void TfrmZebAppDiagnostics::btnDataFolderClick()
{
    if (FApp)
        TzebFiles::Open(FApp->DataFolderPath());
}

void TfrmZebAppDiagnostics::btnOpenDocumentsClick()
{
    if (FApp)
        TzebFiles::Open(FApp->DocumentsFolderPath());
}

void TfrmZebAppDiagnostics::FillFilesPage()
{
    memoFiles->setPlainText(FApp ? FilesPageLines(*FApp).join(QLatin1Char('\n')) : QString());
}

void TfrmZebAppDiagnostics::SaveDiagnosticsReport()
{
    if (!FApp)
        return;
    // The lines are built before the save dialog opens, so the report shows the state at the
    // moment of the click.
    const QStringList lines = ReportLines(*FApp, NowText());
    dlgSave->SetFileName(ReportFileName(*FApp, NowText()));
    // Only an empty initial folder is set to the documents folder, so a folder set earlier on this
    // dialog is kept.
    if (dlgSave->InitialDir().isEmpty())
        dlgSave->SetInitialDir(FApp->DocumentsFolderPath());
    if (!dlgSave->Execute())
        return;

    QString text;
    // Each line, the last included, ends with '\n'; because ReportLines ends with an empty string,
    // the file ends in a blank line (lines {"a", ""} give "a\n\n").
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    // A folder that cannot be written is told to the user, and the atomic
    // write leaves no cut-off report behind.
    const QString fileName = dlgSave->FileName();
    QString error;
    // On failure the error goes both to the application's log and to a message box, with the file
    // name and any error text.
    if (!TzebFiles::WriteFileAtomic(fileName, text.toUtf8(), &error)) {
        FApp->AddLogItem(TLogEntryType::letError, QStringLiteral("SaveDiagnosticsReport"),
                         QStringLiteral("The diagnostics report could not be saved."), error, fileName);
        TZEBDialog::ShowMessageError(QStringLiteral("The diagnostics report could not be saved.\n\n") + fileName +
                                     (error.isEmpty() ? QString() : QStringLiteral("\n\n") + error));
    }
}

QString TfrmZebAppDiagnostics::FolderStatusText(const QString &APath)
{
    // For example, "/data" gives "/data (Exists)" only when it is a directory; a regular file at
    // that path counts as a missing folder.
    return APath + (QFileInfo(APath).isDir() ? QStringLiteral(" (Exists)") : QStringLiteral(" (Folder is MISSING!)"));
}

QString TfrmZebAppDiagnostics::FileStatusText(const QString &APath)
{
    // Unlike FolderStatusText, only the suffix is returned and the caller puts the name before it;
    // a relative name is resolved from the current working directory.
    return QFileInfo(APath).isFile() ? QStringLiteral(" (Exists)") : QStringLiteral(" (MISSING!)");
}

QString TfrmZebAppDiagnostics::ArchitectureText(const QString &ACpuArchitecture)
{
    // Only "x86_64" is recognised; "arm64" and every other name give the unknown text.
    return ACpuArchitecture == QLatin1String("x86_64") ? QStringLiteral("IntelX64")
                                                       : QStringLiteral("UNKNOWN OS architecture");
}

QString TfrmZebAppDiagnostics::PlatformText()
{
#if defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#elif defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#else
    return QStringLiteral("UNKNOWN OS Platform");
#endif
}

QString TfrmZebAppDiagnostics::OSDescription()
{
    return QSysInfo::prettyProductName();
}

QString TfrmZebAppDiagnostics::OSVersion(const QString &AKernelVersion)
{
    // Takes up to three leading dot-separated numbers: "6.1.0-18-amd64" gives "6.1.0", "10" gives
    // "10.0.0", and text that starts with no digit gives "0.0.0"; leading zeros drop ("05" becomes
    // "5"), and a number too large for qint64 reads as 0.
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = numbers.match(AKernelVersion);
    QStringList parts;
    for (int i = 1; i <= 3; ++i) {
        const QString number = match.captured(i);
        parts << QString::number(number.isEmpty() ? 0 : number.toLongLong());
    }
    return parts.join(QLatin1Char('.'));
}

QString TfrmZebAppDiagnostics::DependencyLine(const TzebDependency &ADependency)
{
    // The line has the form "name [type, importance] (Exists)", with "(MISSING!)" when no file is
    // at that name.
    return ADependency.FileName() + QStringLiteral(" [") + ADependency.FileTypeAsString() + QStringLiteral(", ") +
           ADependency.ImportanceAsString() + QLatin1Char(']') + FileStatusText(ADependency.FileName());
}

QStringList TfrmZebAppDiagnostics::FilesPageLines(const TzebCustomApp &AApp)
{
    QStringList lines;
    // The Files page has three titled sections (system, dependencies, folders), each underlined
    // with dashes and separated by blank lines.
    lines << NameAndVersion(AApp) << QString() << QStringLiteral("Operating System Details:") << Dashes(25)
          << SystemLines() << QString() << QStringLiteral("Application File Dependencies:") << Dashes(30)
          << DependencyLines(AApp) << QString() << QStringLiteral("Application Folders:") << Dashes(20)
          << FolderLines(AApp);
    return lines;
}

QStringList TfrmZebAppDiagnostics::ReportLines(const TzebCustomApp &AApp, const QString &ANow)
{
    QStringList lines;
    // The report orders the sections differently from the Files page: the name line runs straight
    // into the system lines, two blank lines follow, and the folders come before the dependencies;
    // after them comes the whole log.
    lines << AApp.AppNameShort() + QStringLiteral(" Diagnostics Report") << QStringLiteral("Report Date: ") + ANow
          << Dashes(57) << NameAndVersion(AApp) << SystemLines() << QString() << QString()
          << QStringLiteral("Application Folders:") << Dashes(20) << FolderLines(AApp)
          << QStringLiteral("File Dependencies:") << Dashes(18) << DependencyLines(AApp) << QString()
          << QStringLiteral("Log Report:") << Dashes(11);
    const TLog *log = AApp.Log();
    for (int i = 0; log && i < log->Count(); ++i)
        lines << log->GetItem(i)->GetFormattedEntry();
    lines << QString();
    return lines;
}

QString TfrmZebAppDiagnostics::ReportFileName(const TzebCustomApp &AApp, const QString &ANow)
{
    // The date text can hold characters a file name may not; the call rewrites name in place.
    QString name = AApp.AppNameShort() + QLatin1Char(' ') + ANow + QStringLiteral(".txt");
    TzebFiles::ReplaceBadFileCharacters(name, QStringLiteral("."));
    return name;
}

void ShowAppDiagnostics(TzebCustomApp *AApp, QWidget *AParent)
{
    // The form lives on the stack, so exec blocks until the dialog closes, and the form is
    // destroyed on return.
    TfrmZebAppDiagnostics form(AApp, AParent ? AParent : QApplication::activeWindow());
    form.exec();
}
