#pragma once

// The widget side of the shared window helpers: menus, shortcuts, the order
// of two dialog buttons and a window's minimum size. The Command key of the
// classic shortcuts is Ctrl here.

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// A menu named AName with the title AText, owned by and added last to
// AParent (a QMenuBar or a QMenu). AMenuBar is accepted and not used.
QMenu *CreateMenuItem(const QString &AText, const QString &AName, QWidget *AParent, QMenuBar *AMenuBar = nullptr);

// A separator line added last to the menu (a menu or a popup menu).
QAction *AddMenuSeparator(QMenu *AParent);

QKeySequence CmdShortCut(const QString &AKey);      // Ctrl+key
QKeySequence CmdAltShortCut(const QString &AKey);   // Ctrl+Alt+key
QKeySequence CmdShiftShortCut(const QString &AKey); // Ctrl+Shift+key

// Exchanges the places of two buttons so that the pair keeps its outer
// edges and the gap between them: the second starts where the first
// started, the first ends where the second ended. Buttons in one box layout
// exchange their places in it.
void SwapButtonPositions(QWidget *AFirst, QWidget *ASecond);

// The window's content (below the menu bar of a main window) can never be
// made smaller than AWidth x AHeight; a smaller window grows to hold it.
void SetFormContentMinSize(QWidget *AForm, int AWidth, int AHeight);

// A minimum-size hook for resize handlers; it does nothing.
void CheckFormMinSize(QWidget *AForm, int AWidth, int AHeight);
