// The gear-filter view: the camera and lens check lists.
#include "TSR.MainForm.h"

#include "TSR.Animations.h"
#include "TSR.FormBuilders.h"
#include "TSR.ViewContainer.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

using B = TTSRFormBuilder;

namespace {

// One side: caption, search box, list, and the two check buttons.
QWidget *GearList(QWidget *AParent, const QString &AName, const QString &ACaption, QLineEdit *&ASearch,
                  const QString &ASearchName, const QString &AHint, QListWidget *&AList, const QString &AListName,
                  QPushButton *&AAll, const QString &AAllName, int AAllTag, QPushButton *&ANone,
                  const QString &ANoneName, int ANoneTag)
{
    // Builds one side of the splitter as a QWidget under AParent: a header, a search box, the list
    // and a row of two buttons, stacked in one column. Each widget it creates is also handed back
    // through the matching reference parameter, so the caller's fields (srchbxCameras, lstCameras
    // and the rest) point at the widgets that end up on screen.
    QWidget *side = B::Make<QWidget>(AParent, AName);
    auto *column = new QVBoxLayout(side);
    column->addWidget(B::Header(side, ACaption));
    ASearch = B::Make<QLineEdit>(side, ASearchName);
    ASearch->setPlaceholderText(QStringLiteral("Search"));
    ASearch->setToolTip(AHint);
    ASearch->setClearButtonEnabled(true);
    column->addWidget(ASearch);
    AList = B::Make<QListWidget>(side, AListName);
    // One line of text and a check box each: a list of tens of thousands of
    // models need not measure every row.
    AList->setUniformItemSizes(true);
    // Stretch factor 1 gives the list all spare height, while the header, the search box and the
    // button row keep their natural size.
    column->addWidget(AList, 1);
    // The row is created without a parent; addLayout below hands it to the column, which then owns
    // it.
    auto *row = new QHBoxLayout;
    AAll = B::Button(side, AAllName, QStringLiteral("Check All"), AAllTag);
    ANone = B::Button(side, ANoneName, QStringLiteral("Check None"), ANoneTag);
    row->addWidget(AAll);
    row->addWidget(ANone);
    // The trailing stretch keeps both buttons at the left, at their natural width.
    row->addStretch(1);
    column->addLayout(row);
    return side;
}

} // namespace

void TfrmTSRMain::CreateFilterView()
{
    // The filter view is a child of layContent and is registered with it through AddView. It stays
    // hidden until it is shown.
    layContentFilter = B::Make<QWidget>(layContent, QStringLiteral("layContentFilter"));
    // With autoFillBackground set, the view paints its own palette background instead of letting
    // its parent show through its empty areas.
    layContentFilter->setAutoFillBackground(true);
    layContent->AddView(layContentFilter);
    layContentFilter->hide();
    // The animation is parented to the view, so Qt deletes it along with the view. When it ends,
    // fltAniFilterFinish runs.
    fltAniFilter = new TFloatAnimation(layContentFilter);
    fltAniFilter->setObjectName(QStringLiteral("fltAniFilter"));
    fltAniFilter->SetDuration(0.5);
    fltAniFilter->SetEasing(QEasingCurve::InOutCubic);
    connect(fltAniFilter, &TFloatAnimation::Finish, this, &TfrmTSRMain::fltAniFilterFinish);

    auto *column = new QVBoxLayout(layContentFilter);
    auto *top = new QHBoxLayout;
    lblFilteringInstruction =
        B::Label(layContentFilter, QStringLiteral("lblFilteringInstruction"),
                 QStringLiteral("Gear filtering limits the results to the selected cameras and lenses.\n"
                                "Note: Selecting no items from a list is the same as selecting all items."));
    top->addWidget(lblFilteringInstruction, 1);
    // The Cancel button also takes Escape as its shortcut, so pressing Esc clicks it. The numbers
    // 130 and 140 are the button tags passed to B::Button.
    btnCancelFiltering = B::Button(layContentFilter, QStringLiteral("btnCancelFiltering"), QStringLiteral("Cancel"), 130);
    btnCancelFiltering->setShortcut(QKeySequence(Qt::Key_Escape));
    btnApplyFiltering =
        B::Button(layContentFilter, QStringLiteral("btnApplyFiltering"), QStringLiteral("Apply Filter"), 140);
    top->addWidget(btnCancelFiltering);
    top->addWidget(btnApplyFiltering);
    column->addLayout(top);

    // The camera side gets a minimum width of 225, and setChildrenCollapsible(false) stops the
    // splitter handle from squeezing either side down to nothing.
    spitCamerasLenses = B::Make<QSplitter>(layContentFilter, QStringLiteral("spitCamerasLenses"));
    QWidget *cameras = GearList(spitCamerasLenses, QStringLiteral("layFilterCameras"), QStringLiteral("Cameras"),
                                srchbxCameras, QStringLiteral("srchbxCameras"),
                                QStringLiteral("Filters the Cameras List"), lstCameras, QStringLiteral("lstCameras"),
                                btnCamerasSelectAll, QStringLiteral("btnCamerasSelectAll"), 133, btnCamerasSelectNone,
                                QStringLiteral("btnCamerasSelectNone"), 134);
    cameras->setMinimumWidth(225);
    spitCamerasLenses->addWidget(cameras);
    QWidget *lenses = GearList(spitCamerasLenses, QStringLiteral("layFilterLenses"), QStringLiteral("Lenses"),
                               srchbxLenses, QStringLiteral("srchbxLenses"), QStringLiteral("Filters the Lens List"),
                               lstLenses, QStringLiteral("lstLenses"), btnLensesSelectAll,
                               QStringLiteral("btnLensesSelectAll"), 135, btnLensesSelectNone,
                               QStringLiteral("btnLensesSelectNone"), 136);
    spitCamerasLenses->addWidget(lenses);
    spitCamerasLenses->setChildrenCollapsible(false);
    // Stretch 1 gives the splitter all the height left below the instruction and button row.
    column->addWidget(spitCamerasLenses, 1);
}

void TfrmTSRMain::CreateContextMenus()
{
    // Each menu item gets an object name and an integer "tag" dynamic property. Open (111) and
    // Open Folder (112) carry the same tags in both recent menus, so code that reads only the tag
    // cannot tell the two menus apart. The chart items use tag 0, the same value as the separator.
    auto action = [](QMenu *AMenu, const char *AName, const QString &AText, int ATag) {
        auto *item = AMenu->addAction(AText);
        item->setObjectName(QString::fromLatin1(AName));
        item->setProperty("tag", ATag);
        return item;
    };
    // The menus are parented to the window, so they live exactly as long as it does.
    pumRecentTSR = new QMenu(this);
    pumRecentTSR->setObjectName(QStringLiteral("pumRecentTSR"));
    miRecentTSROpen = action(pumRecentTSR, "miRecentTSROpen", QStringLiteral("Open"), 111);
    miRecentTSROpenFolder = action(pumRecentTSR, "miRecentTSROpenFolder", QStringLiteral("Open Folder"), 112);
    // addSeparator returns a QAction, which gets a name and a tag of 0 like the other items.
    miRecentTSRn1 = pumRecentTSR->addSeparator();
    miRecentTSRn1->setObjectName(QStringLiteral("miRecentTSRn1"));
    miRecentTSRn1->setProperty("tag", 0);
    miRecentTSRRemove = action(pumRecentTSR, "miRecentTSRRemove", QStringLiteral("Remove from recent list"), 113);

    pumRecentLR = new QMenu(this);
    pumRecentLR->setObjectName(QStringLiteral("pumRecentLR"));
    miRecentLROpen = action(pumRecentLR, "miRecentLROpen", QStringLiteral("Open"), 111);
    miRecentLROpenFolder = action(pumRecentLR, "miRecentLROpenFolder", QStringLiteral("Open Folder"), 112);

    pumChart = new QMenu(this);
    pumChart->setObjectName(QStringLiteral("pumChart"));
    miChartSave = action(pumChart, "miChartSave", QStringLiteral("Save Chart Image..."), 0);
    miChartSep1 = pumChart->addSeparator();
    miChartSep1->setObjectName(QStringLiteral("miChartSep1"));
    miChartExportCSV = action(pumChart, "miChartExportCSV", QStringLiteral("Export Chart to CSV..."), 0);
}
