/*
 * Widget helpers for menus, Ctrl-based shortcuts, exchanging two buttons' places and a window's
 * minimum size. A new menu attaches to its parent according to the parent's actual type; a parent
 * that is neither a menu bar nor a menu only owns it. A button swap first searches the shared
 * parent's layout tree for one box layout holding both buttons and reorders them there, and moves
 * the widgets by coordinates only when there is none.
 */
#include "ZEB.UIWidgets.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

QMenu *CreateMenuItem(const QString &AText, const QString &AName, QWidget *AParent, QMenuBar *AMenuBar)
{
    Q_UNUSED(AMenuBar);
    auto *menu = new QMenu(AParent);
    menu->setObjectName(AName);
    menu->setTitle(AText);
    if (auto *bar = qobject_cast<QMenuBar *>(AParent))
        bar->addMenu(menu);
    else if (auto *parentMenu = qobject_cast<QMenu *>(AParent))
        parentMenu->addMenu(menu);
    return menu;
}

QAction *AddMenuSeparator(QMenu *AParent)
{
    if (!AParent)
        return nullptr;
    // No text: a separator with a text is drawn as a section title.
    return AParent->addSeparator();
}

namespace {

QKeySequence ShortCut(const QString &APrefix, const QString &AKey)
{
    // AKey "S" with the prefix "Ctrl+" parses "Ctrl+S"; PortableText reads the English key names
    // whatever the locale.
    return QKeySequence::fromString(APrefix + AKey, QKeySequence::PortableText);
}

// Depth-first search returning the first box layout, this one or a nested one, that directly holds
// both widgets.
QBoxLayout *BoxHolding(QLayout *ALayout, QWidget *AFirst, QWidget *ASecond)
{
    if (!ALayout)
        return nullptr;
    if (auto *box = qobject_cast<QBoxLayout *>(ALayout))
        if (box->indexOf(AFirst) >= 0 && box->indexOf(ASecond) >= 0)
            return box;
    for (int i = 0; i < ALayout->count(); ++i)
        if (QBoxLayout *inner = BoxHolding(ALayout->itemAt(i)->layout(), AFirst, ASecond))
            return inner;
    return nullptr;
}

} // namespace

QKeySequence CmdShortCut(const QString &AKey)
{
    return ShortCut(QStringLiteral("Ctrl+"), AKey);
}

QKeySequence CmdAltShortCut(const QString &AKey)
{
    return ShortCut(QStringLiteral("Ctrl+Alt+"), AKey);
}

QKeySequence CmdShiftShortCut(const QString &AKey)
{
    return ShortCut(QStringLiteral("Ctrl+Shift+"), AKey);
}

void SwapButtonPositions(QWidget *AFirst, QWidget *ASecond)
{
    if (!AFirst || !ASecond || AFirst == ASecond)
        return;
    QWidget *parent = AFirst->parentWidget();
    if (QBoxLayout *box = parent ? BoxHolding(parent->layout(), AFirst, ASecond) : nullptr) {
        int lo = box->indexOf(AFirst);
        int hi = box->indexOf(ASecond);
        // Sorting the two indexes lets removal and reinsertion work from the ends without shifting
        // the other index.
        if (lo > hi)
            std::swap(lo, hi);
        QWidget *atLo = box->itemAt(lo)->widget();
        QWidget *atHi = box->itemAt(hi)->widget();
        const int stretchLo = box->stretch(lo);
        const int stretchHi = box->stretch(hi);
        // With indexes 1 and 3, removing index 3 first keeps index 1 valid; then atHi goes in at 1
        // and atLo at 3, each taking its stretch factor along.
        box->removeWidget(atHi);
        box->removeWidget(atLo);
        box->insertWidget(lo, atHi, stretchHi);
        box->insertWidget(hi, atLo, stretchLo);
        return;
    }
    const int x1 = AFirst->x();
    const int w1 = AFirst->width();
    const int x2 = ASecond->x();
    const int w2 = ASecond->width();
    // First at x 10 width 80, second at x 100 width 60: second moves to 10, first to 100+60-80 =
    // 80, so the pair still spans 10..160 with a gap of 10.
    ASecond->move(x1, ASecond->y());
    AFirst->move(x2 + w2 - w1, AFirst->y());
}

void SetFormContentMinSize(QWidget *AForm, int AWidth, int AHeight)
{
    if (AForm)
        AForm->setMinimumSize(AWidth, AHeight);
}

// Always a no-op; the arguments are ignored.
void CheckFormMinSize(QWidget *AForm, int AWidth, int AHeight)
{
    Q_UNUSED(AForm);
    Q_UNUSED(AWidth);
    Q_UNUSED(AHeight);
}
