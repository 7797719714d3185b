// The Catalog Details page: photo ratings, catalog facts and the drive pie.
#include "TSR.MainForm.h"

#include "TSR.Charts.h"
#include "TSR.FormBuilders.h"
#include "TSR.StarRating.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using B = TTSRFormBuilder;

void TfrmTSRMain::CreateCatalogDetailsPage()
{
    // The facts and the drive pie each get half the width through equal stretch.
    auto *row = new QHBoxLayout(tiCatalogDetails);
    auto *left = new QWidget(tiCatalogDetails);
    left->setObjectName(QStringLiteral("layCatalogDetailsFacts"));
    row->addWidget(left, 1);
    auto *column = new QVBoxLayout(left);

    column->addWidget(B::Header(left, QStringLiteral("Photo Ratings:")));
    auto *ratings = new QGridLayout;
    // Pointers to the form's pointer fields let the loop assign lblRating0 to lblRating5 and
    // rating0 to rating5 directly.
    QLabel **ratingLabels[] = {&lblRating0, &lblRating1, &lblRating2, &lblRating3, &lblRating4, &lblRating5};
    QWidget **ratingStars[] = {&rating0, &rating1, &rating2, &rating3, &rating4, &rating5};
    // k is the star count and also the grid row.
    for (int k = 0; k <= 5; ++k) {
        *ratingLabels[k] = B::Label(left, QStringLiteral("lblRating%1").arg(k),
                                    k == 0 ? QStringLiteral("Unrated") : QString());
        (*ratingLabels[k])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ratings->addWidget(*ratingLabels[k], k, 1);
        // The stars sit at the label's left, inside it.
        *ratingStars[k] = new TStarRating(k, *ratingLabels[k]);
        (*ratingStars[k])->setObjectName(QStringLiteral("rating%1").arg(k));
        auto *inside = new QHBoxLayout(*ratingLabels[k]);
        inside->setContentsMargins(0, 0, 0, 0);
        inside->addWidget(*ratingStars[k], 0, Qt::AlignLeft | Qt::AlignVCenter);
        // The stretch keeps the stars at the left. The minimum width set next leaves 160 pixels
        // beyond the stars for the count text.
        inside->addStretch(1);
        (*ratingLabels[k])->setMinimumWidth((*ratingStars[k])->sizeHint().width() + 160);
    }
    column->addLayout(ratings);

    column->addSpacing(12);
    column->addWidget(B::Header(left, QStringLiteral("Catalog Specifics:")));
    auto *specs = new QGridLayout;
    const QString captions[] = {QStringLiteral("Catalog Size:"), QStringLiteral("Last Backup:"),
                                QStringLiteral("Last Optimization:"), QStringLiteral("Free Space on Catalog Drive:")};
    QLabel **values[] = {&lblCatSpecValue1, &lblCatSpecValue2, &lblCatSpecValue3, &lblCatSpecValue4};
    // Four rows whose value labels, lblCatSpecValue1 to lblCatSpecValue4, are filled by
    // FillCatalogDetails in this order.
    for (int i = 0; i < 4; ++i) {
        specs->addWidget(B::Caption(left, captions[i]), i, 0);
        *values[i] = B::Label(left, QStringLiteral("lblCatSpecValue%1").arg(i + 1));
        specs->addWidget(*values[i], i, 1);
    }
    specs->setColumnStretch(1, 1);
    column->addLayout(specs);
    // The stretch keeps both groups at the top of the column.
    column->addStretch(1);

    auto *right = new QWidget(tiCatalogDetails);
    right->setObjectName(QStringLiteral("layCatalogSpace"));
    row->addWidget(right, 1);
    auto *chartColumn = new QVBoxLayout(right);
    lblCatalogSpace = B::Label(right, QStringLiteral("lblCatalogSpace"));
    chartColumn->addWidget(lblCatalogSpace);
    chtCatalogSpace = B::Make<TChart>(right, QStringLiteral("chtCatalogSpace"));
    // Three legend rows, one for each of the three slices FillCatalogDetails adds, each row
    // showing the value and share.
    chtCatalogSpace->SetLegendRows(3, true);
    chartColumn->addWidget(chtCatalogSpace, 1);
}
