// Saving a chart as CSV or as an image.
#include "TSR.MainForm.h"

void TfrmTSRMain::DoExportChartCSV(QWidget *AChart)
{
    Q_UNUSED(AChart);
}

void TfrmTSRMain::SaveChartImage(QWidget *AChart)
{
    Q_UNUSED(AChart);
}
