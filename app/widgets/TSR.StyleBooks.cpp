#include "TSR.StyleBooks.h"

#include <QApplication>
#include <QColor>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionFocusRect>

#include "ZEB.ColorUtils.h"

#include <initializer_list>
#include <utility>

namespace {

struct TColors
{
    const char *window;
    const char *base;
    const char *alternateBase;
    const char *button;
    const char *text;
    const char *disabledText;
    const char *highlight;
    const char *highlightedText;
    const char *link;
    const char *header; // heading labels (the recent lists, the drop target)
    const char *tabSelected;
    const char *border;
};

QColor Color(const char *AName)
{
    return QColor(QLatin1String(AName));
}

// The theme's grey for what is not at hand (|C.disabledText|), in the shade
// that reaches |ARatio| on each of |ABackgrounds|.
QColor GreyOn(const TColors &C, std::initializer_list<QColor> ABackgrounds, double ARatio)
{
    TAlphaColor grey = Color(C.disabledText).rgb();
    // Twice over: a shade moved for the second background may fall short on
    // the first when the two lie on different sides of the grey.
    for (int pass = 0; pass < 2; ++pass)
        for (const QColor &background : ABackgrounds)
            grey = ReadableColor(grey, background.rgb(), ARatio);
    return QColor::fromRgb(grey);
}

// Texts that inform but are no control (a list that says it is empty, a
// field's hint) are read like any text: 4.5:1 on the colour they lie on.
QColor InfoGrey(const TColors &C, const char *ABackground)
{
    return GreyOn(C, {Color(ABackground)}, 4.5);
}

// The scroll-bar groove, the handle on it (3:1, a control) and the handle
// under the mouse or dragged (further off still).
QColor Groove(const TColors &C)
{
    return Color(C.window);
}

QColor Handle(const TColors &C)
{
    return GreyOn(C, {Groove(C)}, 3.0);
}

QColor ActiveHandle(const TColors &C)
{
    return QColor::fromRgb(ReadableColor(Handle(C).rgb(), Groove(C).rgb(), 4.5));
}

// A menu's dividing line. The platform style paints a menu in the base colour
// made a little lighter; the line shows on that and on the base colour itself.
QColor MenuSeparator(const TColors &C)
{
    return GreyOn(C, {Color(C.base), Color(C.base).lighter(108)}, 3.0);
}

QPalette MakePalette(const TColors &C)
{
    QPalette p;
    const QColor window(C.window), base(C.base), text(C.text), disabled(C.disabledText);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(C.alternateBase));
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, InfoGrey(C, C.base));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(C.button));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(Qt::red));
    p.setColor(QPalette::Highlight, QColor(C.highlight));
    p.setColor(QPalette::HighlightedText, QColor(C.highlightedText));
    p.setColor(QPalette::Link, QColor(C.link));
    p.setColor(QPalette::Light, window.lighter(150));
    p.setColor(QPalette::Midlight, window.lighter(120));
    p.setColor(QPalette::Mid, window.darker(130));
    p.setColor(QPalette::Dark, window.darker(160));
    p.setColor(QPalette::Shadow, window.darker(250));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

// Of the two check marks, the one that stands out more from |ABox|.
QString CheckMark(const char *ABox)
{
    const TAlphaColor box = QColor(QLatin1String(ABox)).rgb();
    return ContrastRatio(0xFFFFFFFFu, box) >= ContrastRatio(0xFF000000u, box)
               ? QStringLiteral(":/style/checkmark-light.svg")
               : QStringLiteral(":/style/checkmark-dark.svg");
}

QString MakeStyleSheet(const TColors &C)
{
    QString sheet = QStringLiteral(
        "QTabWidget::pane { border: 1px solid @border; top: -1px; }"
        "QTabBar::tab { background: @button; color: @text; border: 1px solid @border; padding: 6px 14px;"
        " margin-right: 2px; border-top-left-radius: 4px; border-top-right-radius: 4px; }"
        "QTabBar::tab:selected { background: @tabSelected; color: @text; font-weight: bold; }"
        "QTabBar::tab:disabled { color: @disabled; }"
        "QLabel[styleLookup=\"labelHeaderStyle\"] { color: @header; }"
        // A heading-styled label is disabled only where it says that its list
        // is empty: information, read as any text.
        "QLabel[styleLookup=\"labelHeaderStyle\"]:disabled { color: @placeholder; }"
        "QMenuBar { background: @window; color: @text; }"
        "QMenuBar::item:selected { background: @highlight; color: @highlightedText; }"
        // The platform style outlines a check box in a shade of the window
        // colour, which all but vanishes on a dark theme: the box is drawn in
        // the text colour, or the selection's text colour on a selected row,
        // and a checked box is filled with the selection colour and marked.
        // Views and layouts reserve the width and height for the box, the
        // border comes on top: 11 + 2 keeps the platform's 13 pixels, which
        // fit a row of the smallest font.
        "QCheckBox::indicator, QAbstractItemView::indicator { width: 11px; height: 11px;"
        " border: 1px solid @text; border-radius: 2px; background: @base; }"
        "QAbstractItemView::indicator:selected { border-color: @highlightedText; }"
        "QCheckBox::indicator:checked, QAbstractItemView::indicator:checked { background: @highlight;"
        " image: url(@mark); }"
        "QCheckBox::indicator:disabled, QAbstractItemView::indicator:disabled { border-color: @disabled;"
        " background: @base; }"
        "QCheckBox::indicator:checked:disabled, QAbstractItemView::indicator:checked:disabled {"
        " background: @disabled; image: url(@disabledMark); }"
        // The platform style draws a scroll-bar handle in nearly its groove's
        // colour. Here the groove is flat in the window colour and the handle
        // a grey at 3:1 on it. A style-sheet scroll bar would need arrow
        // images of its own, so it has no arrow buttons; a drag, a click in
        // the groove, the wheel and the keys scroll as before.
        "QScrollBar:vertical { background: @groove; width: 14px; margin: 0; border: none; }"
        "QScrollBar:horizontal { background: @groove; height: 14px; margin: 0; border: none; }"
        "QScrollBar::handle { background: @handle; border: none; border-radius: 4px; }"
        "QScrollBar::handle:vertical { min-height: 28px; margin: 2px 3px; }"
        "QScrollBar::handle:horizontal { min-width: 28px; margin: 3px 2px; }"
        "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: @activeHandle; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
        "QMenu::separator { height: 1px; margin: 4px 8px; background: @separator; }");
    const QString mark = CheckMark(C.highlight), disabledMark = CheckMark(C.disabledText);
    const std::pair<const char *, QString> tokens[] = {
        {"@placeholder", InfoGrey(C, C.window).name()},
        {"@groove", Groove(C).name()},
        {"@activeHandle", ActiveHandle(C).name()},
        {"@handle", Handle(C).name()},
        {"@separator", MenuSeparator(C).name()},
        {"@border", QLatin1String(C.border)},
        {"@button", QLatin1String(C.button)},
        {"@text", QLatin1String(C.text)},
        {"@tabSelected", QLatin1String(C.tabSelected)},
        {"@disabledMark", disabledMark},
        {"@disabled", QLatin1String(C.disabledText)},
        {"@header", QLatin1String(C.header)},
        {"@window", QLatin1String(C.window)},
        {"@base", QLatin1String(C.base)},
        {"@highlightedText", QLatin1String(C.highlightedText)},
        {"@highlight", QLatin1String(C.highlight)},
        {"@mark", mark},
    };
    for (const auto &t : tokens)
        sheet.replace(QLatin1String(t.first), t.second);
    return sheet;
}

TTSRStyleBook Make(const char *AName, const TColors &AColors)
{
    return TTSRStyleBook(QString::fromLatin1(AName), MakePalette(AColors), MakeStyleSheet(AColors));
}

// The platform style draws the frame of a focused check box or list row in
// a faint, mostly transparent shade of the accent (1.7:1 against the row):
// here it is a line in the accent's shade that stands out (3:1) from the row
// it lies on, from the window and the list around it. As the platform style,
// it shows once the keyboard has moved the focus.
class TFocusFrameStyle : public QProxyStyle
{
public:
    TFocusFrameStyle()
        : QProxyStyle(QStringLiteral("Fusion"))
    {
    }

    void drawPrimitive(PrimitiveElement AElement, const QStyleOption *AOption, QPainter *APainter,
                       const QWidget *AWidget) const override
    {
        if (AElement != PE_FrameFocusRect) {
            QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
            return;
        }
        if (!(AOption->state & State_KeyboardFocusChange))
            return;
        const QPalette &palette = AOption->palette;
        // A selected row gives its selection colour; the others lie on the
        // window or on a list's rows.
        const auto *focus = qstyleoption_cast<const QStyleOptionFocusRect *>(AOption);
        const bool onSelection = focus && focus->backgroundColor == palette.color(QPalette::Highlight);
        const QList<QColor> backgrounds =
            onSelection ? QList<QColor>{palette.color(QPalette::Highlight)}
                        : QList<QColor>{palette.color(QPalette::Window), palette.color(QPalette::Base),
                                        palette.color(QPalette::AlternateBase)};
        TAlphaColor color = palette.color(QPalette::Highlight).rgb();
        // Twice over: a shade moved for one background may fall short on another.
        for (int pass = 0; pass < 2; ++pass)
            for (const QColor &background : backgrounds)
                color = ReadableColor(color, background.rgb(), 3.0);
        APainter->save();
        APainter->setRenderHint(QPainter::Antialiasing, false);
        APainter->setPen(QColor::fromRgb(color));
        APainter->setBrush(Qt::NoBrush);
        APainter->drawRect(AOption->rect.adjusted(0, 0, -1, -1));
        APainter->restore();
    }
};

} // namespace

TTSRStyleBook::TTSRStyleBook(const QString &AName, const QPalette &APalette, const QString &AStyleSheet)
    : FName(AName)
    , FPalette(APalette)
    , FStyleSheet(AStyleSheet)
{
}

void TTSRStyleBook::Apply() const
{
    // Once for the application, which owns it; a new application gets its own.
    static QPointer<QStyle> focusFrames;
    if (!focusFrames) {
        focusFrames = new TFocusFrameStyle;
        QApplication::setStyle(focusFrames);
    }
    QApplication::setPalette(FPalette);
    qApp->setStyleSheet(FStyleSheet);
}

// Light grey with black text and steel-blue accents.
const TTSRStyleBook &TTSRStyleBook::None()
{
    static const TTSRStyleBook book = Make(
        "stylbkNone", {"#f0f0f0", "#ffffff", "#f5f5f5", "#e4e4e4", "#000000", "#8c8c8c", "#4179a8", "#ffffff",
                       "#1e90ff", "#0066cc", "#ffffff", "#b4b4b4"});
    return book;
}

// Deep blue with white text and sky-blue accents.
const TTSRStyleBook &TTSRStyleBook::Blue()
{
    static const TTSRStyleBook book = Make(
        "stylbkBlue", {"#1c3450", "#142840", "#1a3048", "#2a4a6e", "#ffffff", "#7f93a8", "#60caed", "#0b1a2a",
                       "#60caed", "#4da6ff", "#35608e", "#3d6189"});
    return book;
}

// Charcoal with white text and mint accents.
const TTSRStyleBook &TTSRStyleBook::Dark()
{
    static const TTSRStyleBook book = Make(
        "stylbkDark", {"#2b2b2b", "#1f1f1f", "#262626", "#3a3a3a", "#ffffff", "#7a7a7a", "#89dcc8", "#102420",
                       "#89dcc8", "#4da6ff", "#4a4a4a", "#4d4d4d"});
    return book;
}

// Festive: pale aqua with black text and teal accents.
const TTSRStyleBook &TTSRStyleBook::PuertoRico()
{
    static const TTSRStyleBook book = Make(
        "stylbkPuertoRico", {"#e6f6f3", "#ffffff", "#f0faf8", "#bfe8e1", "#000000", "#7d9894", "#44beb0",
                             "#000000", "#1e90ff", "#0066cc", "#ffffff", "#8fd3c8"});
    return book;
}

// Slate grey with white text and bright teal accents, black text on them:
// the style draws the focus ring in a darker shade of the accent, and a
// deep teal's ring all but vanished on the grey.
const TTSRStyleBook &TTSRStyleBook::Gray()
{
    static const TTSRStyleBook book = Make(
        "stylbkGray", {"#474a4f", "#393c40", "#404347", "#5a5e64", "#ffffff", "#8f949a", "#00dcdc", "#000000",
                       "#00c8c8", "#82c2ff", "#666a71", "#62666c"});
    return book;
}
