// Opening and closing catalogs, the welcome screen's recent lists.
#include "TSR.MainForm.h"

#include "TSR.App.h"

// Logs a Start entry that carries APath, then a Finish entry without it.
void TfrmTSRMain::OpenCatalogFile(const QString &APath)
{
    App->AddLogItem(TLogEntryType::letInfo, QStringLiteral("OpenCatalogFile"), QStringLiteral("Start"), QString(),
                    APath);
    App->AddLogItem(TLogEntryType::letInfo, QStringLiteral("OpenCatalogFile"), QStringLiteral("Finish"), QString(),
                    QString());
}

void TfrmTSRMain::BrowseOpenCatalog()
{
}

void TfrmTSRMain::CloseCatalog()
{
}

void TfrmTSRMain::LoadRecentItemsUI()
{
}
