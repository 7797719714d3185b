#pragma once

// The two chart controls of the main window, thin wrappers over Qt Charts:
// TChart draws one pie series, TTMSFMXChart one bar or line series over a
// category axis and a value axis. Both keep the colours the chart manager
// sets as plain properties and render themselves offscreen on request.

#include <QChartView>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <vector>

class QGraphicsItem;
class QPieSeries;
class QPieSlice;

// Colour of a chart part that has no colour of its own: the window's theme
// shows through.
inline constexpr QRgb ChartColorNone = 0x00000000;

// Most slices a pie chart draws one by one; beyond them the smallest are drawn
// as one slice.
inline constexpr int PieMaxDrawnSlices = 360;

// Longest text, in characters, that a chart draws for one slice or category.
inline constexpr int ChartTextMaxLength = 60;

// |AText| cut in the middle to ChartTextMaxLength characters, so that neither
// end is lost and the width-fitting of whatever shows it stays quick.
QString ChartShortText(const QString &AText);

// |AText| as a chart draws it: ChartShortText, escaped, because Qt Charts
// lays legend and axis texts out as rich text. The chart keeps the whole
// text for its readers.
QString ChartDisplayText(const QString &AText);

// Lays out the widgets from |AWidget|'s window down to |AWidget| as they would
// be laid out were |AWidget| shown, so that a chart on a page that was never
// shown still has its full size.
void EnsureChartLaidOut(QWidget *AWidget);

// EnsureChartLaidOut, then gives the chart inside |AView| the view's size, as
// the view's resize handler does once it is shown.
void PrepareChartForRender(QChartView *AView);

// One slice as a pie chart keeps it: its value, its whole label, the label
// as its legend entry shows it, and its colour.
struct TPieSliceData
{
    double Value;
    QString Label;
    QString LegendText;
    QRgb Color;
};

// Pie chart with one series.
//
// A pie chart has no walls and no axes. The one colour that the theme gives a
// pie chart beyond its title (its "frame colour") is therefore the colour of
// the only chart furniture a pie shows: the legend's texts and the thin frame
// drawn around the plot area. FrameColor() reads it back.
class TChart : public QChartView
{
    Q_OBJECT
public:
    explicit TChart(QWidget *AParent = nullptr);

    // The first and only series, as drawn: the slices one by one, or, when
    // there are more than a pie can show apart, the largest of them and one
    // for all the others. The slices themselves are read below.
    QPieSeries *Series() const { return FSeries; }

    void ClearSlices();
    // ARGB colour; ChartColorNone takes the next colour of the automatic palette.
    void AddSlice(double AValue, const QString &ALabel, QRgb AColor = ChartColorNone);
    int SliceCount() const;
    double SliceValue(int AIndex) const;
    QString SliceLabel(int AIndex) const;
    QRgb SliceColor(int AIndex) const;

    QString Title() const;
    void SetTitle(const QString &ATitle);

    // Legend below the pie, one slice a row, at most |ARows| rows (0: no legend).
    // With |AWithValues| each row also shows the slice's value and, right-aligned,
    // its share of all slices.
    void SetLegendRows(int ARows, bool AWithValues = false);
    // Legend at the right of the pie, one slice a row, in as many columns as
    // the chart's height asks for; the pie takes the rest of the width.
    void SetLegendRight();

    QRgb Color() const { return FColor; }
    void SetColor(QRgb AColor);
    QRgb TitleFontColor() const { return FTitleFontColor; }
    void SetTitleFontColor(QRgb AColor);
    QRgb FrameColor() const { return FFrameColor; }
    void SetFrameColor(QRgb AColor);

    bool ZoomAllow() const { return FZoomAllow; }
    void SetZoomAllow(bool AAllow);

    void BeginUpdate();
    void EndUpdate();

    // The chart drawn at |APixelSize| pixels over |ABackground|; call
    // PrepareChartForRender first.
    QImage RenderImage(const QSize &APixelSize, qreal AScale, QRgb ABackground);

protected:
    void changeEvent(QEvent *AEvent) override;

private:
    void ApplyColors();
    // Gives the legend entries the chart draws itself the legend's colour.
    void RecolorLegend();
    // Draws the slices anew, once no update is running.
    void ShowSlices();
    // Lays the legend out for the chart's size and slices, once no update is
    // running: Qt's own below the pie, or the one the chart draws itself.
    void LayoutLegend();
    void LayoutRowsLegend();
    void LayoutValueLegend();
    void LayoutRightLegend();
    QColor LegendTextColor() const;

    QPieSeries *FSeries = nullptr;
    std::vector<TPieSliceData> FSlices;
    // The slices changed during an update: drawn at its end.
    bool FSlicesPending = false;
    QRgb FColor = ChartColorNone;
    QRgb FTitleFontColor = ChartColorNone;
    QRgb FFrameColor = 0xFF000000;
    bool FZoomAllow = false;
    int FUpdateCount = 0;
    int FLegendRows = 0;
    bool FLegendValues = false;
    bool FLegendRight = false;
    bool FLegendPending = false;
    // The entries of the legends the chart draws itself (rows with values,
    // columns at the right): items of the chart, so that a chart image shows
    // them too.
    QGraphicsItem *FLegendItems = nullptr;
};

enum class TTMSChartSeriesKind { Bars, Line };

// Bar or line chart with one series of points, each a Y value and an X text.
class TTMSFMXChart : public QChartView
{
    Q_OBJECT
public:
    explicit TTMSFMXChart(QWidget *AParent = nullptr);

    TTMSChartSeriesKind SeriesKind() const { return FKind; }
    void SetSeriesKind(TTMSChartSeriesKind AKind);
    QRgb SeriesColor() const { return FSeriesColor; }
    void SetSeriesColor(QRgb AColor);

    // Points of the first series.
    void ClearPoints();
    void AddPoint(double AY, const QString &AXText);
    int PointCount() const { return static_cast<int>(FPoints.size()); }
    double PointY(int AIndex) const;
    QString PointXText(int AIndex) const;

    QString Title() const { return FTitle; }
    void SetTitle(const QString &ATitle);
    QString XAxisTitle() const { return FXAxisTitle; }
    void SetXAxisTitle(const QString &ATitle);
    QString YAxisTitle() const { return FYAxisTitle; }
    void SetYAxisTitle(const QString &ATitle);

    // Ranges: automatic, or from 0 to MaxY.
    bool AutoRangeX() const { return FAutoRangeX; }
    void SetAutoRangeX(bool AAuto);
    bool AutoRangeY() const { return FAutoRangeY; }
    void SetAutoRangeY(bool AAuto);
    double MaxY() const { return FMaxY; }
    void SetMaxY(double AMax);

    // Colours.
    QRgb FillColor() const { return FFillColor; }
    void SetFillColor(QRgb AColor);
    QRgb StrokeColor() const { return FStrokeColor; }
    void SetStrokeColor(QRgb AColor);
    QRgb TitleFontColor() const { return FTitleFontColor; }
    void SetTitleFontColor(QRgb AColor);
    // Font colours of the first series' X values and Y values: the major-unit
    // labels, the minor-unit labels (Qt draws none; kept for the round trip)
    // and the axis titles.
    QRgb XMajorUnitFontColor() const { return FXMajor; }
    QRgb XMinorUnitFontColor() const { return FXMinor; }
    QRgb XTitleFontColor() const { return FXTitle; }
    QRgb YMajorUnitFontColor() const { return FYMajor; }
    QRgb YMinorUnitFontColor() const { return FYMinor; }
    QRgb YTitleFontColor() const { return FYTitle; }
    void SetXFontColors(QRgb AMajor, QRgb AMinor, QRgb ATitle);
    void SetYFontColors(QRgb AMajor, QRgb AMinor, QRgb ATitle);

    bool ZoomAllow() const { return FZoomAllow; }
    void SetZoomAllow(bool AAllow);

    // Changes between BeginUpdate and EndUpdate are drawn once, at the end.
    void BeginUpdate();
    void EndUpdate();

    // The part |ASource| (logical units) of the chart drawn at |APixelSize|
    // pixels over |ABackground|; call PrepareChartForRender first.
    QImage RenderImage(const QSize &APixelSize, const QSizeF &ASource, qreal AScale, QRgb ABackground);

protected:
    void changeEvent(QEvent *AEvent) override;

private:
    struct TPoint
    {
        double Y;
        QString XText;
    };

    void Rebuild();
    void ApplyColors();

    TTMSChartSeriesKind FKind = TTMSChartSeriesKind::Bars;
    QRgb FSeriesColor = 0xFF1E90FF;
    std::vector<TPoint> FPoints;
    QString FTitle;
    QString FXAxisTitle;
    QString FYAxisTitle;
    bool FAutoRangeX = true;
    bool FAutoRangeY = true;
    double FMaxY = 100;
    QRgb FFillColor = ChartColorNone;
    QRgb FStrokeColor = ChartColorNone;
    QRgb FTitleFontColor = 0xFF000000;
    QRgb FXMajor = 0xFF000000, FXMinor = 0xFF000000, FXTitle = 0xFF000000;
    QRgb FYMajor = 0xFF000000, FYMinor = 0xFF000000, FYTitle = 0xFF000000;
    bool FZoomAllow = false;
    int FUpdateCount = 0;
    bool FDirty = false;
    bool FColorsPending = false;
};
