// The refresh of the catalog view and the summary blocks of the Overview,
// Cameras, Lenses and Files tabs.
#include "TSR.MainForm.h"

#include "TSR.App.h"
#include "TSR.Charts.h"
#include "TSR.Controls.h"
#include "TSR.Guard.h"
#include "TSR.LRDatabase.h"
#include "TSR.Menus.h"
#include "TSR.StatsFormat.h"
#include "TSR.Types.h"
#include "ZEB.Log.h"
#include "ZEB.UIUtils.h"

#include <QApplication>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QLabel>
#include <QTabWidget>

#include <exception>

namespace {

// The rank colour a top-three label stands for, as the design gives it.
constexpr char kRankColor[] = "rankColor";

} // namespace

void TfrmTSRMain::RefreshCatalogData()
{
    // Other work that reads the lists is waited for.
    if (FBusyCount > 0 && RefuseWhileBusy(QStringLiteral("RefreshCatalogData")))
        return;
    // The filter's fields stay open to typing while a refresh runs: a value
    // committed meanwhile is taken when that refresh ends, in one refresh more
    // that reads the fields as they are then, so the last value wins.
    if (FRefreshing) {
        FRefreshPending = true;
        return;
    }
    SetRefreshing(true);
    StartRefresh();
}

void TfrmTSRMain::StartRefresh()
{
    FRefreshPending = false;
    TLrQueryParams &params = FLrDatabase->QueryParams();
    const TLrQueryParams shown = params;
    try {
        UpdateQueryParams();
        if (!FRefreshParams)
            FRefreshParams = std::make_unique<TLrQueryParams>();
        *FRefreshParams = params;
        // The statements run on worker threads while the window paints and
        // answers; their rows come back here, in this thread. They take the
        // parameters as they are now, so those of the figures on show can
        // come back at once for whatever is rebuilt from them meanwhile.
        FLrDatabase->StartPrimaryLists([this] {
            TTSRGuard::Run(this, QStringLiteral("RefreshCatalogData"), [this] { FinishRefresh(); });
        });
        params = shown;
    } catch (...) {
        params = shown;
        SetRefreshing(false);
        throw;
    }
}

void TfrmTSRMain::DropRefresh(const QString &AOperation)
{
    if (!FRefreshing)
        return;
    App->AddLogItem(TLogEntryType::letInfo, AOperation, QStringLiteral("Refresh Dropped"), QString(), QString());
    // Its workers stop as at the window's close, and its rows never come. An
    // open that has not handed over yet leaves no catalog behind.
    if (FLrDatabase->OpenRunning())
        FLrDatabase->CloseCatalog();
    else
        FLrDatabase->CancelPrimaryLists();
    SetRefreshing(false);
}

void TfrmTSRMain::FinishRefresh()
{
    // These rows answer values that the fields no longer hold: showing them
    // would only flash figures that do not match the filter. Rows that failed
    // (another program's lock, a damaged catalog) are reported now, not tried
    // again under the new values.
    if (FRefreshPending && !ShuttingDown() && !FLrDatabase->PrimaryListsFailed()) {
        StartRefresh();
        return;
    }
    SetRefreshing(false);
    try {
        FLrDatabase->SetQueryParams(*FRefreshParams);
        FLrDatabase->TakePrimaryLists();
        FillSummaryTabs();
        BuildTextReport();
        FillCatalogDetails();
        tbcMain->setCurrentWidget(tiOverview);
        UpdateFilterSummary();
        SetDisplayMode(TTSRDisplayMode::CatalogView);
        FillGearFilterLists();
    } catch (const std::exception &e) {
        // A damaged catalog, or one whose tables lack a column, fails here and
        // not at the open. Leave no half-filled catalog view behind: tell the
        // user, close the catalog and go back to the welcome view.
        const QString path = FLrDatabase->CatalogFileName();
        const QString message = QString::fromUtf8(e.what());
        App->AddLogItem(TLogEntryType::letError, QStringLiteral("RefreshCatalogData"), QStringLiteral("Error"),
                        message, path);
        TZEBDialog::ShowMessageError(message + QStringLiteral("\n\n") + path);
        if (ShuttingDown())
            return;
        CloseCatalog();
        FMainMenu->SetMenuStatesAll();
    }
}

void TfrmTSRMain::SetRefreshing(bool AValue)
{
    if (FRefreshing == AValue)
        return;
    FRefreshing = AValue;
    // The busy arrow, not the wait cursor: the window still takes input.
    if (AValue)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
    prgRefreshBusy->setVisible(AValue);
    // The figures on show are those of the filter before; a refresh that
    // takes more than a moment says so over them (over the welcome view for
    // an open started there).
    if (AValue) {
        if (!covRefreshing) {
            covRefreshing = new TTSRBusyCover(this);
            covRefreshing->setObjectName(QStringLiteral("covRefreshing"));
        }
        covRefreshing->Start(FDisplayMode == TTSRDisplayMode::CatalogView   ? static_cast<QWidget *>(tbcMain)
                             : FDisplayMode == TTSRDisplayMode::FilterView ? layContentFilter
                                                                           : layContentWelcome);
    } else if (covRefreshing) {
        if (FShutDown)
            covRefreshing->Cancel();
        else
            covRefreshing->Stop();
    }
    if (!AValue)
        FRefreshPending = false;
    UpdateListCommands();
    // The gear lists are filled from the rows of the running refresh, and
    // Apply must not change the selection that it reads: both wait for them.
    // The time filter's fields do not (see RefreshCatalogData).
    for (QWidget *input : {static_cast<QWidget *>(btnFilterGear), static_cast<QWidget *>(btnApplyFiltering)})
        input->setEnabled(!AValue);
}

void TfrmTSRMain::SetTopItem(QLabel *ALabel, int ARank, bool ANumbered, QRgb AColor, const QString &AName,
                             int ACount, int AItemCount, TChart *ASeries)
{
    const qint64 total = FLrDatabase->FileFormatTotal;
    // A very long name would widen its column over the others.
    ALabel->setText(TopItemLabelText(ARank, ANumbered, ChartShortText(AName), ACount, AItemCount, total));
    if (ANumbered) {
        if (ARank < AItemCount && ASeries)
            ASeries->AddSlice(ACount, TopItemSliceText(AName, ACount, total), AColor);
        ALabel->setProperty(kRankColor, QVariant::fromValue<uint>(AColor));
        ShowRankColor(ALabel);
    } else {
        ALabel->setStyleSheet(QString());
    }
}

void TfrmTSRMain::ShowRankColor(QLabel *ALabel)
{
    // The rank colour's own hue, in the shade that reads on what the label
    // lies on in the current theme; the pie keeps the colour as it is.
    const QRgb shown = ReadableTextColor(ALabel, ALabel->property(kRankColor).toUInt());
    ALabel->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgb(shown).name()));
}

void TfrmTSRMain::UpdateRankColors()
{
    for (QLabel *label : {lblCameraSummaryPopular1, lblCameraSummaryPopular2, lblCameraSummaryPopular3,
                          lblLensSummaryPopular1, lblLensSummaryPopular2, lblLensSummaryPopular3,
                          lblFileSummaryPopular1, lblFileSummaryPopular2, lblFileSummaryPopular3})
        // Only a label that shows a rank colour now (none before a catalog).
        if (label && !label->styleSheet().isEmpty() && label->property(kRankColor).isValid())
            ShowRankColor(label);
}

namespace {

// The components of one summary block: the ranked labels, the detail label,
// the pie and its no-results label.
struct TSummaryBlock {
    QLabel *Popular[3];
    QLabel *DetailPopular;
    TChart *Chart;
    QLabel *NoResults;
};

} // namespace

void TfrmTSRMain::FillSummaryTabs()
{
    if (!FLrDatabase->CatalogLoaded()) {
        glpOverview->setVisible(false);
        return;
    }
    const auto fillBlock = [this](const TLrListItemList &AList, const TSummaryBlock &ABlock) {
        const int count = int(AList.size());
        ABlock.Chart->BeginUpdate();
        ABlock.Chart->ClearSlices();
        for (int rank = 0; rank < 3; ++rank) {
            const bool has = rank < count;
            SetTopItem(ABlock.Popular[rank], rank, true, TopItemColors[rank],
                       has ? AList[size_t(rank)]->DisplayName() : QString(),
                       has ? AList[size_t(rank)]->DBCount() : 0, count, ABlock.Chart);
        }
        SetTopItem(ABlock.DetailPopular, 0, false, 0, count ? AList.front()->DisplayName() : QString(),
                   count ? AList.front()->DBCount() : 0, count, nullptr);
        ABlock.Chart->EndUpdate();
        const bool slices = ABlock.Chart->SliceCount() > 0;
        ABlock.NoResults->setVisible(!slices);
        ABlock.Chart->setVisible(slices);
    };

    // Cameras.
    FLrDatabase->SortCameraList(false, false);
    const QString cameraTotal = FormatCount(qint64(FLrDatabase->CameraList.size()));
    lblCameraSummaryTotal->setText(cameraTotal);
    lblCameraDetailsTotal->setText(cameraTotal);
    const QString iso = FLrDatabase->ISOMostPopular
                            ? QStringLiteral("ISO ") + QString::number(FLrDatabase->ISOMostPopular->IntValue())
                            : QStringLiteral("N/A");
    lblCameraSummaryFavoriteISO->setText(iso);
    lblCameraDetailsFavoriteISO->setText(iso);
    fillBlock(FLrDatabase->CameraList, {{lblCameraSummaryPopular1, lblCameraSummaryPopular2, lblCameraSummaryPopular3},
                                        lblCameraDetailsPopular1, chtCameraSummary, lblOverviewCamerasNoResults});
    cboCameraUsageItemsChange();
    cboCameraDetailsISOUsageOrderChange();

    // Lenses.
    FLrDatabase->SortLensList(false, false);
    const QString lensTotal = FormatCount(qint64(FLrDatabase->LensList.size()));
    lblLensSummaryTotal->setText(lensTotal);
    lblLensDetailsTotal->setText(lensTotal);
    const QString aperture =
        FLrDatabase->ApertureMostPopular ? FLrDatabase->ApertureMostPopular->DisplayName() : QStringLiteral("N/A");
    lblLensSummaryFavoriteAperture->setText(aperture);
    lblLensDetailsFavoriteAperture->setText(aperture);
    const QString focal = FLrDatabase->FocalLengthMostPopular ? FLrDatabase->FocalLengthMostPopular->DisplayName()
                                                              : QStringLiteral("N/A");
    lblLensSummaryFavoriteFocalLength->setText(focal);
    lblLensDetailsFavoriteFocalLength->setText(focal);
    fillBlock(FLrDatabase->LensList, {{lblLensSummaryPopular1, lblLensSummaryPopular2, lblLensSummaryPopular3},
                                      lblLensDetailsPopular1, chtLensSummary, lblOverviewLensNoResults});
    cboLensUsageItemsChange();
    cboLensDetailsApertureItemsChange();
    cboLensDetailsFocalLengthItemsChange();

    // File formats.
    FLrDatabase->SortFileFormatList(false, false);
    const QString formats = FormatCount(qint64(FLrDatabase->FileFormatList.size()));
    lblFileSummaryTotalFormats->setText(formats);
    lblFileDetailsTotalFormats->setText(formats);
    const QString files = FormatCount(FLrDatabase->FileFormatTotal);
    lblFileSummaryTotalFiles->setText(files);
    lblFileDetailsTotalFiles->setText(files);
    fillBlock(FLrDatabase->FileFormatList, {{lblFileSummaryPopular1, lblFileSummaryPopular2, lblFileSummaryPopular3},
                                            lblFileDetailsPopular1, chtFileSummary, lblOverviewFilesNoResults});
    cboFileUsageItemsChange();
    SetupPhotoVolumeChart();

    glpOverview->setVisible(true);
}

namespace {

// One usage pie: the first N items of a list sorted by count, largest first.
// Returns the number of slices.
int FillUsagePie(TChart *AChart, const TLrListItemList &AList, int ATopCount)
{
    AChart->BeginUpdate();
    AChart->ClearSlices();
    for (const auto &item : AList) {
        if (ATopCount > 0 && AChart->SliceCount() >= ATopCount)
            break;
        AChart->AddSlice(item->DBCount(), item->DisplayName());
    }
    AChart->EndUpdate();
    return AChart->SliceCount();
}

} // namespace

void TfrmTSRMain::cboCameraUsageItemsChange()
{
    FLrDatabase->SortCameraList(false, false);
    const int slices = FillUsagePie(chtCameraUsage, FLrDatabase->CameraList, TopCountFromCombo(cboCameraUsageItems));
    lblCameraSummaryNoResults->setVisible(slices == 0);
    layCameraDetailsChart->setVisible(slices > 0);
}

void TfrmTSRMain::cboLensUsageItemsChange()
{
    FLrDatabase->SortLensList(false, false);
    FillUsagePie(chtLensUsage, FLrDatabase->LensList, TopCountFromCombo(cboLensUsageItems));
    const bool items = !FLrDatabase->LensList.empty();
    lblLensSummaryNoLensResults->setVisible(!items);
    layLensUsageChart->setVisible(items);
}

void TfrmTSRMain::cboFileUsageItemsChange()
{
    FLrDatabase->SortFileFormatList(false, false);
    const int slices =
        FillUsagePie(chtFileFormatUsage, FLrDatabase->FileFormatList, TopCountFromCombo(cboFileUsageItems));
    lblFileSummaryNoFileResults->setVisible(slices == 0);
    layFileUsageChart->setVisible(slices > 0);
}
