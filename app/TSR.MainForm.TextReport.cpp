// The text report.
#include "TSR.MainForm.h"

void TfrmTSRMain::DoSaveReport()
{
}
