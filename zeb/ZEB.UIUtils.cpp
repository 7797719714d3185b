/*
 * Thin wrappers that turn information, error and yes/no prompts into one message-dialog request
 * for the platform's message service, plus a counter of checked rows in a list model.
 */
#include "ZEB.UIUtils.h"

#include "PlatformServices.h"

#include <QAbstractItemModel>

namespace {

// Fills every field of the request, with help context 0, and returns the button result reported by
// the platform's Show.
int ShowMessage(TMsgDlgType AType, const QString &AText, const QList<TMsgDlgBtn> &AButtons, TMsgDlgBtn ADefault)
{
    TMessageDialogRequest request;
    request.DialogType = AType;
    request.Text = AText;
    request.Buttons = AButtons;
    request.DefaultButton = ADefault;
    request.HelpContext = 0;
    return TPlatform::Messages().Show(request);
}

} // namespace

void TZEBDialog::ShowMessageInfo(const QString &AText)
{
    ShowMessage(TMsgDlgType::mtInformation, AText, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
}

void TZEBDialog::ShowMessageError(const QString &AText)
{
    ShowMessage(TMsgDlgType::mtError, AText, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
}

int TZEBDialog::ShowMessageConfirmYesNo(const QString &AText)
{
    // No is the default button, so confirming needs a deliberate choice of Yes.
    return ShowMessage(TMsgDlgType::mtConfirmation, AText, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo);
}

int TZEBListboxUtil::CheckedItemsCount(const QAbstractItemModel *AListbox)
{
    // A null model counts as having no checked rows.
    if (!AListbox)
        return 0;
    int count = 0;
    // Only column 0 of each row is read, and only a state equal to Qt::Checked counts; partially
    // checked rows do not.
    for (int row = 0; row < AListbox->rowCount(); ++row)
        if (AListbox->data(AListbox->index(row, 0), Qt::CheckStateRole).toInt() == Qt::Checked)
            ++count;
    return count;
}
