#pragma once

// Register of the main window's charts: colours them for the theme, writes one
// as an image file with its HTML paragraph, names them for menus and finds
// them again by name.

#include <QObject>
#include <QRect>
#include <QRgb>
#include <QString>

#include <initializer_list>
#include <vector>

class QWidget;
class TChart;
class TTMSFMXChart;

// The square from (0, 0) whose side is the largest bitmap side drawn into.
QRect MaxBitmapRect();

class TTSRChartManager : public QObject
{
    Q_OBJECT
public:
    explicit TTSRChartManager(QObject *AOwner = nullptr);
    ~TTSRChartManager() override;

    // Not owned: the charts belong to the window.
    const std::vector<TChart *> &TeeCharts() const { return FTeeCharts; }
    const std::vector<TTMSFMXChart *> &TMSCharts() const { return FTMSCharts; }

    // Registers the objects that are exactly one of the two chart classes, in
    // order; everything else is passed over.
    void AddCharts(std::initializer_list<QObject *> ACharts);

    void UpdateChartColors(QRgb ATitleColor, QRgb ATextColor);
    void UpdateTeeChartColor(TChart *AChart, QRgb AColor);
    void UpdateTMSChartColors(TTMSFMXChart *AChart, QRgb ATextColor, QRgb ATitleColor);

    // Writes |AChart| to |AFileName| drawn in the given colours and returns
    // "<p>" + image tag (+ link) + "</p>", or "<!-- Error: ... -->" when it
    // cannot; then |AError| (when given) receives the reason. The chart's
    // own colours are restored in every case.
    QString SaveChartFile(QWidget *AChart, const QString &AFileName, QRgb ABkgColor, QRgb AFontColor, bool ALink,
                          bool AResize, int ASize, QString *AError = nullptr);

    // "chtFocalLengthUsage" gives "Focal Length Usage".
    static QString GetReadableChartName(const QWidget *AChart);
    static QString GetReadableChartName(const QString &AComponentName);

    // First pie chart, then first bar chart, named exactly |AChartName|.
    QWidget *ChartFromChartName(const QString &AChartName) const;

private:
    std::vector<TChart *> FTeeCharts;
    std::vector<TTMSFMXChart *> FTMSCharts;
};
