// Every colour theme keeps its texts readable and its controls and chart
// marks visible: check boxes, chart texts and lines, the welcome view's blue
// texts and its notes of empty lists, the calendar's weekend days, the texts
// in fixed colours (ranks, the About link), scroll-bar handles and menu
// separators, measured as WCAG 2 contrast ratios on what the widgets draw.
#include <QAction>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QCalendarWidget>
#include <QChart>
#include <QComboBox>
#include <QCheckBox>
#include <QDateEdit>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTextCharFormat>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "CatalogWindowHarness.h"
#include "TSR.AboutForm.h"
#include "TSR.App.h"
#include "TSR.Charts.h"
#include "TSR.ChartManager.h"
#include "TSR.MainForm.h"
#include "TSR.StatsFormat.h"
#include "TSR.StyleBooks.h"
#include "ZEB.ColorUtils.h"

namespace {

constexpr double kText = 4.5;
constexpr double kControl = 3.0;

struct TTheme
{
    const char *name;
    const TTSRStyleBook &(*book)();
    const char *menuItem;
};

const TTheme kThemes[] = {
    {"None", &TTSRStyleBook::None, "miThemeNone"},
    {"Blue", &TTSRStyleBook::Blue, "miThemeBlue"},
    {"Dark", &TTSRStyleBook::Dark, "miThemeDark"},
    {"Festive", &TTSRStyleBook::PuertoRico, "miThemeFest"},
    {"Gray", &TTSRStyleBook::Gray, "miThemeGray"},
};

QString Hex(QRgb AColor)
{
    return AlphaColorToHex(AColor, true);
}

// The colour most pixels of |AImage| within |ARect| have: what a widget's
// texts and marks stand on.
QRgb MostCommonColor(const QImage &AImage, const QRect &ARect)
{
    QHash<QRgb, int> counts;
    const QRect area = ARect.intersected(AImage.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[AImage.pixel(x, y) | 0xFF000000u];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// The box edge as the eye finds it: each side of |ABox| taken at its
// strongest pixel within a pixel of the side (corners left out, they may be
// rounded), and the weakest of the four sides.
double EdgeContrast(const QImage &AImage, const QRect &ABox, QRgb ABackground)
{
    const auto strongest = [&](int x0, int y0, int x1, int y1) {
        double best = 1;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (AImage.rect().contains(x, y))
                    best = std::max(best, ContrastRatio(AImage.pixel(x, y), ABackground));
        return best;
    };
    const QRect r = ABox;
    const double sides[] = {
        strongest(r.left() + 3, r.top() - 1, r.right() - 3, r.top() + 1),
        strongest(r.left() + 3, r.bottom() - 1, r.right() - 3, r.bottom() + 1),
        strongest(r.left() - 1, r.top() + 3, r.left() + 1, r.bottom() - 3),
        strongest(r.right() - 1, r.top() + 3, r.right() + 1, r.bottom() - 3),
    };
    return *std::min_element(std::begin(sides), std::end(sides));
}

// Share of the inside of two boxes, |AFirst| in |AImageA| and |ASecond| in
// |AImageB| (same size), whose pixels differ by at least |ARatio|.
double DifferingShare(const QImage &AImageA, const QRect &AFirst, const QImage &AImageB, const QRect &ASecond,
                      double ARatio)
{
    const QRect a = AFirst.adjusted(2, 2, -2, -2), b = ASecond.adjusted(2, 2, -2, -2);
    int differing = 0, all = 0;
    for (int dy = 0; dy < a.height(); ++dy)
        for (int dx = 0; dx < a.width(); ++dx) {
            ++all;
            if (ContrastRatio(AImageA.pixel(a.x() + dx, a.y() + dy), AImageB.pixel(b.x() + dx, b.y() + dy)) >= ARatio)
                ++differing;
        }
    return all ? static_cast<double>(differing) / all : 0;
}

// The list and delegate with their option builders open to the test.
class TOpenDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    using QStyledItemDelegate::initStyleOption;
};

class TOpenList : public QListWidget
{
public:
    TOpenList()
    {
        setItemDelegate(new TOpenDelegate(this));
        setSelectionMode(QAbstractItemView::MultiSelection);
        for (const auto &[text, state] : {std::pair{"Unchecked camera", Qt::Unchecked}, {"Checked camera", Qt::Checked}}) {
            auto *item = new QListWidgetItem(QString::fromLatin1(text), this);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(state);
        }
    }
    QStyleOptionViewItem ItemOption(int ARow) const
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex index = model()->index(ARow, 0);
        option.rect = visualRect(index);
        static_cast<TOpenDelegate *>(itemDelegate())->initStyleOption(&option, index);
        return option;
    }
};

class TOpenCheckBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;
    using QCheckBox::initStyleOption;
};

enum class TRowState { Normal, Selected, Hovered, Disabled };

const char *StateName(TRowState AState)
{
    switch (AState) {
    case TRowState::Normal:
        return "normal";
    case TRowState::Selected:
        return "selected";
    case TRowState::Hovered:
        return "hovered";
    case TRowState::Disabled:
        return "disabled";
    }
    return "";
}

// One state of a check box, unchecked and checked, as drawn: the image, the
// box of each and what the box stands on.
struct TDrawnBoxes
{
    QImage Image[2];
    QRect Box[2];
    QRgb Background[2] = {0, 0};
};

void ProcessEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The two rows of a gear list in |AState|: the list itself grabbed where it
// can take the state, the hovered rows painted by its delegate as the view
// paints them under the mouse.
TDrawnBoxes DrawListRows(TRowState AState)
{
    TOpenList list;
    list.resize(260, 90);
    list.setEnabled(AState != TRowState::Disabled);
    list.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
    if (AState == TRowState::Selected)
        list.selectAll();
    ProcessEvents();
    TDrawnBoxes drawn;
    const QImage grabbed = list.viewport()->grab().toImage();
    for (int row = 0; row < 2; ++row) {
        QStyleOptionViewItem option = list.ItemOption(row);
        if (AState == TRowState::Hovered) {
            option.state |= QStyle::State_MouseOver;
            const QRect rowRect = option.rect;
            QImage image(rowRect.size(), QImage::Format_ARGB32);
            image.fill(list.palette().color(QPalette::Base));
            QPainter painter(&image);
            painter.translate(-rowRect.topLeft());
            list.itemDelegate()->paint(&painter, option, list.model()->index(row, 0));
            painter.end();
            option.rect.moveTopLeft(QPoint(0, 0));
            drawn.Image[row] = image;
        } else {
            drawn.Image[row] = grabbed;
        }
        drawn.Box[row] = list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
        // The row's own colour, at its right end past the text.
        drawn.Background[row] = drawn.Image[row].pixel(option.rect.right() - 3, option.rect.center().y()) | 0xFF000000u;
    }
    return drawn;
}

// Two check boxes of a form on a window of the theme, in |AState|.
TDrawnBoxes DrawFormCheckBoxes(TRowState AState)
{
    QWidget form;
    auto *column = new QVBoxLayout(&form);
    TOpenCheckBox *boxes[2] = {new TOpenCheckBox(QStringLiteral("Include charts"), &form),
                               new TOpenCheckBox(QStringLiteral("Link charts"), &form)};
    boxes[1]->setChecked(true);
    for (TOpenCheckBox *box : boxes) {
        box->setEnabled(AState != TRowState::Disabled);
        column->addWidget(box);
    }
    form.resize(220, 80);
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    ProcessEvents();
    TDrawnBoxes drawn;
    const QImage grabbed = form.grab().toImage();
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton option;
        boxes[i]->initStyleOption(&option);
        const QRect box = boxes[i]->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, boxes[i]);
        if (AState == TRowState::Hovered) {
            option.state |= QStyle::State_MouseOver;
            QImage image(boxes[i]->size(), QImage::Format_ARGB32);
            image.fill(form.palette().color(QPalette::Window));
            QPainter painter(&image);
            boxes[i]->style()->drawControl(QStyle::CE_CheckBox, &option, &painter, boxes[i]);
            painter.end();
            drawn.Image[i] = image;
            drawn.Box[i] = box;
        } else {
            drawn.Image[i] = grabbed;
            drawn.Box[i] = box.translated(boxes[i]->pos());
        }
        drawn.Background[i] = MostCommonColor(
            drawn.Image[i], AState == TRowState::Hovered ? drawn.Image[i].rect() : boxes[i]->geometry());
    }
    return drawn;
}

class ThemeContrast : public ::testing::Test
{
protected:
    void TearDown() override { TTSRStyleBook::Gray().Apply(); }
};

} // namespace

TEST_F(ThemeContrast, CheckBoxesShowTheirBoxAndStateInEveryTheme)
{
    const TRowState states[] = {TRowState::Normal, TRowState::Selected, TRowState::Hovered, TRowState::Disabled};
    for (const TTheme &theme : kThemes) {
        theme.book().Apply();
        for (const bool inList : {true, false})
            for (const TRowState state : states) {
                if (!inList && state == TRowState::Selected)
                    continue; // a form has no selected rows
                SCOPED_TRACE(std::string(theme.name) + (inList ? " list row " : " form check box ") +
                             StateName(state));
                const TDrawnBoxes drawn = inList ? DrawListRows(state) : DrawFormCheckBoxes(state);
                for (int checked = 0; checked < 2; ++checked) {
                    ASSERT_TRUE(drawn.Box[checked].isValid());
                    const double edge = EdgeContrast(drawn.Image[checked], drawn.Box[checked], drawn.Background[checked]);
                    // Disabled controls are exempt from the ratio but must not vanish.
                    EXPECT_GE(edge, state == TRowState::Disabled ? 1.8 : kControl)
                        << (checked ? "checked" : "unchecked") << " box on " << Hex(drawn.Background[checked]).toStdString();
                }
                // Checked and unchecked tell apart at a glance: a good part of the
                // box changes, and changes strongly.
                EXPECT_GE(DifferingShare(drawn.Image[0], drawn.Box[0], drawn.Image[1], drawn.Box[1], kControl), 0.12);
            }
    }
}

TEST_F(ThemeContrast, PaletteTextsAreReadableInEveryTheme)
{
    const struct {
        QPalette::ColorRole text, background;
    } pairs[] = {
        {QPalette::WindowText, QPalette::Window},  {QPalette::Text, QPalette::Base},
        {QPalette::Text, QPalette::AlternateBase}, {QPalette::ButtonText, QPalette::Button},
        {QPalette::HighlightedText, QPalette::Highlight}, {QPalette::ToolTipText, QPalette::ToolTipBase},
    };
    for (const TTheme &theme : kThemes) {
        const QPalette &palette = theme.book().Palette();
        for (const auto &p : pairs) {
            const QRgb text = palette.color(QPalette::Active, p.text).rgb();
            const QRgb background = palette.color(QPalette::Active, p.background).rgb();
            EXPECT_GE(ContrastRatio(text, background), kText)
                << theme.name << ": " << Hex(text).toStdString() << " on " << Hex(background).toStdString();
        }
    }
}

namespace {

// Every text a chart draws (title, legend, axes, value labels) and every
// line and mark of its series, against what the chart stands on in |AImage|
// (the window grabbed over the chart).
void ExpectChartReadable(QChartView *AChart, const QImage &AImage)
{
    SCOPED_TRACE(AChart->objectName().toStdString());
    const QRgb background = MostCommonColor(AImage, AImage.rect());
    QChart *chart = AChart->chart();
    const auto expectText = [&](const QColor &AColor, const QString &AWhat) {
        EXPECT_GE(ContrastRatio(AColor.rgb(), background), kText)
            << AWhat.toStdString() << " " << Hex(AColor.rgb()).toStdString() << " on " << Hex(background).toStdString();
    };
    expectText(chart->titleBrush().color(), QStringLiteral("title"));
    if (chart->legend()->isVisible())
        expectText(chart->legend()->labelColor(), QStringLiteral("legend"));
    int texts = 0;
    for (QGraphicsItem *item : AChart->scene()->items()) {
        if (!item->isVisible())
            continue;
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && !text->toPlainText().isEmpty()) {
            expectText(text->defaultTextColor(), text->toPlainText());
            ++texts;
        } else if (auto *simple = dynamic_cast<QGraphicsSimpleTextItem *>(item); simple && !simple->text().isEmpty()) {
            expectText(simple->brush().color(), simple->text());
            ++texts;
        }
    }
    EXPECT_GT(texts, 0);
    for (QAbstractSeries *series : chart->series()) {
        if (auto *line = qobject_cast<QLineSeries *>(series)) {
            EXPECT_GE(ContrastRatio(line->pen().color().rgb(), background), kControl)
                << "line " << Hex(line->pen().color().rgb()).toStdString() << " on " << Hex(background).toStdString();
        }
        if (auto *bars = qobject_cast<QBarSeries *>(series)) {
            for (QBarSet *set : bars->barSets())
                EXPECT_GE(ContrastRatio(set->color().rgb(), background), kControl)
                    << "bars " << Hex(set->color().rgb()).toStdString() << " on " << Hex(background).toStdString();
        }
    }
}

QImage GrabOver(QWidget &AWindow, QWidget *AWidget)
{
    return AWindow.grab(QRect(AWidget->mapTo(&AWindow, QPoint(0, 0)), AWidget->size())).toImage();
}

} // namespace

TEST_F(ThemeContrast, ChartsWelcomeTextsAndCalendarReadInEveryTheme)
{
    FixtureCatalog catalog;
    const int lens = catalog.AddLens(QStringLiteral("Lens 35"));
    const char *months[] = {"2020-01-15T10:00:00", "2020-02-15T10:00:00", "2020-03-15T10:00:00",
                            "2020-04-15T10:00:00"};
    for (int i = 0; i < 4; ++i) {
        const int camera = catalog.AddCamera(QStringLiteral("Camera %1").arg(i + 1));
        AddPhotos(catalog, PhotoBatch()
                               .Count(4 + i)
                               .Camera(camera)
                               .Lens(lens)
                               .Iso(100 << i)
                               .Aperture(2.8 + i)
                               .FocalLength(35.0 + 15 * i)
                               .Format(i % 2 ? "JPG" : "RAW")
                               .Captured(QString::fromLatin1(months[i])));
    }
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    ASSERT_TRUE(h.ShowWithoutAnimations({1100, 760}));
    // Opened once, the catalog is an entry of the recent list.
    w.OpenCatalogFile(catalog.Path());
    WaitForRefresh(w);
    ASSERT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();

    for (const TTheme &theme : kThemes) {
        SCOPED_TRACE(theme.name);
        w.findChild<QAction *>(QString::fromLatin1(theme.menuItem))->trigger();
        w.findChild<QAction *>(QStringLiteral("miClose"))->trigger();
        ProcessEvents();
        ASSERT_EQ(w.DisplayMode(), TTSRDisplayMode::WelcomeView);

        // The welcome view: the recent list and the drop target's text.
        for (QLabel *label : {w.lblWelcomeRecent1, w.lblDragDropOpen}) {
            ASSERT_TRUE(label->isEnabled()) << label->objectName().toStdString();
            const QRgb text = label->palette().color(label->foregroundRole()).rgb();
            const QRgb background = MostCommonColor(GrabOver(w, label), QRect(QPoint(0, 0), label->size()));
            EXPECT_GE(ContrastRatio(text, background), kText)
                << label->objectName().toStdString() << " " << Hex(text).toStdString() << " on "
                << Hex(background).toStdString();
        }

        // The calendar pop-up: the days Qt colours (the weekend) on the day
        // cells and on the row of weekday names.
        QCalendarWidget *calendar = w.calPickerStart->calendarWidget();
        ASSERT_NE(calendar, nullptr);
        calendar->ensurePolished();
        auto *view = calendar->findChild<QTableView *>();
        ASSERT_NE(view, nullptr);
        int coloured = 0;
        for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
            const QTextCharFormat format = calendar->weekdayTextFormat(Qt::DayOfWeek(day));
            if (!format.hasProperty(QTextFormat::ForegroundBrush))
                continue;
            ++coloured;
            const QRgb text = format.foreground().color().rgb();
            for (const QPalette::ColorRole role : {QPalette::Base, QPalette::AlternateBase}) {
                const QRgb background = view->palette().color(role).rgb();
                EXPECT_GE(ContrastRatio(text, background), kText)
                    << "weekday " << day << " " << Hex(text).toStdString() << " on " << Hex(background).toStdString();
            }
        }
        EXPECT_EQ(coloured, 2) << "Saturday and Sunday";

        // The charts, each on the page a user finds it.
        w.OpenCatalogFile(catalog.Path());
        WaitForRefresh(w);
        for (TChart *chart : w.ChartManager()->TeeCharts()) {
            ShowTabOf(chart);
            ExpectChartReadable(chart, GrabOver(w, chart));
        }
        for (TTMSFMXChart *chart : w.ChartManager()->TMSCharts()) {
            ShowTabOf(chart);
            ExpectChartReadable(chart, GrabOver(w, chart));
        }
    }
}

namespace {

// A scroll bar whose option builder is open to the test.
class TOpenScrollBar : public QScrollBar
{
public:
    TOpenScrollBar()
        : QScrollBar(Qt::Vertical)
    {
    }
    using QScrollBar::initStyleOption;
};

// The colours of a scroll bar as drawn: the handle (the middle of the slider,
// clear of its rounded ends and its margins) and the groove below it.
struct TDrawnScrollBar
{
    QRgb Handle = 0;
    QRgb Groove = 0;
};

TDrawnScrollBar DrawScrollBar(TOpenScrollBar *ABar)
{
    QStyleOptionSlider option;
    ABar->initStyleOption(&option);
    const QRect slider = ABar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, ABar);
    const QRect page = ABar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddPage, ABar);
    EXPECT_TRUE(slider.height() > 12 && page.height() > 12) << "a long content: handle and groove both in sight";
    const QImage image = ABar->grab().toImage();
    TDrawnScrollBar drawn;
    drawn.Handle = MostCommonColor(image, QRect(slider.center().x() - 1, slider.top() + 6, 3, slider.height() - 12));
    drawn.Groove = MostCommonColor(image, page.adjusted(0, 4, 0, -4));
    return drawn;
}

// The strongest contrast any pixel of |ARect| has against |ABackground|.
double StrongestContrast(const QImage &AImage, const QRect &ARect, QRgb ABackground)
{
    double best = 1;
    const QRect area = ARect.intersected(AImage.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, ContrastRatio(AImage.pixel(x, y), ABackground));
    return best;
}

// The hue of a colour in degrees.
int Hue(QRgb AColor)
{
    return QColor::fromRgb(AColor).hslHue();
}

} // namespace

TEST_F(ThemeContrast, ScrollBarHandlesAndMenuSeparatorsStandOutInEveryTheme)
{
    for (const TTheme &theme : kThemes) {
        SCOPED_TRACE(theme.name);
        theme.book().Apply();

        // A long list and a long memo (the Diagnostics window's log), scrolled
        // to their start: the handle against the groove beside it.
        QListWidget list;
        for (int i = 0; i < 200; ++i)
            list.addItem(QStringLiteral("Entry %1").arg(i));
        QPlainTextEdit memo;
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("Log line %1").arg(i);
        memo.setPlainText(lines.join(QLatin1Char('\n')));
        memo.moveCursor(QTextCursor::Start);
        for (QAbstractScrollArea *area : {static_cast<QAbstractScrollArea *>(&list), static_cast<QAbstractScrollArea *>(&memo)}) {
            SCOPED_TRACE(area == &list ? "list" : "memo");
            auto *bar = new TOpenScrollBar;
            area->setVerticalScrollBar(bar);
            area->resize(260, 220);
            area->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(area));
            ProcessEvents();
            ASSERT_TRUE(bar->isVisible());
            const TDrawnScrollBar drawn = DrawScrollBar(bar);
            EXPECT_GE(ContrastRatio(drawn.Handle, drawn.Groove), kControl)
                << "handle " << Hex(drawn.Handle).toStdString() << " on groove " << Hex(drawn.Groove).toStdString();
            area->hide();
        }

        // A menu's dividing line against the menu.
        QMenu menu;
        menu.addAction(QStringLiteral("Open Catalog..."));
        QAction *separator = menu.addSeparator();
        menu.addAction(QStringLiteral("Close Catalog"));
        menu.popup(QPoint(40, 40));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        ProcessEvents();
        const QImage image = menu.grab().toImage();
        const QRgb background = MostCommonColor(image, image.rect());
        const QRect line = menu.actionGeometry(separator);
        ASSERT_TRUE(line.isValid());
        EXPECT_GE(StrongestContrast(image, line.adjusted(12, 0, -12, 0), background), kControl)
            << "separator on " << Hex(background).toStdString();
        menu.close();
    }
}

TEST_F(ThemeContrast, EmptyListNotesRanksAndTheAboutLinkReadInEveryTheme)
{
    FixtureCatalog catalog;
    const int lens = catalog.AddLens(QStringLiteral("Lens 35"));
    for (int i = 0; i < 4; ++i)
        AddPhotos(catalog, PhotoBatch().Count(4 + i).Camera(catalog.AddCamera(QStringLiteral("Camera %1").arg(i + 1))).Lens(lens));
    WindowHarness h;
    TfrmTSRMain &w = h.Window();
    ASSERT_TRUE(h.ShowWithoutAnimations({1100, 760}));
    ASSERT_EQ(w.DisplayMode(), TTSRDisplayMode::WelcomeView);

    const struct {
        QLabel *label;
        QRgb color;
    } ranks[] = {
        {w.lblCameraSummaryPopular1, TopItemColors[0]}, {w.lblCameraSummaryPopular2, TopItemColors[1]},
        {w.lblCameraSummaryPopular3, TopItemColors[2]}, {w.lblLensSummaryPopular1, TopItemColors[0]},
        {w.lblLensSummaryPopular2, TopItemColors[1]},   {w.lblLensSummaryPopular3, TopItemColors[2]},
        {w.lblFileSummaryPopular1, TopItemColors[0]},   {w.lblFileSummaryPopular2, TopItemColors[1]},
        {w.lblFileSummaryPopular3, TopItemColors[2]},
    };
    const auto expectText = [](const QString &AWhat, QRgb AText, QRgb ABackground) {
        EXPECT_GE(ContrastRatio(AText, ABackground), kText)
            << AWhat.toStdString() << " " << Hex(AText).toStdString() << " on " << Hex(ABackground).toStdString();
    };
    for (const bool open : {false, true}) {
        for (const TTheme &theme : kThemes) {
            SCOPED_TRACE(std::string(theme.name) + (open ? ", catalog open" : ", welcome view"));
            // With a catalog open the theme changes under labels already coloured.
            w.findChild<QAction *>(QString::fromLatin1(theme.menuItem))->trigger();
            ProcessEvents();
            if (!open) {
                // Both recent lists are empty and say so: information, read as any text.
                for (QLabel *label : {w.lblWelcomeRecent1, w.lblWelcomeRecentLR1}) {
                    ASSERT_EQ(label->text(), "(No Recent Catalogs)") << label->objectName().toStdString();
                    const QRgb text = label->palette().color(label->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                                             label->foregroundRole()).rgb();
                    expectText(label->objectName(), text,
                               MostCommonColor(GrabOver(w, label), QRect(QPoint(0, 0), label->size())));
                }
                // The search fields' hint on the field.
                const QPalette field = w.srchbxCameras->palette();
                expectText(QStringLiteral("search hint"), field.color(QPalette::PlaceholderText).rgb(),
                           field.color(QPalette::Base).rgb());

                // The About window's link, deep sky blue in a shade that reads.
                TfrmTSRAbout about;
                about.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
                ProcessEvents();
                QLabel *link = about.lblAppWebsite;
                const QRgb text = link->palette().color(link->foregroundRole()).rgb();
                expectText(QStringLiteral("link"), text,
                           MostCommonColor(about.grab(QRect(link->mapTo(&about, QPoint(0, 0)), link->size())).toImage(),
                                           QRect(QPoint(0, 0), link->size())));
                EXPECT_NEAR(Hue(text), Hue(0xFF00BFFFu), 2) << Hex(text).toStdString();
                about.close();
                continue;
            }
            ShowTabOf(w.lblCameraSummaryPopular1);
            ProcessEvents();
            for (const auto &rank : ranks) {
                const QRgb text = rank.label->palette().color(rank.label->foregroundRole()).rgb();
                expectText(rank.label->objectName(), text,
                           MostCommonColor(GrabOver(w, rank.label), QRect(QPoint(0, 0), rank.label->size())));
                // The rank's own hue, only lighter or darker.
                EXPECT_NEAR(Hue(text), Hue(rank.color), 2)
                    << rank.label->objectName().toStdString() << " " << Hex(text).toStdString();
            }
        }
        if (!open) {
            w.OpenCatalogFile(catalog.Path());
            WaitForRefresh(w);
            ASSERT_TRUE(h.Errors().isEmpty()) << h.Errors().join("; ").toStdString();
            ASSERT_EQ(w.DisplayMode(), TTSRDisplayMode::CatalogView);
        }
    }
    // The pie keeps the rank colours as they are, in their order.
    ASSERT_EQ(w.chtCameraSummary->SliceCount(), 3);
    for (int rank = 0; rank < 3; ++rank)
        EXPECT_EQ(w.chtCameraSummary->SliceColor(rank), TopItemColors[rank]);
}

// The keyboard focus shows in every theme: the ring the style draws around a
// focused field (a date of the filter bar, a list to choose from) stands out
// from the window around it as a control does.
TEST_F(ThemeContrast, TheFocusRingStandsOutInEveryTheme)
{
    for (const TTheme &theme : kThemes) {
        SCOPED_TRACE(theme.name);
        theme.book().Apply();
        QWidget form;
        auto *row = new QHBoxLayout(&form);
        auto *before = new QLineEdit(&form);
        auto *combo = new QComboBox(&form);
        combo->addItems({QStringLiteral("Between Dates"), QStringLiteral("Specified Date")});
        auto *date = new QDateEdit(QDate(2020, 1, 15), &form);
        row->addWidget(before);
        row->addWidget(combo);
        row->addWidget(date);
        form.resize(480, 60);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        const QRgb window = form.palette().color(QPalette::Window).rgb();
        before->setFocus();
        for (QWidget *field : {static_cast<QWidget *>(combo), static_cast<QWidget *>(date)}) {
            SCOPED_TRACE(field->metaObject()->className());
            // Reached with Tab: the style rings a list to choose from only
            // when the focus came from the keyboard.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ProcessEvents();
            ASSERT_TRUE(field->hasFocus());
            EXPECT_GE(EdgeContrast(form.grab().toImage(), field->geometry(), window), kControl)
                << "ring on " << Hex(window).toStdString();
        }
    }
}

// The frame the style draws around a check box that has the keyboard focus
// (a report option, a camera of the gear list) stands out from the row it
// lies on as a control does: the form's window colour, the list's row, also
// when that row is selected.
TEST_F(ThemeContrast, TheFocusFrameOfACheckBoxStandsOutInEveryTheme)
{
    for (const TTheme &theme : kThemes) {
        SCOPED_TRACE(theme.name);
        theme.book().Apply();
        QWidget form;
        auto *column = new QVBoxLayout(&form);
        auto *before = new QLineEdit(&form);
        auto *box = new TOpenCheckBox(QStringLiteral("Include charts"), &form);
        auto *list = new TOpenList;
        list->setParent(&form);
        column->addWidget(before);
        column->addWidget(box);
        column->addWidget(list);
        form.resize(300, 200);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

        // Reached with Tab: the style frames a check box only when the focus
        // came from the keyboard.
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        ProcessEvents();
        ASSERT_TRUE(box->hasFocus());
        QStyleOptionButton option;
        box->initStyleOption(&option);
        const QRect frame = box->style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, box);
        const QImage image = form.grab().toImage();
        const QRgb row = MostCommonColor(image, box->geometry());
        EXPECT_GE(EdgeContrast(image, frame.translated(box->pos()), row), kControl)
            << "check box frame on " << Hex(row).toStdString();

        // On to the list: its first row is the current one, unselected and then selected.
        QTest::keyClick(box, Qt::Key_Tab);
        ProcessEvents();
        ASSERT_TRUE(list->hasFocus());
        list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        for (const bool selected : {false, true}) {
            SCOPED_TRACE(selected ? "selected row" : "row");
            list->item(0)->setSelected(selected);
            ProcessEvents();
            ASSERT_EQ(list->currentRow(), 0);
            QStyleOptionViewItem item = list->ItemOption(0);
            item.state |= QStyle::State_HasFocus;
            const QRect rect = list->style()->subElementRect(QStyle::SE_ItemViewItemFocusRect, &item, list);
            const QImage rows = list->viewport()->grab().toImage();
            const QRgb background = rows.pixel(item.rect.right() - 3, item.rect.center().y()) | 0xFF000000u;
            EXPECT_GE(EdgeContrast(rows, rect, background), kControl)
                << "row frame on " << Hex(background).toStdString();
        }
    }
}
