// The time filter bar and the gear filter.
#include "TSR.MainForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

// Shows the controls for the chosen time span. Index 0 hides layTimeSpanYMD and layFilterDates; 1
// shows only layTimeSpanYMD; 2 shows the dates with both pickers ("Between"); 3 hides the end
// picker ("On"). Any other index changes nothing.
void TfrmTSRMain::cboQueryTimeSpanChange()
{
    // Updates stay off while the rows are shown and hidden, so the bar repaints once, at the end.
    layFilter->setUpdatesEnabled(false);
    switch (cboQueryTimeSpan->currentIndex()) {
    case 0:
        layTimeSpanYMD->hide();
        layFilterDates->hide();
        break;
    case 1:
        layTimeSpanYMD->show();
        layFilterDates->hide();
        break;
    case 2:
        lblFilterBetween->setText(QStringLiteral("Between"));
        calPickerEnd->show();
        layTimeSpanYMD->hide();
        layFilterDates->show();
        break;
    case 3:
        lblFilterBetween->setText(QStringLiteral("On"));
        calPickerEnd->hide();
        layTimeSpanYMD->hide();
        layFilterDates->show();
        break;
    default:
        break;
    }
    layFilter->setUpdatesEnabled(true);
}

void TfrmTSRMain::UpdateFilterSummary()
{
}
