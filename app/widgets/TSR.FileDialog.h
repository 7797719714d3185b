#pragma once

// An open or save dialog that remembers its settings between uses, as the
// window's dialog components do: the start folder, the proposed file name,
// the filter in "Description|pattern;pattern|..." form and the chosen entry,
// the default extension. The dialog itself comes from the platform services,
// so tests answer it with a fake.

#include <QObject>
#include <QString>

class TTSRFileDialog : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Open, Save };

    TTSRFileDialog(Kind AKind, QObject *AOwner);

    Kind DialogKind() const { return FKind; }
    QString InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString &AValue) { FInitialDir = AValue; }
    // The folder of |AFileName|, ending with "/", becomes the start folder, so
    // the next save starts where this one went.
    void SetInitialDirFromFile(const QString &AFileName);
    QString FileName() const { return FFileName; }
    void SetFileName(const QString &AValue) { FFileName = AValue; }
    QString Filter() const { return FFilter; }
    void SetFilter(const QString &AValue) { FFilter = AValue; }
    // 1-based, as the filter's entries are counted.
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int AValue) { FFilterIndex = AValue; }
    QString DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString &AValue) { FDefaultExt = AValue; }
    QString Title() const { return FTitle; }
    void SetTitle(const QString &AValue) { FTitle = AValue; }

    // Shows the dialog; True with FileName set to the chosen file, False when
    // it was cancelled (FileName unchanged).
    bool Execute();

    // "Text Files (*.txt)|*.txt" as Qt writes a filter list: "Text Files (*.txt)".
    static QString QtFilter(const QString &AFilter);

private:
    Kind FKind;
    QString FInitialDir;
    QString FFileName;
    QString FFilter;
    int FFilterIndex = 1;
    QString FDefaultExt;
    QString FTitle;
};
