/*
 * Refuses a paste or drop whose source is null or holds no formats, applying one test both when Qt
 * asks whether it may insert and when it inserts.
 */
#include "TSR.Memo.h"

#include <QMimeData>

namespace {

bool HoldsData(const QMimeData *ASource)
{
    return ASource && !ASource->formats().isEmpty();
}

} // namespace

TTSRMemo::TTSRMemo(QWidget *AParent)
    : QPlainTextEdit(AParent)
{
}

bool TTSRMemo::canInsertFromMimeData(const QMimeData *ASource) const
{
    return HoldsData(ASource) && QPlainTextEdit::canInsertFromMimeData(ASource);
}

void TTSRMemo::insertFromMimeData(const QMimeData *ASource)
{
    if (HoldsData(ASource))
        QPlainTextEdit::insertFromMimeData(ASource);
}
