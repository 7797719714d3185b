// The pieces the main window's views stand on: the slide animation, the view
// container, the busy cover, the remembered file dialog, the colour box.
#include "PlatformFakes.h"
#include "TSR.Animations.h"
#include "TSR.Controls.h"
#include "TSR.FileDialog.h"
#include "TSR.ViewContainer.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

// Stop on an idle animation emits nothing. On a running one, Stop sets the property to the stop
// value at once and emits Finish exactly once, and a second Stop adds nothing. The spy counts
// across the whole test, so later counts are cumulative.
TEST(FloatAnimation, StopJumpsToTheEndAndFinishesOnce)
{
    QWidget parent;
    parent.resize(400, 300);
    auto *target = new QWidget(&parent);
    TFloatAnimation animation(target);
    QSignalSpy finished(&animation, &TFloatAnimation::Finish);
    // "Position.Y" drives the target's y. Start places it at the start value, -300, before any
    // time passes.
    animation.SetPropertyName("Position.Y");
    animation.SetStartValue(-300);
    animation.SetStopValue(0);
    animation.SetDuration(30);

    animation.Stop();
    EXPECT_EQ(finished.count(), 0) << "a stop of an animation that does not run finishes nothing";

    animation.Start();
    EXPECT_TRUE(animation.Running());
    EXPECT_EQ(target->y(), -300);
    animation.Stop();
    EXPECT_FALSE(animation.Running());
    EXPECT_EQ(target->y(), 0);
    EXPECT_EQ(finished.count(), 1);
    animation.Stop();
    EXPECT_EQ(finished.count(), 1);

    // Starting again while it runs finishes the earlier run first.
    animation.SetPropertyName("Position.X");
    animation.SetStartValue(400);
    animation.SetStopValue(0);
    animation.Start();
    animation.Start();
    // The earlier Stop gave one emission and the implicit finish of the first run gives the
    // second, 1 + 1 = 2. The new run has not finished, and x is back at its start value, 400.
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(target->x(), 400);
}

TEST(FloatAnimation, RunsToItsEndAndFinishes)
{
    QWidget target;
    TFloatAnimation animation(&target);
    QSignalSpy finished(&animation, &TFloatAnimation::Finish);
    animation.SetPropertyName("Position.X");
    animation.SetStartValue(100);
    animation.SetStopValue(-50);
    animation.SetDuration(0.05);
    animation.Start();
    // qWaitFor processes events while it polls, giving the animation the chance to advance, for up
    // to 10000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 10000));
    EXPECT_EQ(target.x(), -50);
    EXPECT_FALSE(animation.Running());
}

// A view added with AddView is aligned: it fills the container's rect and follows its resizes.
// SetAligned(false) leaves a view where it was placed, and SetAligned(true) snaps it back at once.
TEST(ViewContainer, AlignedViewsFillItAndFreeViewsStay)
{
    TTSRViewContainer container;
    container.resize(300, 200);
    container.show();
    auto *a = new QWidget;
    auto *b = new QWidget;
    container.AddView(a);
    container.AddView(b);
    EXPECT_EQ(a->geometry(), QRect(0, 0, 300, 200));
    container.SetAligned(b, false);
    // b sits just right of the visible area, and the resize below must not move it.
    b->setGeometry(300, 0, 300, 200);
    container.resize(500, 400);
    EXPECT_EQ(a->geometry(), QRect(0, 0, 500, 400));
    EXPECT_EQ(b->geometry(), QRect(300, 0, 300, 200));
    container.SetAligned(b, true);
    EXPECT_EQ(b->geometry(), QRect(0, 0, 500, 400));
}

// Start arms a delay, and the cover appears only if Stop has not come before it ends. Once shown,
// it becomes a child of the view given to Start and follows that view's size. Stop while shown
// hides it only after the current event, so an immediate Start keeps it up.
TEST(BusyCover, ComesAfterItsDelayOverItsViewAndGoesWithTheWorkItsEnd)
{
    // Waits of 3 × 40 = 120 ms leave the delay's timer room to fire.
    constexpr int kDelay = 40;
    QWidget window;
    window.resize(400, 300);
    auto *first = new QWidget(&window);
    first->setGeometry(0, 0, 400, 150);
    auto *second = new QPushButton(QStringLiteral("Under the cover"), &window);
    second->setGeometry(0, 150, 400, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *cover = new TTSRBusyCover(&window, kDelay);

    // Work that ends before the delay shows nothing.
    cover->Start(first);
    // Pending stays true from Start until the delay ends or the work stops.
    EXPECT_TRUE(cover->Pending());
    cover->Stop();
    QTest::qWait(3 * kDelay);
    EXPECT_TRUE(cover->isHidden());
    EXPECT_FALSE(cover->Pending());

    // Longer work: over the whole view, following its size.
    cover->Start(first);
    EXPECT_TRUE(cover->isHidden()) << "not before the delay";
    QTest::qWait(3 * kDelay);
    ASSERT_TRUE(cover->isVisible());
    EXPECT_EQ(cover->parentWidget(), first);
    // The cover is a child of the view, so its geometry is the view's own rect, 0,0,400,150.
    EXPECT_EQ(cover->geometry(), first->rect());
    first->resize(380, 140);
    EXPECT_EQ(cover->geometry(), QRect(0, 0, 380, 140));

    // Work that hands over to the next within one event (an open to its
    // refresh) keeps the cover on, over the view of the next.
    cover->Stop();
    cover->Start(second);
    QTest::qWait(3 * kDelay);
    ASSERT_TRUE(cover->isVisible());
    EXPECT_EQ(cover->View(), second);
    EXPECT_EQ(cover->geometry(), second->rect());
    // Clicks reach the view below it.
    QSignalSpy clicks(second, &QPushButton::clicked);
    // The button's centre is (199, 224) in window coordinates. A count of 1 shows that the cover
    // lets mouse clicks through to the view below.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, second->geometry().center());
    EXPECT_EQ(clicks.count(), 1);

    // The end: gone once the current event is handled.
    cover->Stop();
    // Stop does not hide the cover at once; it stays visible until events are processed.
    EXPECT_TRUE(cover->isVisible());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(cover->isHidden());
    EXPECT_FALSE(cover->Pending());

    // Cancel ends a pending delay at once.
    cover->Start(first);
    cover->Cancel();
    EXPECT_FALSE(cover->Pending());
    QTest::qWait(3 * kDelay);
    EXPECT_TRUE(cover->isHidden());
}

// Each description|pattern pair keeps only its description, with semicolons inside it turned into
// spaces, and pairs are joined with ";;". An empty text gives an empty filter, and a trailing bar
// with no pattern gives "Dangling ()".
TEST(FileDialog, FilterTextsBecomeQtFilters)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"Tessaro files (*.lrcat)|*.lrcat", "Tessaro files (*.lrcat)"},
        {"Text Files (*.txt)|*.txt", "Text Files (*.txt)"},
        {"All image files (*.gif;*.bmp;*.jpg;*.jpeg;*.png)|*.gif;*.bmp;*.jpg;*.jpeg;*.png|GIF images (*.gif)|*.gif",
         "All image files (*.gif *.bmp *.jpg *.jpeg *.png);;GIF images (*.gif)"},
        {"", ""},
        {"Dangling|", "Dangling ()"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TTSRFileDialog::QtFilter(QString::fromLatin1(c.in)).toStdString(), std::string(c.out)) << c.in;
}

// With no queued SaveAnswers, Execute returns false and FileName is unchanged. A queued answer
// becomes FileName. Filter index 2 counts from 1, so "B" moves to the front, and the default
// extension loses its dot.
TEST(FileDialog, RemembersItsSettingsAndAsksThePlatform)
{
    TPlatformFakes fakes;
    TTSRFileDialog dialog(TTSRFileDialog::Kind::Save, nullptr);
    dialog.SetInitialDir("/tmp/reports/");
    dialog.SetFileName("Main Catalog-Report.txt");
    dialog.SetFilter("A (*.a)|*.a|B (*.b)|*.b");
    dialog.SetFilterIndex(2);
    dialog.SetDefaultExt(".b");

    EXPECT_FALSE(dialog.Execute()) << "no answer: cancelled";
    EXPECT_EQ(dialog.FileName(), "Main Catalog-Report.txt");
    fakes.Files.SaveAnswers = {"/tmp/reports/x.b"};
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "/tmp/reports/x.b");
    // Each Execute records one request, the cancelled one included.
    ASSERT_EQ(fakes.Files.Requests.size(), 2);
    const TFileDialogRequest &request = fakes.Files.Requests.at(0);
    EXPECT_EQ(request.Folder, "/tmp/reports/");
    EXPECT_EQ(request.FileName, "Main Catalog-Report.txt");
    EXPECT_EQ(request.Filter, "B (*.b);;A (*.a)") << "the chosen entry comes first";
    EXPECT_EQ(request.DefaultSuffix, "b");
}

// Alpha is dropped: 0x00123456 reads back as 0xFF123456 and 0x80FF0000 as 0xFFFF0000.
TEST(ColorComboBox, KeepsNamedAndUnnamedColoursOpaque)
{
    TTSRColorComboBox box;
    const struct {
        QRgb set;
        QRgb get;
    } cases[] = {
        {0xFFFFFFFF, 0xFFFFFFFF}, {0xFF2F4F4F, 0xFF2F4F4F}, {0xFF123456, 0xFF123456},
        {0x00123456, 0xFF123456}, {0x80FF0000, 0xFFFF0000},
    };
    for (const auto &c : cases) {
        box.SetColor(c.set);
        EXPECT_EQ(box.Color(), c.get) << std::hex << c.set;
    }
    const int count = box.count();
    box.SetColor(0xFF123456);
    // Setting a colour the box already holds leaves the item count unchanged.
    EXPECT_EQ(box.count(), count) << "an added colour is found again, not added twice";
}
