/*
 * Keeps two lists of chart views, the pies (TChart) and the bar or line charts (TTMSFMXChart),
 * filled by AddCharts and used to recolour them and to find one by object name. SaveChartFile
 * picks the chart's kind by exact type and saves its current colours. It then repaints the chart
 * in the page's colours, renders it at the window's device pixel ratio into an image file and
 * builds the HTML paragraph. The saved colours are put back afterwards, whether or not writing
 * succeeded. A failed save travels as TChartFileError and ends as an HTML comment.
 */
#include "TSR.ChartManager.h"

#include "TSR.Charts.h"
#include "TSR.ImageFile.h"

#include <QFileInfo>
#include <QWindow>

#include <cmath>
#include <stdexcept>
#include <typeinfo>

namespace {

// Side of the largest bitmap drawn into: far beyond any screen, and well
// inside what the raster engine and the image encoders handle.
constexpr int kMaxBitmapSide = 16384;

// A window that has no native handle yet (never shown) gives 1.0, so its image is drawn at logical
// size.
qreal SceneScale(const QWidget *AWidget)
{
    const QWidget *window = AWidget->window();
    if (window && window->windowHandle())
        return window->windowHandle()->devicePixelRatio();
    return 1.0;
}

// Only a chart wider than the limit gets a width attribute: with resizing on and ASize 600, a
// width of 800 gives ` width="600"` and a width of 500 gives nothing; no height is written.
QString WidthAttribute(bool AResize, double AWidth, int ASize)
{
    if (AResize && AWidth > ASize)
        return QStringLiteral(" width=\"%1\"").arg(ASize);
    return QString();
}

// Carries the image writer's message to the std::exception handler below, which turns it into the
// error comment.
class TChartFileError : public std::runtime_error
{
public:
    explicit TChartFileError(const QString &AMessage)
        : std::runtime_error(AMessage.toStdString())
    {
    }
};

} // namespace

QRect MaxBitmapRect()
{
    return QRect(0, 0, kMaxBitmapSide, kMaxBitmapSide);
}

TTSRChartManager::TTSRChartManager(QObject *AOwner)
    : QObject(AOwner)
{
}

TTSRChartManager::~TTSRChartManager() = default;

void TTSRChartManager::AddCharts(std::initializer_list<QObject *> ACharts)
{
    for (QObject *object : ACharts) {
        if (!object)
            continue;
        // Exactly the class: a class derived from one of the two is not a chart here.
        if (typeid(*object) == typeid(TChart))
            FTeeCharts.push_back(static_cast<TChart *>(object));
        else if (typeid(*object) == typeid(TTMSFMXChart))
            FTMSCharts.push_back(static_cast<TTMSFMXChart *>(object));
    }
}

void TTSRChartManager::UpdateChartColors(QRgb ATitleColor, QRgb ATextColor)
{
    for (TChart *chart : FTeeCharts) {
        UpdateTeeChartColor(chart, ATitleColor);
        // Zooming is switched off each time the pies are recoloured.
        chart->SetZoomAllow(false);
    }
    for (TTMSFMXChart *chart : FTMSCharts)
        UpdateTMSChartColors(chart, ATextColor, ATitleColor);
}

void TTSRChartManager::UpdateTeeChartColor(TChart *AChart, QRgb AColor)
{
    AChart->BeginUpdate();
    AChart->SetFrameColor(AColor);
    AChart->EndUpdate();
}

void TTSRChartManager::UpdateTMSChartColors(TTMSFMXChart *AChart, QRgb ATextColor, QRgb ATitleColor)
{
    AChart->BeginUpdate();
    AChart->SetTitleFontColor(ATitleColor);
    AChart->SetXFontColors(ATextColor, ATextColor, ATextColor);
    AChart->SetYFontColors(ATextColor, ATextColor, ATextColor);
    AChart->EndUpdate();
}

QString TTSRChartManager::SaveChartFile(QWidget *AChart, const QString &AFileName, QRgb ABkgColor, QRgb AFontColor,
                                        bool ALink, bool AResize, int ASize, QString *AError)
{
    QString result;
    QString width;
    TChart *tee = nullptr;
    TTMSFMXChart *tms = nullptr;
    // Exact type match, as in AddCharts: for a derived class or any other widget neither branch
    // below runs, and the paragraph is built with no width attribute.
    if (AChart && typeid(*AChart) == typeid(TChart))
        tee = static_cast<TChart *>(AChart);
    else if (AChart && typeid(*AChart) == typeid(TTMSFMXChart))
        tms = static_cast<TTMSFMXChart *>(AChart);

    // Colours to put back afterwards, whatever happens.
    QRgb teeColor = 0, teeTitle = 0, teeFrame = 0;
    // Remembered before anything is repainted, so that the restore after the try block sees the
    // chart's own colours.
    QRgb tmsFill = 0, tmsStroke = 0, tmsUnit = 0, tmsTitle = 0;
    if (tee) {
        teeColor = tee->Color();
        teeTitle = tee->TitleFontColor();
        teeFrame = tee->FrameColor();
    } else if (tms) {
        tmsFill = tms->FillColor();
        tmsStroke = tms->StrokeColor();
        tmsUnit = tms->XMajorUnitFontColor();
        tmsTitle = tms->TitleFontColor();
    }

    try {
        QString error;
        if (tee) {
            tee->SetColor(ABkgColor);
            tee->SetTitleFontColor(AFontColor);
            UpdateTeeChartColor(tee, AFontColor);
            PrepareChartForRender(tee);
            // For a pie the width attribute comes from its logical width, and its bitmap is not
            // capped by MaxBitmapRect.
            width = WidthAttribute(AResize, tee->width(), ASize);
            const qreal scale = SceneScale(tee);
            const QSize pixels(static_cast<int>(std::lround(tee->width() * scale)),
                               static_cast<int>(std::lround(tee->height() * scale)));
            const QImage image = tee->RenderImage(pixels, scale, ABkgColor);
            if (!TTSRImageFile::Save(image, AFileName, error))
                throw TChartFileError(error);
        } else if (tms) {
            tms->SetFillColor(ABkgColor);
            tms->SetStrokeColor(ABkgColor);
            UpdateTMSChartColors(tms, AFontColor, AFontColor);
            PrepareChartForRender(tms);
            const qreal scale = SceneScale(tms);
            // The bar chart's source is one unit narrower than the view.
            const QSizeF source(tms->width() - 1, tms->height());
            double w = source.width() * scale;
            double h = source.height() * scale;
            const double side = MaxBitmapRect().width();
            // Both sides shrink by one factor so the aspect ratio holds: 20000 by 5000 at scale 1
            // gives a factor of 0.8192, so 16384 by 4096.
            if (w > side || h > side) {
                const double shrink = std::min(side / w, side / h);
                w *= shrink;
                h *= shrink;
            }
            // Whole pixels, halves to the even neighbour.
            const QSize pixels(std::max(1, static_cast<int>(std::nearbyint(w))),
                               std::max(1, static_cast<int>(std::nearbyint(h))));
            const QImage image = tms->RenderImage(pixels, source, scale, ABkgColor);
            if (!TTSRImageFile::Save(image, AFileName, error))
                throw TChartFileError(error);
            // Unlike the pie, the width attribute here is measured in device pixels, after scaling
            // and capping.
            width = WidthAttribute(AResize, pixels.width(), ASize);
        }
        // The file name alone: the page and its images share one folder.
        const QString name = QFileInfo(AFileName).fileName().toHtmlEscaped();
        result = QStringLiteral("<img src=\"%1\"%2>").arg(name, width);
        if (ALink)
            result = QStringLiteral("<a href=\"%1\">%2</a>").arg(name, result);
        result = QStringLiteral("<p>") + result + QStringLiteral("</p>");
    } catch (const std::exception &e) {
        const QString reason = QString::fromStdString(e.what());
        result = QStringLiteral("<!-- Error: ") + reason + QStringLiteral(" -->");
        if (AError)
            *AError = reason;
    }

    // Runs after both success and failure; the frame colour goes back through UpdateTeeChartColor,
    // inside its Begin/EndUpdate pair.
    if (tee) {
        tee->SetColor(teeColor);
        tee->SetTitleFontColor(teeTitle);
        UpdateTeeChartColor(tee, teeFrame);
    } else if (tms) {
        tms->SetFillColor(tmsFill);
        tms->SetStrokeColor(tmsStroke);
        // All three X and all three Y font colours get the saved major-unit colour back.
        UpdateTMSChartColors(tms, tmsUnit, tmsTitle);
    }
    return result;
}

QString TTSRChartManager::GetReadableChartName(const QWidget *AChart)
{
    return AChart ? GetReadableChartName(AChart->objectName()) : QString();
}

QString TTSRChartManager::GetReadableChartName(const QString &AComponentName)
{
    // The first three characters (such as "cht") are dropped. A space goes before every later
    // character that equals its own upper case, digits included: "chtISOUsage" becomes "I S O
    // Usage" and then "ISO Usage".
    const QString name = AComponentName.mid(3);
    QString result;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (i > 0 && QString(c) == QString(c).toUpper())
            result += QLatin1Char(' ');
        result += c;
    }
    return result.replace(QStringLiteral("I S O"), QStringLiteral("ISO"));
}

QWidget *TTSRChartManager::ChartFromChartName(const QString &AChartName) const
{
    // Pies are searched before bar charts, and the first name that matches wins.
    for (TChart *chart : FTeeCharts)
        if (chart->objectName() == AChartName)
            return chart;
    for (TTMSFMXChart *chart : FTMSCharts)
        if (chart->objectName() == AChartName)
            return chart;
    return nullptr;
}
