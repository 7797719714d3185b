// The welcome view: the drop target, the two recent lists, the note and the
// application name.
#include "TSR.MainForm.h"

#include "TSR.Animations.h"
#include "TSR.DropTarget.h"
#include "TSR.ElidedLabel.h"
#include "TSR.ViewContainer.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Object names let other code find widgets by name; for example SetupUI collects the named labels
// under tbcMain.
QLabel *MakeLabel(QWidget *AParent, const char *AName, const QString &AText = QString())
{
    auto *label = new QLabel(AText, AParent);
    label->setObjectName(QString::fromLatin1(AName));
    return label;
}

// An entry of a recent list: a path cut in its middle when the row is too
// narrow, so that the catalog's file name stays in sight.
QLabel *MakeRecentLabel(QWidget *AParent, const QString &AName)
{
    auto *label = new TElidedLabel(AParent);
    label->setObjectName(AName);
    label->SetElideMode(Qt::ElideMiddle);
    // The style is found through the "styleLookup" dynamic property, the same one the drop-target
    // label uses.
    label->setProperty("styleLookup", QStringLiteral("labelHeaderStyle"));
    label->setCursor(Qt::PointingHandCursor);
    // A right-click emits customContextMenuRequested instead of showing Qt's default menu.
    label->setContextMenuPolicy(Qt::CustomContextMenu);
    return label;
}

// A plain named widget that the caller then gives a layout of its own.
QWidget *MakeLayout(QWidget *AParent, const char *AName)
{
    auto *widget = new QWidget(AParent);
    widget->setObjectName(QString::fromLatin1(AName));
    return widget;
}

// The drop target's picture: a stack of catalog pages.
QImage CatalogIcon()
{
    // The image is filled transparent first, so everything outside the rounded pages stays
    // see-through.
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colors[] = {QColor(0x1e, 0x90, 0xff, 0x60), QColor(0x1e, 0x90, 0xff, 0xa0), QColor(0x1e, 0x90, 0xff)};
    // Each page sits 16 px right of and 24 px below the one before it and is less transparent.
    // Page 0 is at (40, 24); page 2 is at (72, 72) and reaches (232, 248), still inside the 256
    // square. Page 2 is drawn last, so it is on top.
    for (int i = 0; i < 3; ++i) {
        QPainterPath path;
        path.addRoundedRect(QRectF(40 + i * 16, 24 + i * 24, 160, 176), 18, 18);
        painter.fillPath(path, colors[i]);
        painter.setPen(QPen(QColor(255, 255, 255, 200), 4));
        painter.drawPath(path);
    }
    QFont font;
    font.setPixelSize(64);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The text rectangle is the front page's own rectangle, so "Lr" is centred on the top page.
    painter.drawText(QRectF(72, 72, 160, 176), Qt::AlignCenter, QStringLiteral("Lr"));
    return image;
}

} // namespace

void TfrmTSRMain::CreateWelcomeView()
{
    // The view is added to the container hidden; it is first shown when SetupUI calls
    // SetDisplayMode(WelcomeView).
    layContentWelcome = MakeLayout(layContent, "layContentWelcome");
    layContent->AddView(layContentWelcome);
    layContentWelcome->hide();
    fltAniWelcome = new TFloatAnimation(layContentWelcome);
    fltAniWelcome->setObjectName(QStringLiteral("fltAniWelcome"));
    fltAniWelcome->SetDuration(0.5);
    fltAniWelcome->SetEasing(QEasingCurve::InOutCubic);
    // Every end of this slide, including one cut short by Stop, goes to fltAniWelcomeFinish.
    connect(fltAniWelcome, &TFloatAnimation::Finish, this, &TfrmTSRMain::fltAniWelcomeFinish);

    auto *row = new QHBoxLayout(layContentWelcome);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Left: the drop target.
    dropOpen = new TDropTarget(layContentWelcome);
    dropOpen->setObjectName(QStringLiteral("dropOpen"));
    // A fixed width keeps the drop panel steady, while the right column, added with stretch 1,
    // takes the rest of the width.
    dropOpen->setFixedWidth(341);
    dropOpen->setFrameShape(QFrame::StyledPanel);
    row->addWidget(dropOpen);
    auto *dropColumn = new QVBoxLayout(dropOpen);
    dropColumn->setContentsMargins(10, 16, 10, 10);
    lblDragDropOpen = MakeLabel(dropOpen, "lblDragDropOpen");
    QFont dropFont = lblDragDropOpen->font();
    dropFont.setPixelSize(14);
    lblDragDropOpen->setFont(dropFont);
    lblDragDropOpen->setWordWrap(true);
    // With a buddy the label reads "&&" as one ampersand, as the text means it.
    lblDragDropOpen->setBuddy(dropOpen);
    lblDragDropOpen->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblDragDropOpen->setTextFormat(Qt::PlainText);
    // The theme's heading blue, as the recent lists: one readable shade per theme.
    lblDragDropOpen->setProperty("styleLookup", QStringLiteral("labelHeaderStyle"));
    dropColumn->addWidget(lblDragDropOpen);
    dropColumn->addStretch(1);
    imgLRicon = new TRotatingImage(dropOpen);
    imgLRicon->setObjectName(QStringLiteral("imgLRicon"));
    imgLRicon->setFixedSize(128, 128);
    imgLRicon->SetImage(CatalogIcon());
    imgLRicon->SetRotationAngle(-20);
    dropColumn->addWidget(imgLRicon, 0, Qt::AlignLeft | Qt::AlignBottom);
    // Parented to the icon, so it is deleted with it. StartIconRotation and StopIconRotation drive
    // it.
    aniLRiconRotation = new TRotationAnimation(imgLRicon);
    aniLRiconRotation->setObjectName(QStringLiteral("aniLRiconRotation"));

    // Right: the two recent lists, then the notes.
    auto *right = new QWidget(layContentWelcome);
    right->setObjectName(QStringLiteral("layWelcomeRight"));
    row->addWidget(right, 1);
    auto *column = new QVBoxLayout(right);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(4);

    layWelcomeRecent = MakeLayout(right, "layWelcomeRecent");
    column->addWidget(layWelcomeRecent);
    auto *recentColumn = new QVBoxLayout(layWelcomeRecent);
    recentColumn->setContentsMargins(0, 0, 0, 0);
    recentColumn->setSpacing(0);
    lblWelcomeTSRRecent = MakeLabel(layWelcomeRecent, "lblWelcomeTSRRecent",
                                    QStringLiteral("{AppNameShort} Recently Opened Catalogs"));
    QFont headFont = lblWelcomeTSRRecent->font();
    headFont.setPixelSize(17);
    lblWelcomeTSRRecent->setFont(headFont);
    recentColumn->addWidget(lblWelcomeTSRRecent);
    // Pointers to the member pointers let one loop create the five rows and labels and store each
    // in its own field.
    QWidget **rows[] = {&layTSRRecent1, &layTSRRecent2, &layTSRRecent3, &layTSRRecent4, &layTSRRecent5};
    QLabel **labels[] = {&lblWelcomeRecent1, &lblWelcomeRecent2, &lblWelcomeRecent3, &lblWelcomeRecent4,
                         &lblWelcomeRecent5};
    for (int i = 0; i < 5; ++i) {
        *rows[i] = MakeLayout(layWelcomeRecent, QStringLiteral("layTSRRecent%1").arg(i + 1).toLatin1().constData());
        (*rows[i])->setFixedHeight(25);
        recentColumn->addWidget(*rows[i]);
        auto *line = new QHBoxLayout(*rows[i]);
        line->setContentsMargins(0, 0, 0, 0);
        QLabel *label = MakeRecentLabel(*rows[i], QStringLiteral("lblWelcomeRecent%1").arg(i + 1));
        // Tags 1 to 5 number the recent entries in list order.
        label->setProperty("tag", i + 1);
        line->addWidget(label);
        *labels[i] = label;
        // Only the first row carries the browse button; its tag of 10 keeps it apart from the
        // entries' 1 to 5.
        if (i == 0) {
            btnBrowseForCatalog = new QPushButton(QStringLiteral("Open Lightroom Catalog..."), *rows[i]);
            btnBrowseForCatalog->setObjectName(QStringLiteral("btnBrowseForCatalog"));
            btnBrowseForCatalog->setProperty("tag", 10);
            line->addWidget(btnBrowseForCatalog);
        }
        line->addStretch(1);
    }

    layWelcomeLRCatalogs = MakeLayout(right, "layWelcomeLRCatalogs");
    column->addWidget(layWelcomeLRCatalogs);
    auto *lrColumn = new QVBoxLayout(layWelcomeLRCatalogs);
    lrColumn->setContentsMargins(0, 0, 0, 0);
    lrColumn->setSpacing(0);
    lblWelcomeLRRecent = MakeLabel(layWelcomeLRCatalogs, "lblWelcomeLRRecent",
                                   QStringLiteral("Lightroom Recently Opened Catalogs"));
    lblWelcomeLRRecent->setFont(headFont);
    lrColumn->addWidget(lblWelcomeLRRecent);
    QLabel **lrLabels[] = {&lblWelcomeRecentLR1, &lblWelcomeRecentLR2, &lblWelcomeRecentLR3, &lblWelcomeRecentLR4,
                           &lblWelcomeRecentLR5};
    // These five labels sit straight in the column, without row widgets or tags, unlike the first
    // list.
    for (int i = 0; i < 5; ++i) {
        QLabel *label = MakeRecentLabel(layWelcomeLRCatalogs, QStringLiteral("lblWelcomeRecentLR%1").arg(i + 1));
        label->setFixedHeight(25);
        lrColumn->addWidget(label);
        *lrLabels[i] = label;
    }

    layWelcomeNotes = MakeLayout(right, "layWelcomeNotes");
    // Stretch 1 gives the notes block the height left over after the two fixed-height lists.
    column->addWidget(layWelcomeNotes, 1);
    auto *notesColumn = new QVBoxLayout(layWelcomeNotes);
    notesColumn->setContentsMargins(0, 0, 0, 0);
    lblAppName = MakeLabel(layWelcomeNotes, "lblAppName", QStringLiteral("Tessaro"));
    QFont nameFont = lblAppName->font();
    nameFont.setPixelSize(80);
    lblAppName->setFont(nameFont);
    lblAppName->setAlignment(Qt::AlignCenter);
    // Clicks reach lblAppNameClick through TfrmTSRMain::eventFilter.
    lblAppName->installEventFilter(this);
    notesColumn->addWidget(lblAppName, 1);
    // The duration and colours set here are replaced by AnimateAppName each time it runs.
    clraniAppName = new TColorAnimation(lblAppName);
    clraniAppName->setObjectName(QStringLiteral("clraniAppName"));
    clraniAppName->SetDuration(2);
    clraniAppName->SetStartValue(0xFF60CAED);
    clraniAppName->SetStopValue(0xFFFFFFFF);
    // SetupUI replaces the {AppNameShort} placeholders through TranslateAppDetails.
    lblWelcomeNote = MakeLabel(layWelcomeNotes, "lblWelcomeNote",
                               QStringLiteral("{AppNameShort} always opens the Lightroom catalog in a read-only mode. "
                                              "This ensures that no modifications are made to the catalog by "
                                              "{AppNameShort}."));
    lblWelcomeNote->setWordWrap(true);
    lblWelcomeNote->setAlignment(Qt::AlignCenter);
    // Room for the note's two lines at the narrowest window.
    lblWelcomeNote->setMinimumHeight(lblWelcomeNote->fontMetrics().lineSpacing() * 3);
    notesColumn->addWidget(lblWelcomeNote);
}
