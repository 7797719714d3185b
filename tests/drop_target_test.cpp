/*
 * Checks that a drop target passes on only the local-file URLs of dragged data. For each case, the
 * static LocalFiles result is compared first. A drag-enter must then be accepted exactly when some
 * local file is present. A drop must emit DragDrop once with those files and the drop point, or
 * not at all.
 */
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>

#include "TSR.DropTarget.h"

namespace {

// Sets URLs and text only when given, so a text-only case carries no URL list at all.
std::unique_ptr<QMimeData> Mime(const QList<QUrl> &urls, const QString &text = {})
{
    auto mime = std::make_unique<QMimeData>();
    if (!urls.isEmpty())
        mime->setUrls(urls);
    if (!text.isEmpty())
        mime->setText(text);
    return mime;
}

} // namespace

TEST(DropTarget, HandsOnTheLocalFilesOfADrop)
{
    TDropTarget target;
    target.resize(341, 400);
    target.show();
    QSignalSpy spy(&target, &TDropTarget::DragDrop);

    struct Case {
        QList<QUrl> urls;
        QString text;
        QStringList expected;
    } cases[] = {
        {{QUrl::fromLocalFile("/photos/A.lrcat")}, {}, {"/photos/A.lrcat"}},
        {{QUrl::fromLocalFile("/photos/A.lrcat"), QUrl::fromLocalFile("/photos/B.lrcat")}, {}, {"/photos/A.lrcat", "/photos/B.lrcat"}},
        {{QUrl("https://example.com/C.lrcat"), QUrl::fromLocalFile("/photos/D.lrcat")}, {}, {"/photos/D.lrcat"}},
        {{QUrl("https://example.com/C.lrcat")}, {}, {}},
        {{}, "/photos/A.lrcat", {}}, // plain text is no file
    };
    for (const auto &c : cases) {
        // Cleared for each case, so the count covers only that case's drop.
        spy.clear();
        const auto mime = Mime(c.urls, c.text);
        EXPECT_EQ(TDropTarget::LocalFiles(mime.get()), c.expected);
        QDragEnterEvent enter(QPoint(10, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        EXPECT_EQ(enter.isAccepted(), !c.expected.isEmpty());
        QDropEvent drop(QPointF(10, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &drop);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(spy.count(), 0);
        } else {
            ASSERT_EQ(spy.count(), 1);
            EXPECT_EQ(spy.at(0).at(0).toStringList(), c.expected);
            // The drop was sent at (10, 20), and that point comes back as the signal's second
            // argument.
            EXPECT_EQ(spy.at(0).at(1).toPoint(), QPoint(10, 20));
        }
    }
}
