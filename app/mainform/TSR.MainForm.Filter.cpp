// The time filter bar and the gear filter.
#include "TSR.MainForm.h"

#include "TSR.App.h"
#include "TSR.LRDatabase.h"
#include "TSR.Types.h"
#include "ZEB.UIUtils.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>

namespace {

// Escape in a search box empties it, before the window's Escape (Cancel) sees it.
class TSearchBoxKeys : public QObject
{
public:
    TSearchBoxKeys(TfrmTSRMain *AWindow, QLineEdit *ABox)
        : QObject(ABox)
        , FWindow(AWindow)
        , FBox(ABox)
    {
        ABox->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AWatched == FBox && AEvent->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Escape) {
            AEvent->accept();
            return true;
        }
        if (AWatched == FBox && AEvent->type() == QEvent::KeyRelease) {
            FWindow->OnSearchBoxKeyUp(FBox, static_cast<QKeyEvent *>(AEvent)->key());
        }
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    TfrmTSRMain *FWindow;
    QLineEdit *FBox;
};

void ShowMatching(QListWidget *AList, const QString &AText)
{
    for (int i = 0; i < AList->count(); ++i)
        AList->item(i)->setHidden(!AText.isEmpty() && !AList->item(i)->text().contains(AText, Qt::CaseInsensitive));
}

void SetAllSelected(TLrListItemList &AList, bool ASelected)
{
    for (auto &item : AList)
        item->SetSelected(ASelected);
}

// Selects every item whose ID is one of |AIDs|: one pass over the list, where
// a pass for each ID cost the square of the list's length.
void SelectItemsByID(TLrListItemList &AList, const QSet<int> &AIDs)
{
    for (auto &item : AList)
        if (AIDs.contains(item->ID()))
            item->SetSelected(true);
}

// True when the list shows the master list's items already: the same ids in
// the same order, under the same names.
bool ListMatches(const QListWidget *AList, const TLrListItemList &AMaster)
{
    if (AList->count() != static_cast<int>(AMaster.size()))
        return false;
    for (int i = 0; i < AList->count(); ++i) {
        const QListWidgetItem *item = AList->item(i);
        if (item->data(Qt::UserRole).toInt() != AMaster[i]->ID() || item->text() != AMaster[i]->DisplayName())
            return false;
    }
    return true;
}

// A refresh keeps the master lists as they are, so the items usually stay and
// only their check states follow the Selected flags: rebuilding tens of
// thousands of items on every refresh froze the window.
void FillList(QListWidget *AList, const TLrListItemList &AMaster, const QString &ASearchText)
{
    AList->setUpdatesEnabled(false);
    if (ListMatches(AList, AMaster)) {
        for (int i = 0; i < AList->count(); ++i) {
            const Qt::CheckState state = AMaster[i]->Selected() ? Qt::Checked : Qt::Unchecked;
            if (AList->item(i)->checkState() != state)
                AList->item(i)->setCheckState(state);
        }
        // As after a rebuild: nothing current or selected, at the top.
        AList->clearSelection();
        AList->scrollToTop();
    } else {
        AList->clear();
        for (const auto &master : AMaster) {
            // Made whole before the list takes it: an item made with the list
            // as its parent is looked for through the whole list as it is
            // made, which cost the square of the list's length.
            auto *item = new QListWidgetItem(master->DisplayName());
            item->setData(Qt::UserRole, master->ID());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(master->Selected() ? Qt::Checked : Qt::Unchecked);
            AList->addItem(item);
        }
        // New items are shown whatever the search box holds; hide those it rules out.
        ShowMatching(AList, ASearchText);
    }
    AList->setCurrentRow(-1);
    AList->setUpdatesEnabled(true);
}

int CheckedIn(const QListWidget *AList)
{
    return TZEBListboxUtil::CheckedItemsCount(AList->model());
}

} // namespace

void TfrmTSRMain::ConnectFilterHandlers()
{
    connect(cboQueryTimeSpan, &QComboBox::currentIndexChanged, this, [this] { cboQueryTimeSpanChange(); });
    connect(cboFilterTimeSpanCount, &QComboBox::currentIndexChanged, this, [this] { FilterTimeQueryChange(); });
    connect(cboFilterTimeSpanType, &QComboBox::currentIndexChanged, this, [this] { FilterTimeQueryChange(); });
    connect(calPickerStart, &QDateEdit::dateChanged, this, [this] { StartDateChange(); });
    connect(calPickerEnd, &QDateEdit::dateChanged, this, [this] { EndDateChange(); });
    connect(srchbxCameras, &QLineEdit::textChanged, this, [this](const QString &AText) { ShowMatching(lstCameras, AText); });
    connect(srchbxLenses, &QLineEdit::textChanged, this, [this](const QString &AText) { ShowMatching(lstLenses, AText); });
    new TSearchBoxKeys(this, srchbxCameras);
    new TSearchBoxKeys(this, srchbxLenses);
}

void TfrmTSRMain::cboQueryTimeSpanChange()
{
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
    if (!FDeferQueryChange)
        FilterTimeQueryChange();
}

void TfrmTSRMain::FilterTimeQueryChange()
{
    if (!FDeferQueryChange && FLrDatabase && FLrDatabase->CatalogLoaded())
        RefreshCatalogData();
}

void TfrmTSRMain::StartDateChange()
{
    if (FDeferQueryChange)
        return;
    // With a catalog open the refresh reads the fields, and the parameters
    // stay those of the figures on show until its rows are in.
    if (!FLrDatabase->CatalogLoaded())
        UpdateQueryParams();
    FilterTimeQueryChange();
}

void TfrmTSRMain::EndDateChange()
{
    StartDateChange();
}

void TfrmTSRMain::UpdateQueryParams()
{
    TLrQueryParams &params = FLrDatabase->QueryParams();
    switch (cboQueryTimeSpan->currentIndex()) {
    case 0:
        params.SetFilterKind(TTSRQueryFilterTime::None);
        break;
    case 1:
        switch (cboFilterTimeSpanType->currentIndex()) {
        case 0:
            params.SetFilterKind(TTSRQueryFilterTime::Years);
            break;
        case 1:
            params.SetFilterKind(TTSRQueryFilterTime::Months);
            break;
        case 2:
            params.SetFilterKind(TTSRQueryFilterTime::Days);
            break;
        default:
            break;
        }
        break;
    case 2:
        params.SetFilterKind(TTSRQueryFilterTime::BetweenDates);
        break;
    case 3:
        params.SetFilterKind(TTSRQueryFilterTime::SpecifiedDate);
        break;
    default:
        break;
    }
    const QDate start = calPickerStart->date();
    const QDate end = calPickerEnd->date();
    switch (params.FilterKind()) {
    case TTSRQueryFilterTime::None:
        params.SetTimeValue(0);
        break;
    case TTSRQueryFilterTime::Years:
    case TTSRQueryFilterTime::Months:
    case TTSRQueryFilterTime::Days: {
        bool ok = false;
        const int value = cboFilterTimeSpanCount->currentText().toInt(&ok);
        params.SetTimeValue(ok ? value : 0);
        break;
    }
    case TTSRQueryFilterTime::BetweenDates:
        // The pickers keep their values; the parameters run from the earlier day.
        params.SetStartDate((start <= end ? start : end).startOfDay());
        params.SetEndDate((start <= end ? end : start).startOfDay());
        break;
    case TTSRQueryFilterTime::SpecifiedDate:
        // The first valid instant of the day: where the clocks jump at
        // midnight (America/Santiago), 00:00 does not exist.
        params.SetStartDate(start.startOfDay());
        params.SetEndDate(start.startOfDay());
        break;
    }
}

void TfrmTSRMain::ShownSpanTexts(QString &ACount, QString &AUnit) const
{
    const TLrQueryParams &params = FLrDatabase->QueryParams();
    ACount = QString::number(params.TimeValue());
    // The unit's word as the unit list shows it.
    const int unit = params.FilterKind() == TTSRQueryFilterTime::Years    ? 0
                     : params.FilterKind() == TTSRQueryFilterTime::Months ? 1
                     : params.FilterKind() == TTSRQueryFilterTime::Days   ? 2
                                                                          : -1;
    AUnit = unit < 0 ? QString() : cboFilterTimeSpanType->itemText(unit);
}

void TfrmTSRMain::FillGearFilterLists()
{
    FillList(lstCameras, FLrDatabase->MasterCameraList, srchbxCameras->text());
    FillList(lstLenses, FLrDatabase->MasterLensList, srchbxLenses->text());
}

void TfrmTSRMain::CheckAllListItems(QListWidget *AList, TTSRListSelectionKind AKind)
{
    AList->setUpdatesEnabled(false);
    for (int i = 0; i < AList->count(); ++i)
        AList->item(i)->setCheckState(AKind == TTSRListSelectionKind::FilterListAll ? Qt::Checked : Qt::Unchecked);
    if (AList->count() > 0) {
        AList->setCurrentRow(0);
        AList->scrollToItem(AList->item(0));
    }
    AList->setUpdatesEnabled(true);
}

void TfrmTSRMain::ApplyGearFilter()
{
    // The selection flags are read by whatever runs now.
    if (RefuseWhileBusy(QStringLiteral("ApplyGearFilter")))
        return;
    if (CheckedIn(lstCameras) == 0 && CheckedIn(lstLenses) == 0) {
        TZEBDialog::ShowMessageError(
            QStringLiteral("You must select at least one camera or one lens to use filtering."));
        return;
    }
    const struct {
        QListWidget *list;
        TLrListItemList *master;
    } sides[] = {{lstCameras, &FLrDatabase->MasterCameraList}, {lstLenses, &FLrDatabase->MasterLensList}};
    for (const auto &side : sides) {
        SetAllSelected(*side.master, side.list->count() == 0);
        QSet<int> checked;
        for (int i = 0; i < side.list->count(); ++i)
            if (side.list->item(i)->checkState() == Qt::Checked)
                checked.insert(side.list->item(i)->data(Qt::UserRole).toInt());
        SelectItemsByID(*side.master, checked);
    }
    SetDisplayMode(TTSRDisplayMode::CatalogView);
    RefreshCatalogData();
}

void TfrmTSRMain::OnSearchBoxKeyUp(QLineEdit *ASearchBox, int AKey)
{
    if (AKey == Qt::Key_Escape)
        ASearchBox->clear();
}

QString TfrmTSRMain::FilterCountText(bool AFiltering, int ACount, const QString &AWord, const QString &ASuffix,
                                     int AMasterCount)
{
    if (AFiltering)
        return QString::number(ACount) + QLatin1Char(' ') + AWord + (ACount >= 2 ? ASuffix : QString());
    return QStringLiteral("All ") + AWord + (AMasterCount >= 2 ? ASuffix : QString());
}

void TfrmTSRMain::UpdateFilterSummary()
{
    if (!FLrDatabase)
        return;
    lblFiltered->setText(
        QStringLiteral("(") +
        FilterCountText(FLrDatabase->HasCameraFiltering(), FLrDatabase->CameraFilteringCount(), QStringLiteral("Camera"),
                        QStringLiteral("s"), static_cast<int>(FLrDatabase->MasterCameraList.size())) +
        QStringLiteral(", ") +
        FilterCountText(FLrDatabase->HasLensFiltering(), FLrDatabase->LensFilteringCount(), QStringLiteral("Lens"),
                        QStringLiteral("es"), static_cast<int>(FLrDatabase->MasterLensList.size())) +
        QStringLiteral(")"));
}
