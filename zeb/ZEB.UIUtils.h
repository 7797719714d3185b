#pragma once

// Dialog and list helpers shared by the windows. The message boxes go
// through TPlatform::Messages(), so tests answer them with a fake. The
// widget-side helpers (menus, shortcuts, button order, minimum window size)
// are in platform/ZEB.UIWidgets.h.

#include <QString>

class QAbstractItemModel;

// Where the main-menu builder adds a separator next to a new item.
enum class TPVKMenuSeparatorType { mstNone, mstBefore, mstAfter };

class TZEBDialog
{
public:
    TZEBDialog() = delete;

    static void ShowMessageInfo(const QString &AText);
    static void ShowMessageError(const QString &AText);
    // Yes (6) or No (7); No is the default button. Callers take only 6 as consent.
    static int ShowMessageConfirmYesNo(const QString &AText);
};

class TZEBListboxUtil
{
public:
    TZEBListboxUtil() = delete;

    // The number of rows whose check state is Qt::Checked (a list widget's
    // model()); 0 for an empty list or no model.
    static int CheckedItemsCount(const QAbstractItemModel *AListbox);
};
