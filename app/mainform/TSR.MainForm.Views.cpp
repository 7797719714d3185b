// The three views and their slides, the themes and the caption.
#include "TSR.MainForm.h"

#include "TSR.Animations.h"
#include "TSR.App.h"
#include "TSR.ChartManager.h"
#include "TSR.LRDatabase.h"
#include "TSR.Settings.h"
#include "TSR.StyleBooks.h"
#include "TSR.ViewContainer.h"

#include <QFileInfo>
#include <QLabel>
#include <QStyle>

namespace {

// Start colour of the application name's colour fade, shared by every theme; each theme supplies
// only the end colour, which AnimateAppName reads from ThemeInfo.
constexpr QRgb kAppNameStartColor = 0xFF0059D6;

// One theme's settings: the style book to apply, the title and text colours handed to the charts,
// and the end colour of the name fade. StyleBook is a reference member, so a TThemeInfo refers to
// the object the accessor returned rather than holding a copy.
struct TThemeInfo
{
    const TTSRStyleBook &StyleBook;
    QRgb TitleColor;
    QRgb TextColor;
    QRgb AppNameEndColor;
};

// Gray is the fallback: its case breaks out to the shared return below, so Gray and any value not
// listed in the switch (for example an out-of-range integer cast to TTSRThemeKind) both get the
// Gray book. Festive maps to the PuertoRico book, and None and Festive are the two themes with
// black text.
TThemeInfo ThemeInfo(TTSRThemeKind ATheme)
{
    switch (ATheme) {
    case TTSRThemeKind::None:
        return {TTSRStyleBook::None(), 0xFF4682B4, 0xFF000000, 0xFF000000};
    case TTSRThemeKind::Blue:
        return {TTSRStyleBook::Blue(), 0xFF60CAED, 0xFFFFFFFF, 0xFFFFFFFF};
    case TTSRThemeKind::Dark:
        return {TTSRStyleBook::Dark(), 0xFF89DCC8, 0xFFFFFFFF, 0xFFFFFFFF};
    case TTSRThemeKind::Festive:
        return {TTSRStyleBook::PuertoRico(), 0xFF44BEB0, 0xFF000000, 0xFF000000};
    case TTSRThemeKind::Gray:
        break;
    }
    return {TTSRStyleBook::Gray(), 0xFF00A1A1, 0xFFFFFFFF, 0xFFFFFFFF};
}

// Falls back to Gray while App or its settings do not exist, as before CreateApp has run or after
// FormDestroy has deleted App.
TTSRThemeKind CurrentTheme()
{
    return App && App->Settings() ? App->Settings()->ThemeKind() : TTSRThemeKind::Gray;
}

// Reads as false when there is no App or no settings, so callers skip animations instead of
// dereferencing null.
bool ShowAnimations()
{
    return App && App->Settings() && App->Settings()->ShowAnimations();
}

// Stops the animation (running its finish handler when it ran) and gives it
// the property and the values of the next run; it does not start it.
void StartPropertyAnimation(TFloatAnimation *AAnimation, const QString &APropertyName, float AStartValue,
                            float AStopValue)
{
    AAnimation->Stop();
    AAnimation->SetStartValue(AStartValue);
    AAnimation->SetStopValue(AStopValue);
    AAnimation->SetPropertyName(APropertyName);
}

} // namespace

// Setting the current mode again returns at once and restarts nothing. The sliding path needs
// FStarting to be cleared (FormActivate does this on first activation) and animations to be on. On
// that path FDisplayMode is already the new mode when the finish handlers run, and they decide the
// final visibility from it.
void TfrmTSRMain::SetDisplayMode(TTSRDisplayMode AMode)
{
    if (AMode == FDisplayMode)
        return;
    const TTSRDisplayMode old = FDisplayMode;
    FDisplayMode = AMode;

    QWidget *W = layContentWelcome;
    QWidget *C = layContentCatalog;
    QWidget *F = layContentFilter;
    // The content width is the distance of the horizontal slides. With a width of 900, the welcome
    // view enters from x = -900 while the catalog leaves from 0 to 900.
    const int CW = layContent->width();
    const QString X = QStringLiteral("Position.X");
    const QString Y = QStringLiteral("Position.Y");

    if (!FStarting && ShowAnimations()) {
        using M = TTSRDisplayMode;
        // A slide still under way ends first, with its finish handler, so the
        // new one starts from views that are back in their places.
        for (TFloatAnimation *running : {fltAniWelcome, fltAniCatalog, fltAniFilter})
            running->Stop();
        // Every change into the filter view comes here, whatever the old mode. F is placed one
        // catalog height above C, and both move down by that height, so F ends where C was and C
        // ends just below.
        if (AMode == M::FilterView) {
            // Views are taken out of the container's alignment before they are moved by hand. The
            // finish handlers put all of them back with SetAligned(…, true).
            layContent->SetAligned(F, false);
            F->resize(C->width(), C->height());
            F->move(F->x(), C->y() - F->height());
            F->show();
            // Raised so that the filter view draws over the catalog where the two overlap during
            // the slide.
            F->raise();
            layContent->SetAligned(C, false);
            StartPropertyAnimation(fltAniFilter, Y, F->y(), C->y());
            StartPropertyAnimation(fltAniCatalog, Y, C->y(), C->y() + C->height());
            fltAniFilter->Start();
            fltAniCatalog->Start();
        } else if (old == M::FilterView && AMode == M::WelcomeView) {
            layContent->SetAligned(F, false);
            layContent->SetAligned(W, false);
            W->resize(F->width(), F->height());
            W->move(F->x(), F->y() + F->height());
            W->show();
            StartPropertyAnimation(fltAniFilter, Y, F->y(), F->y() - F->height());
            StartPropertyAnimation(fltAniWelcome, Y, W->y(), F->y());
            fltAniFilter->Start();
            fltAniWelcome->Start();
        } else if (old == M::CatalogView && AMode == M::WelcomeView) {
            layContent->SetAligned(W, false);
            W->move(-CW, W->y());
            W->resize(C->width(), C->height());
            W->show();
            layContent->SetAligned(C, false);
            C->move(0, C->y());
            C->show();
            StartPropertyAnimation(fltAniWelcome, X, -CW, 0);
            StartPropertyAnimation(fltAniCatalog, X, 0, CW);
            fltAniWelcome->Start();
            fltAniCatalog->Start();
        } else if (old == M::WelcomeView && AMode == M::CatalogView) {
            StopIconRotation();
            layContent->SetAligned(W, false);
            layContent->SetAligned(C, false);
            C->resize(W->width(), W->height());
            C->move(CW, W->y());
            C->show();
            StartPropertyAnimation(fltAniWelcome, X, W->x(), -W->width());
            StartPropertyAnimation(fltAniCatalog, X, CW, 0);
            fltAniWelcome->Start();
            fltAniCatalog->Start();
        } else if (old == M::FilterView && AMode == M::CatalogView) {
            layContent->SetAligned(F, false);
            layContent->SetAligned(C, false);
            C->resize(F->width(), F->height());
            // Two heights below: the catalog rises from further down than the
            // filter view leaves by.
            C->move(F->x(), F->y() + 2 * F->height());
            C->show();
            StartPropertyAnimation(fltAniFilter, Y, F->y(), F->y() - F->height());
            StartPropertyAnimation(fltAniCatalog, Y, C->y(), F->y());
            fltAniFilter->Start();
            fltAniCatalog->Start();
        }
        // On the animated path nothing below runs: visibility, alignment, the name fade and the
        // icon rotation are left to the fltAni*Finish handlers.
        return;
    }

    // Instant switch. It is used during start-up, when FStarting is still true, and whenever
    // animations are off.
    switch (AMode) {
    case TTSRDisplayMode::WelcomeView:
        C->hide();
        F->hide();
        W->show();
        // Reached with animations on only during start-up; otherwise the icon is stopped.
        if (ShowAnimations())
            StartIconRotation();
        else
            StopIconRotation();
        AnimateAppName();
        break;
    case TTSRDisplayMode::CatalogView:
        StopIconRotation();
        F->hide();
        W->hide();
        C->show();
        break;
    case TTSRDisplayMode::FilterView:
        W->hide();
        C->hide();
        F->show();
        break;
    case TTSRDisplayMode::NoneView:
        break;
    }
}

// Visibility is worked out from FDisplayMode, not from which slide ran, so the result is also
// right when Stop cuts a slide short. This handler sets only the welcome and catalog views and
// replays the name fade when the welcome view is the target.
void TfrmTSRMain::fltAniWelcomeFinish()
{
    layContentWelcome->setVisible(FDisplayMode == TTSRDisplayMode::WelcomeView);
    layContentCatalog->setVisible(FDisplayMode == TTSRDisplayMode::CatalogView);
    layContent->SetAligned(layContentCatalog, true);
    layContent->SetAligned(layContentWelcome, true);
    if (FDisplayMode == TTSRDisplayMode::WelcomeView)
        AnimateAppName();
}

// The catalog slide runs together with the welcome or filter slide, so this handler settles all
// three views. Arriving at the welcome view by this path is the only place where the sliding code
// restarts the icon rotation.
void TfrmTSRMain::fltAniCatalogFinish()
{
    layContentCatalog->setVisible(FDisplayMode == TTSRDisplayMode::CatalogView);
    layContentWelcome->setVisible(FDisplayMode == TTSRDisplayMode::WelcomeView);
    layContentFilter->setVisible(FDisplayMode == TTSRDisplayMode::FilterView);
    layContent->SetAligned(layContentWelcome, true);
    layContent->SetAligned(layContentCatalog, true);
    layContent->SetAligned(layContentFilter, true);
    if (FDisplayMode == TTSRDisplayMode::WelcomeView)
        StartIconRotation();
}

// Settles all three views without starting any welcome-view effect. On the filter-to-welcome
// slide, the welcome animation's own handler replays the name fade.
void TfrmTSRMain::fltAniFilterFinish()
{
    layContentCatalog->setVisible(FDisplayMode == TTSRDisplayMode::CatalogView);
    layContentFilter->setVisible(FDisplayMode == TTSRDisplayMode::FilterView);
    layContentWelcome->setVisible(FDisplayMode == TTSRDisplayMode::WelcomeView);
    layContent->SetAligned(layContentWelcome, true);
    layContent->SetAligned(layContentCatalog, true);
    layContent->SetAligned(layContentFilter, true);
}

// The enabled state is taken from the setting at each start, so a change to the setting applies
// from the next start.
void TfrmTSRMain::StartIconRotation()
{
    aniLRiconRotation->SetEnabled(ShowAnimations());
    aniLRiconRotation->Start();
}

// Checks for null because the shut-down path calls this through CancelDeferredWork, and the
// animation only exists once CreateWelcomeView has run.
void TfrmTSRMain::StopIconRotation()
{
    if (aniLRiconRotation)
        aniLRiconRotation->Stop();
}

// Does nothing after shut-down or without settings. With animations on it restarts a fade of
// duration 3 from kAppNameStartColor to the theme's end colour, replacing the duration and colours
// set at creation. With animations off it stops any running fade and sets the end colour directly,
// so the label never keeps a half-faded colour.
void TfrmTSRMain::AnimateAppName()
{
    if (!App || !App->Settings() || FShutDown)
        return;
    const QRgb endColor = ThemeInfo(CurrentTheme()).AppNameEndColor;
    if (ShowAnimations()) {
        clraniAppName->Stop();
        clraniAppName->SetDuration(3);
        clraniAppName->SetEnabled(true);
        clraniAppName->SetStartValue(kAppNameStartColor);
        clraniAppName->SetStopValue(endColor);
        clraniAppName->Start();
    } else {
        clraniAppName->Stop();
        TColorAnimation::SetTextColor(lblAppName, endColor);
    }
}

// Reached from eventFilter on a left-button release over the name label; it replays the fade.
void TfrmTSRMain::lblAppNameClick()
{
    AnimateAppName();
}

// The order matters: the style book is applied first, then widgets are re-polished, then the rank
// colours are recomputed from the new theme, then the window repaints, and last the name fades to
// the new theme's end colour.
void TfrmTSRMain::UpdateThemeKind()
{
    if (App)
        App->AddLogItem(TLogEntryType::letInfo, QStringLiteral("UpdateThemeKind"), QStringLiteral("Start"),
                        QString(), QString());
    const TThemeInfo theme = ThemeInfo(CurrentTheme());
    ApplyStyleBook(theme.StyleBook, theme.TextColor, theme.TitleColor);
    // Widgets that keep a palette of their own take the new one now.
    style()->unpolish(this);
    style()->polish(this);
    // The rank colours' readable shades depend on the theme's colours.
    UpdateRankColors();
    update();
    AnimateAppName();
    if (App)
        App->AddLogItem(TLogEntryType::letInfo, QStringLiteral("UpdateThemeKind"), QStringLiteral("End"), QString(),
                        QString());
}

// The book's name is stored as a dynamic property of the window. The chart manager, when it
// exists, gets the title and text colours; SetupUI creates it just before its first
// UpdateThemeKind.
void TfrmTSRMain::ApplyStyleBook(const TTSRStyleBook &AStyleBook, QRgb ATextColor, QRgb ATitleColor)
{
    AStyleBook.Apply();
    setProperty("styleBook", AStyleBook.Name());
    if (FChartMan)
        FChartMan->UpdateChartColors(ATitleColor, ATextColor);
}

// Without a loaded catalog the title is the short application name only. With a catalog loaded,
// "main.lrcat" gives "<short name> - main.lrcat" in the file-name mode, the full stored path in
// the path mode, and the bare name in the none mode.
void TfrmTSRMain::UpdateCaption()
{
    if (!App)
        return;
    QString caption = App->AppNameShort();
    if (FLrDatabase && FLrDatabase->CatalogLoaded()) {
        switch (App->Settings()->CaptionKind()) {
        case TTSRCaptionKind::CaptionNone:
            break;
        case TTSRCaptionKind::CaptionFilename:
            caption += QStringLiteral(" - ") + QFileInfo(FLrDatabase->CatalogFileName()).fileName();
            break;
        case TTSRCaptionKind::CaptionFilePath:
            caption += QStringLiteral(" - ") + FLrDatabase->CatalogFileName();
            break;
        }
    }
    setWindowTitle(caption);
}
