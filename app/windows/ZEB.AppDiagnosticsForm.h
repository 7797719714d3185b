#pragma once

// The diagnostics window: what a user or a support person needs to judge an
// installation (names and version, the operating system, the files the
// application depends on, its folders) and the in-memory log, with a report
// file of both. It works on the application object it is handed.

#include <QDialog>
#include <QString>
#include <QStringList>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TTSRFileDialog;
class TzebCustomApp;
class TzebDependency;

class TfrmZebAppDiagnostics : public QDialog
{
    Q_OBJECT
public:
    TfrmZebAppDiagnostics(TzebCustomApp *AApp, QWidget *AParent = nullptr);

    QFrame *pnlHeader = nullptr;
    QLabel *lblHeader = nullptr;
    QWidget *layContent = nullptr;
    QTabWidget *tbcMain = nullptr;
    QWidget *tiFiles = nullptr;
    QPlainTextEdit *memoFiles = nullptr;
    QWidget *tiLog = nullptr;
    QPlainTextEdit *memoLog = nullptr;
    QWidget *layButtons = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnBuildReport = nullptr;
    QPushButton *btnDataFolder = nullptr;
    QPushButton *btnOpenDocuments = nullptr;
    TTSRFileDialog *dlgSave = nullptr;

    void UIButtonClick(QObject *ASender);
    void tbcMainChange();
    void btnDataFolderClick();
    void btnOpenDocumentsClick();
    void FillFilesPage();
    void SaveDiagnosticsReport();

    // The texts of the pages and the report, for the running system.
    static QString FolderStatusText(const QString &APath);
    static QString FileStatusText(const QString &APath);
    // The CPU architecture as QSysInfo names it ("x86_64", "arm64", ...).
    static QString ArchitectureText(const QString &ACpuArchitecture);
    static QString PlatformText();
    static QString OSDescription();
    // The major, minor and patch numbers of a kernel version such as
    // "6.1.0-18-amd64"; missing numbers count as 0.
    static QString OSVersion(const QString &AKernelVersion);
    static QString DependencyLine(const TzebDependency &ADependency);

    // The lines of the Files page and of the report file; ANow is the report
    // date as text.
    static QStringList FilesPageLines(const TzebCustomApp &AApp);
    static QStringList ReportLines(const TzebCustomApp &AApp, const QString &ANow);
    // The proposed report file name: short name, date and time, ".txt",
    // without a character a file name may not hold.
    static QString ReportFileName(const TzebCustomApp &AApp, const QString &ANow);

public slots:
    // Escape and the close box press "Close".
    void reject() override;

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    TzebCustomApp *FApp = nullptr;
};

// Shows the diagnostics window of AApp modally, centred on AParent (the
// active window when none is given), and frees it when it closes.
void ShowAppDiagnostics(TzebCustomApp *AApp, QWidget *AParent = nullptr);
