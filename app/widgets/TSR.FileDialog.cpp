/*
 * Passes the remembered settings into a TFileDialogRequest for the platform's open or save dialog.
 * The pipe-separated filter becomes Qt's ";;" list with the chosen entry first, and the picked
 * path is kept as FileName for the next use.
 */
#include "TSR.FileDialog.h"

#include "PlatformServices.h"

#include <QFileInfo>
#include <QStringList>
#include <QWidget>

TTSRFileDialog::TTSRFileDialog(Kind AKind, QObject *AOwner)
    : QObject(AOwner)
    , FKind(AKind)
{
}

void TTSRFileDialog::SetInitialDirFromFile(const QString &AFileName)
{
    FInitialDir = QFileInfo(AFileName).absolutePath();
    if (!FInitialDir.endsWith(QLatin1Char('/')))
        FInitialDir += QLatin1Char('/');
}

// Parts are read in pairs and an odd last part is dropped: "Text (*.txt)|*.txt;*.text|All|*" gives
// "Text (*.txt *.text);;All (*)". The description's own bracket is cut so Qt sees one pattern
// list.
QString TTSRFileDialog::QtFilter(const QString &AFilter)
{
    const QStringList parts = AFilter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        const int bracket = description.indexOf(QLatin1Char('('));
        if (bracket >= 0)
            description = description.left(bracket).trimmed();
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << QStringLiteral("%1 (%2)").arg(description, patterns.trimmed());
    }
    return entries.join(QStringLiteral(";;"));
}

bool TTSRFileDialog::Execute()
{
    TFileDialogRequest request;
    request.Parent = parent();
    request.Title = FTitle;
    request.Folder = FInitialDir;
    request.FileName = QFileInfo(FFileName).fileName();
    // The chosen entry goes first: the dialog starts with the first one.
    QStringList entries = QtFilter(FFilter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    // An index outside 1..count leaves the order as written; index 2 of three entries moves the
    // second entry to the front.
    if (FFilterIndex >= 1 && FFilterIndex <= entries.size())
        entries.move(FFilterIndex - 1, 0);
    request.Filter = entries.join(QStringLiteral(";;"));
    QString ext = FDefaultExt;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    request.DefaultSuffix = ext;
    const QString chosen = FKind == Kind::Open ? TPlatform::Files().GetOpenFileName(request)
                                               : TPlatform::Files().GetSaveFileName(request);
    // An empty answer means the dialog was cancelled, so FileName keeps its old value.
    if (chosen.isEmpty())
        return false;
    FFileName = chosen;
    return true;
}
