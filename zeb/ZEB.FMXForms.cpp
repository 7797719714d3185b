#include "ZEB.FMXForms.h"

#include "ZEB.App.h"
#include "ZEB.IniFile.h"

#include <QFileInfo>

#include <climits>
#include <cmath>

namespace {

const QString kNoFile = QStringLiteral("Form Data File not specified!");

void CheckDataFile(const QString &ADataFile)
{
    if (ADataFile.isEmpty())
        throw EzebFormError(kNoFile);
}

// A display's work area with inclusive far edges, as the window's test
// rectangle has them.
TRect InclusiveArea(const QRect &AArea)
{
    return TRect{AArea.left(), AArea.top(), AArea.right(), AArea.bottom()};
}

double DistanceSquared(const QRect &ARect, long long AX, long long AY)
{
    const long long dx = AX < ARect.left() ? ARect.left() - AX : (AX > ARect.right() ? AX - ARect.right() : 0);
    const long long dy = AY < ARect.top() ? ARect.top() - AY : (AY > ARect.bottom() ? AY - ARect.bottom() : 0);
    return double(dx) * double(dx) + double(dy) * double(dy);
}

// The display under a point; when no display holds it (a display that is
// gone), the nearest one.
const TDisplayInfo *DisplayAt(const QList<TDisplayInfo> &ADisplays, int AX, int AY)
{
    const TDisplayInfo *best = nullptr;
    double bestDistance = HUGE_VAL;
    for (const TDisplayInfo &d : ADisplays) {
        const double distance = DistanceSquared(d.Bounds, AX, AY);
        if (distance < bestDistance) {
            best = &d;
            bestDistance = distance;
        }
    }
    return best;
}

// The first display marked primary; the first display when none is.
const TDisplayInfo *PrimaryDisplay(const QList<TDisplayInfo> &ADisplays)
{
    for (const TDisplayInfo &d : ADisplays)
        if (d.Primary)
            return &d;
    return ADisplays.isEmpty() ? nullptr : &ADisplays.first();
}

TWindowState StateFromValue(int AValue)
{
    switch (AValue) {
    case 1:
        return TWindowState::wsMinimized;
    case 2:
        return TWindowState::wsMaximized;
    default:
        return TWindowState::wsNormal;
    }
}

} // namespace

bool TzebForms::SavePosition(const QString &ADataFile, FormWindow &AForm, QString *AErrorMessage)
{
    return SavePosition(ADataFile, AForm, AForm.Name(), AErrorMessage);
}

bool TzebForms::SavePosition(const QString &ADataFile, FormWindow &AForm, const QString &AName,
                             QString *AErrorMessage)
{
    CheckDataFile(ADataFile);
    TzebIniFile ini;
    if (QFileInfo::exists(ADataFile)) {
        QByteArray bytes;
        QString failure;
        if (!TzebCustomApp::ReadDataFile(ADataFile, bytes, failure)) {
            if (AErrorMessage)
                *AErrorMessage = failure;
            return false; // rewriting it would lose the other windows' sections
        }
        ini.LoadFromBytes(bytes);
    }
    const QString section = SectionName(AName);
    bool written = ini.WriteInteger(section, QStringLiteral("WindowState"), static_cast<int>(AForm.WindowState()));
    AForm.SetWindowState(TWindowState::wsNormal);
    written = ini.WriteInteger(section, QStringLiteral("Top"), AForm.Top()) && written;
    written = ini.WriteInteger(section, QStringLiteral("Left"), AForm.Left()) && written;
    written = ini.WriteInteger(section, QStringLiteral("Right"), AForm.Left() + AForm.Width()) && written;
    written = ini.WriteInteger(section, QStringLiteral("Bottom"), AForm.Top() + AForm.Height()) && written;
    if (!written) {
        if (AErrorMessage)
            *AErrorMessage = QStringLiteral("The window name holds a line break: ") + AName;
        return false;
    }
    // Never larger than the reader accepts, or the next start would set the
    // whole file aside as damaged: what makes it so goes, this window stays.
    const QStringList leftOut =
        ini.ShrinkTo(TzebCustomApp::MaxDataFileSize, section,
                     {QStringLiteral("WindowState"), QStringLiteral("Top"), QStringLiteral("Left"),
                      QStringLiteral("Right"), QStringLiteral("Bottom")});
    if (!leftOut.isEmpty()) {
        if (TzebCustomApp *app = TzebCustomApp::Current()) {
            constexpr qsizetype named = 10;
            QString entries = leftOut.mid(0, named).join(QStringLiteral(", "));
            if (leftOut.size() > named)
                entries += QStringLiteral(" and %1 more").arg(leftOut.size() - named);
            app->AddLogItem(TLogEntryType::letWarning, QStringLiteral("Window Positions"),
                            QStringLiteral("Entries were left out so that the window-position file stays readable."),
                            entries, ADataFile);
        }
    }
    return ini.SaveToFile(ADataFile, AErrorMessage);
}

bool TzebForms::ReadFormValuesFromSaved(const QString &ADataFile, const FormWindow *AForm, const QString &AName,
                                        TRect &AFormPos, TWindowState &AWindowState)
{
    Q_UNUSED(AForm);
    CheckDataFile(ADataFile);
    TzebIniFile ini;
    QByteArray bytes;
    QString failure;
    // A missing, unreadable or oversized file reads as nothing saved.
    if (TzebCustomApp::ReadDataFile(ADataFile, bytes, failure))
        ini.LoadFromBytes(bytes);
    const QString section = SectionName(AName);
    AFormPos.Left = ini.ReadInteger(section, QStringLiteral("Left"), -1);
    AFormPos.Top = ini.ReadInteger(section, QStringLiteral("Top"), -1);
    AFormPos.Right = ini.ReadInteger(section, QStringLiteral("Right"), -1);
    AFormPos.Bottom = ini.ReadInteger(section, QStringLiteral("Bottom"), -1);
    AWindowState = StateFromValue(ini.ReadInteger(section, QStringLiteral("WindowState"), 0));
    return AFormPos.Left != -1;
}

bool TzebForms::PositionIfSaved(const QString &ADataFile, FormWindow &AForm, bool AIgnoreState)
{
    return PositionIfSaved(ADataFile, AForm, AForm.Name(), AIgnoreState);
}

bool TzebForms::PositionIfSaved(const QString &ADataFile, FormWindow &AForm, const QString &AName, bool AIgnoreState)
{
    CheckDataFile(ADataFile);
    TRect pos;
    TWindowState state = TWindowState::wsNormal;
    if (!ReadFormValuesFromSaved(ADataFile, &AForm, AName, pos, state) || pos.Left == -1)
        return false;
    // A section without usable bounds (keys missing or damaged, or a size
    // beyond an int) counts as nothing saved, so the caller centres the window.
    const long long width = static_cast<long long>(pos.Right) - pos.Left;
    const long long height = static_cast<long long>(pos.Bottom) - pos.Top;
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return false;
    AForm.SetBounds(pos.Left, pos.Top, int(width), int(height));
    EnsureOnScreen(AForm);
    if (!AIgnoreState)
        AForm.SetWindowState(state);
    return true;
}

void TzebForms::EnsureOnScreen(FormWindow &AForm)
{
    // Wide enough that bounds read from a damaged file cannot overflow.
    struct
    {
        long long Left, Top, Right, Bottom;
    } r{AForm.Left(), AForm.Top(), static_cast<long long>(AForm.Left()) + AForm.Width() - 1,
        static_cast<long long>(AForm.Top()) + AForm.Height() - 1};
    const int cx = int(r.Left + (r.Right - r.Left) / 2);
    const int cy = int(r.Top + (r.Bottom - r.Top) / 2);
    const QList<TDisplayInfo> displays = TPlatform::Screens().List();
    const TDisplayInfo *display = DisplayAt(displays, cx, cy);
    if (!display)
        return;
    const TRect a = InclusiveArea(display->WorkArea);
    if (r.Left >= a.Left && r.Right <= a.Right && r.Top >= a.Top && r.Bottom <= a.Bottom)
        return;
    auto shift = [&r](long long dx, long long dy) {
        r.Left += dx;
        r.Right += dx;
        r.Top += dy;
        r.Bottom += dy;
    };
    bool moved = false;
    if (r.Left < a.Left) {
        shift(a.Left - r.Left, 0);
        moved = true;
    }
    if (r.Top < a.Top) {
        shift(0, a.Top - r.Top);
        moved = true;
    }
    if (r.Right > a.Right) {
        shift(-(r.Right - a.Right), 0);
        moved = true;
    }
    if (r.Bottom > a.Bottom) {
        shift(0, -(r.Bottom - a.Bottom));
        moved = true;
    }
    if (moved)
        AForm.SetBounds(int(r.Left), int(r.Top), AForm.Width(), AForm.Height());
}

bool TzebForms::PositionForm(FormWindow &AForm, FormWindow *ATarget, TzebFormPosition APosition,
                             const QString &AName)
{
    Q_UNUSED(AName);
    if (APosition == TzebFormPosition::mfpCenterTarget && !ATarget)
        return PositionForm(AForm, nullptr, TzebFormPosition::mfpCenterPrimary, AName);
    if (APosition != TzebFormPosition::mfpCenterPrimary)
        return false;

    const QList<TDisplayInfo> displays = TPlatform::Screens().List();
    const TDisplayInfo *primary = PrimaryDisplay(displays);
    if (!primary)
        return false;
    const QRect area = primary->WorkArea;
    TRect r{AForm.Left(), AForm.Top(), AForm.Left() + AForm.Width(), AForm.Top() + AForm.Height()};
    // An edge above or left of the work area is cut off; a window lying
    // wholly outside it (on another display) keeps its size instead of
    // getting none.
    if (r.Top < area.top())
        r.Top = r.Bottom > area.top() ? area.top() : r.Bottom - AForm.Height();
    if (r.Left < area.left())
        r.Left = r.Right > area.left() ? area.left() : r.Right - AForm.Width();
    if (r.Width() > area.width())
        r.Right = r.Left + area.width() - 2;
    if (r.Height() > area.height())
        r.Bottom = r.Top + area.height() - 2;
    // Centred within the work area, from its own corner, so that a panel or
    // a display left of the primary one does not push the window aside.
    const int width = r.Width();
    const int height = r.Height();
    const int left = area.left() + (area.width() - width) / 2;
    const int top = area.top() + (area.height() - height) / 2;
    AForm.SetBounds(left, top, width, height);
    return true;
}

bool TzebForms::PositionForm(FormWindow &AForm, TzebFormPosition APosition)
{
    return PositionForm(AForm, nullptr, APosition, AForm.Name());
}
