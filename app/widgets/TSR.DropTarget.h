#pragma once

// A drop target for files: the welcome screen's "drop a catalog here" area.
// It accepts any drag that carries local files and hands their paths on; what
// the files are is decided by whoever opens them.

#include <QFrame>
#include <QStringList>

class QMimeData;

class TDropTarget : public QFrame
{
    Q_OBJECT
public:
    explicit TDropTarget(QWidget *AParent = nullptr);

    // The local file paths a drag carries, in the drag's order; empty when it
    // carries none.
    static QStringList LocalFiles(const QMimeData *AData);

signals:
    // Emitted once per drop with the dropped paths and the drop point.
    void DragDrop(const QStringList &AFiles, const QPoint &APoint);

protected:
    void dragEnterEvent(QDragEnterEvent *AEvent) override;
    void dragMoveEvent(QDragMoveEvent *AEvent) override;
    void dropEvent(QDropEvent *AEvent) override;
};
