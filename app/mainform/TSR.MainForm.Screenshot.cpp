// The screenshot command.
#include "TSR.MainForm.h"

void TfrmTSRMain::DoAppScreenshot()
{
}
