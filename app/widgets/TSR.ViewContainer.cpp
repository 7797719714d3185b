/*
 * Keeps every aligned child stretched over the container. The flag is a dynamic property on the
 * child, set by AddView or SetAligned and read again on each resize.
 */
#include "TSR.ViewContainer.h"

#include <QResizeEvent>

namespace {
const char *const kAlignedProperty = "tsrViewAligned";
}

TTSRViewContainer::TTSRViewContainer(QWidget *AParent)
    : QWidget(AParent)
{
}

void TTSRViewContainer::AddView(QWidget *AView)
{
    AView->setParent(this);
    SetAligned(AView, true);
}

bool TTSRViewContainer::IsAligned(const QWidget *AView) const
{
    return AView->property(kAlignedProperty).toBool();
}

void TTSRViewContainer::SetAligned(QWidget *AView, bool AAligned)
{
    AView->setProperty(kAlignedProperty, AAligned);
    if (AAligned)
        AView->setGeometry(rect());
}

void TTSRViewContainer::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    // Only direct children are looked at, so widgets inside a view keep their own geometry.
    const auto views = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *view : views)
        if (IsAligned(view))
            view->setGeometry(rect());
}
