/*
 * Accepts drags that carry at least one local file and, on a drop, emits DragDrop with those paths
 * and the drop point. Drags with only remote URLs or with none are never accepted, so no drop
 * reaches them.
 */
#include "TSR.DropTarget.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

TDropTarget::TDropTarget(QWidget *AParent)
    : QFrame(AParent)
{
    setAcceptDrops(true);
}

QStringList TDropTarget::LocalFiles(const QMimeData *AData)
{
    QStringList files;
    if (!AData || !AData->hasUrls())
        return files;
    for (const QUrl &url : AData->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

void TDropTarget::dragEnterEvent(QDragEnterEvent *AEvent)
{
    if (!LocalFiles(AEvent->mimeData()).isEmpty())
        AEvent->acceptProposedAction();
}

void TDropTarget::dragMoveEvent(QDragMoveEvent *AEvent)
{
    if (!LocalFiles(AEvent->mimeData()).isEmpty())
        AEvent->acceptProposedAction();
}

void TDropTarget::dropEvent(QDropEvent *AEvent)
{
    const QStringList files = LocalFiles(AEvent->mimeData());
    if (files.isEmpty())
        return;
    AEvent->acceptProposedAction();
    // The drop position is in this frame's coordinates and is rounded here to whole pixels.
    emit DragDrop(files, AEvent->position().toPoint());
}
