/*
 * Tests for TzebForms, which saves a window's normal bounds and state into a "<name>Position"
 * section of an INI-style data file, and later restores the window or centres it within the work
 * areas of the displays. Each test works on a FakeFormWindow, or on a real QWidget behind
 * WidgetFormWindow, and on a file in a fresh temporary folder. The display list comes from the
 * fixture's fakes. Saved files are checked byte for byte and then read back through
 * PositionIfSaved or ReadFormValuesFromSaved, so a save followed by a restore must give the same
 * rectangle. Other tests cover keeping windows on screen, damaged or oversized files, failed
 * writes that must leave the old file whole, and the size limit on files written back.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "PlatformFakes.h"
#include "Unprivileged.h"
#include "WidgetFormWindow.h"
#include "ZEB.App.h"
#include "ZEB.FMXForms.h"
#include "ZEB.IniFile.h"

namespace {

// Returns the marker "<missing>" when the file cannot be opened, so a comparison with expected
// content fails visibly instead of matching an empty file.
QByteArray ReadFile(const QString &APath)
{
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Succeeds only when the open works and every byte is written; callers wrap it in ASSERT_TRUE so a
// failed setup stops the test.
bool WriteFile(const QString &APath, const QByteArray &ABytes)
{
    QFile f(APath);
    return f.open(QIODevice::WriteOnly) && f.write(ABytes) == ABytes.size();
}

// Builds one entry for the fake display list; placement and centring are checked against WorkArea,
// the part of Bounds left after panels.
TDisplayInfo Display(QRect ABounds, QRect AWorkArea, bool APrimary)
{
    TDisplayInfo d;
    d.Bounds = ABounds;
    d.WorkArea = AWorkArea;
    d.Primary = APrimary;
    return d;
}

// gtest makes a fresh fixture for each test, so each test gets its own display list and temporary
// folder and nothing carries over between tests.
class FormsTest : public ::testing::Test
{
protected:
    // Every test uses this one file name inside the temporary folder, which QTemporaryDir removes
    // when the fixture is destroyed.
    QString File() const { return dir.filePath("TSRPosition.dat"); }
    TPlatformFakes fakes; // one 1920x1080 display, work area 0,0 1920x1040
    QTemporaryDir dir;
};

} // namespace

// With no file yet, PositionIfSaved returns false and never calls SetBounds. Centring then places
// 800x600 at ((1920-800)/2, (1040-600)/2) = (560, 220) in the work area.
TEST_F(FormsTest, FirstStartCentresOnThePrimaryDisplay)
{
    FakeFormWindow w("frmTSRMain");
    w.NormalBounds = QRect(0, 0, 800, 600);
    EXPECT_FALSE(TzebForms::PositionIfSaved(File(), w, false));
    EXPECT_EQ(w.SetBoundsCalls, 0);
    EXPECT_TRUE(TzebForms::PositionForm(w, TzebFormPosition::mfpCenterPrimary));
    EXPECT_EQ(w.NormalBounds, QRect(560, 220, 800, 600));
}

// A save writes WindowState, Top, Left, Right and Bottom in that order, where Right = Left+width
// and Bottom = Top+height (100+800 = 900, 120+600 = 720). Restoring and saving again must
// therefore give identical bytes.
TEST_F(FormsTest, SaveRestoreSaveGivesEqualValues)
{
    FakeFormWindow w("frmTSRMain");
    w.NormalBounds = QRect(100, 120, 800, 600);
    ASSERT_TRUE(TzebForms::SavePosition(File(), w));
    const QByteArray first = ReadFile(File());
    EXPECT_EQ(first, QByteArray("[frmTSRMainPosition]\nWindowState=0\nTop=120\nLeft=100\nRight=900\nBottom=720\n"));

    FakeFormWindow again("frmTSRMain");
    ASSERT_TRUE(TzebForms::PositionIfSaved(File(), again, false));
    EXPECT_EQ(again.NormalBounds, QRect(100, 120, 800, 600));
    ASSERT_TRUE(TzebForms::SavePosition(File(), again));
    EXPECT_EQ(ReadFile(File()), first);

    // Works without a window (nullptr). The state starts as maximized so the test proves the saved
    // normal state is written into the out parameter.
    TRect pos;
    TWindowState state = TWindowState::wsMaximized;
    EXPECT_TRUE(TzebForms::ReadFormValuesFromSaved(File(), nullptr, "frmTSRMain", pos, state));
    EXPECT_EQ(pos, (TRect{100, 120, 900, 720}));
    EXPECT_EQ(state, TWindowState::wsNormal);
}

// A maximized window is saved as WindowState=2 with its normal bounds (Right = 200+1000 = 1200),
// and the save itself leaves the window in the normal state.
TEST_F(FormsTest, MaximizedWindowSavesItsNormalBounds)
{
    FakeFormWindow w("frmTSRMain");
    w.NormalBounds = QRect(200, 150, 1000, 700);
    w.SetWindowState(TWindowState::wsMaximized);
    ASSERT_TRUE(TzebForms::SavePosition(File(), w));
    EXPECT_EQ(w.WindowState(), TWindowState::wsNormal) << "saving leaves the window normal";
    TzebIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(File()));
    EXPECT_EQ(ini.ReadInteger("frmTSRMainPosition", "WindowState", -1), 2);
    EXPECT_EQ(ini.ReadInteger("frmTSRMainPosition", "Right", -1), 1200);

    // ignoreState decides whether the saved maximized state is applied; the bounds are restored in
    // both cases.
    const struct {
        bool ignoreState;
        TWindowState expected;
    } cases[] = {{false, TWindowState::wsMaximized}, {true, TWindowState::wsNormal}};
    for (const auto &c : cases) {
        FakeFormWindow restored("frmTSRMain");
        ASSERT_TRUE(TzebForms::PositionIfSaved(File(), restored, c.ignoreState));
        EXPECT_EQ(restored.NormalBounds, QRect(200, 150, 1000, 700));
        EXPECT_EQ(restored.WindowState(), c.expected);
    }
}

// An existing section is updated in place: Left is rewritten where it stood, after the unknown
// Extra key, and the missing keys go at the end of that section. The new window's section is added
// after everything else, behind a blank line.
TEST_F(FormsTest, SectionsOfOtherWindowsAndOtherKeysSurvive)
{
    ASSERT_TRUE(WriteFile(File(), "[frmTSRMainPosition]\nExtra=keep\nLeft=1\n\n[Other]\nk=v\n"));
    FakeFormWindow main("frmTSRMain");
    FakeFormWindow about("frmAbout");
    about.NormalBounds = QRect(10, 20, 300, 200);
    ASSERT_TRUE(TzebForms::SavePosition(File(), main));
    ASSERT_TRUE(TzebForms::SavePosition(File(), about));
    main.NormalBounds = QRect(50, 60, 900, 700);
    ASSERT_TRUE(TzebForms::SavePosition(File(), main));
    EXPECT_EQ(ReadFile(File()), QByteArray("[frmTSRMainPosition]\nExtra=keep\nLeft=50\nWindowState=0\nTop=60\nRight=950\n"
                                           "Bottom=760\n\n[Other]\nk=v\n\n[frmAboutPosition]\nWindowState=0\nTop=20\n"
                                           "Left=10\nRight=310\nBottom=220\n"));
    // The name argument takes the place of the window's own name, giving the section
    // "NamedPosition".
    ASSERT_TRUE(TzebForms::SavePosition(File(), about, "Named"));
    TzebIniFile ini;
    ini.LoadFromFile(File());
    EXPECT_TRUE(ini.SectionExists("NamedPosition"));
}

// Against the 1920x1040 work area, a window sticking out right gets its right edge on 1920
// (1920-800 = 1120), one below gets its bottom on 1040 (1040-600 = 440), and one above or left
// moves to 0. A window wider than the area keeps its size, with its right edge on 1920 (1920-2000
// = -80) rather than its left on 0. x=2500, past every listed display, is pulled in the same way
// to 1120.
TEST_F(FormsTest, RestoredWindowsAreKeptOnScreen)
{
    const struct {
        const char *name;
        QRect saved;
        QRect expected;
    } cases[] = {
        {"inside", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
        {"reaching the last column and row exactly", QRect(1120, 440, 800, 600), QRect(1120, 440, 800, 600)},
        {"partly beyond the right edge", QRect(1500, 100, 800, 600), QRect(1120, 100, 800, 600)},
        {"wider than the work area", QRect(100, 100, 2000, 600), QRect(-80, 100, 2000, 600)},
        {"below the work area", QRect(100, 900, 800, 600), QRect(100, 440, 800, 600)},
        {"above and left", QRect(-300, -200, 800, 600), QRect(0, 0, 800, 600)},
        {"on a display that is gone", QRect(2500, 200, 800, 600), QRect(1120, 200, 800, 600)},
    };
    // Only the four edges are written, with no WindowState key, so each restore also covers a
    // section without a state.
    for (const auto &c : cases) {
        TzebIniFile ini;
        ini.WriteInteger("frmTSRMainPosition", "Left", c.saved.left());
        ini.WriteInteger("frmTSRMainPosition", "Top", c.saved.top());
        ini.WriteInteger("frmTSRMainPosition", "Right", c.saved.left() + c.saved.width());
        ini.WriteInteger("frmTSRMainPosition", "Bottom", c.saved.top() + c.saved.height());
        ASSERT_TRUE(ini.SaveToFile(File()));
        FakeFormWindow w("frmTSRMain");
        ASSERT_TRUE(TzebForms::PositionIfSaved(File(), w, false)) << c.name;
        EXPECT_EQ(w.NormalBounds, c.expected) << c.name;
    }
}

// With a second display on the right, a window at x=2500 lies inside that display's work area and
// is restored unchanged instead of being pulled onto the primary display.
TEST_F(FormsTest, SecondDisplayKeepsItsWindow)
{
    fakes.Screens.Items.append(Display(QRect(1920, 0, 2560, 1440), QRect(1920, 0, 2560, 1400), false));
    FakeFormWindow w("frmTSRMain");
    w.NormalBounds = QRect(2500, 200, 800, 600);
    ASSERT_TRUE(TzebForms::SavePosition(File(), w));
    FakeFormWindow restored("frmTSRMain");
    ASSERT_TRUE(TzebForms::PositionIfSaved(File(), restored, false));
    EXPECT_EQ(restored.NormalBounds, QRect(2500, 200, 800, 600));
}

// Centring uses the primary display's work area, or the first display when none is primary. With
// panels, left = 64+(1856-800)/2 = 592 and top = 30+(1050-600)/2 = 255. A 2000-wide window is cut
// to 1918 at left 1. A window starting 50 above the area loses those 50 rows, giving height 550
// and top (1040-550)/2 = 245.
TEST_F(FormsTest, CentringWithinThePrimaryWorkArea)
{
    const struct {
        const char *name;
        QList<TDisplayInfo> displays;
        QRect window;
        QRect expected;
    } cases[] = {
        {"plain", {Display(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), true)}, QRect(0, 0, 800, 600),
         QRect(560, 220, 800, 600)},
        {"work area with a top and a left panel",
         {Display(QRect(0, 0, 1920, 1080), QRect(64, 30, 1856, 1050), true)}, QRect(100, 100, 800, 600),
         QRect(592, 255, 800, 600)},
        {"primary display right of another",
         {Display(QRect(-1280, 0, 1280, 1024), QRect(-1280, 0, 1280, 1024), false),
          Display(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), true)},
         QRect(-1000, 100, 800, 600), QRect(560, 220, 800, 600)},
        {"no display marked primary: the first",
         {Display(QRect(1920, 0, 1920, 1080), QRect(1920, 0, 1920, 1080), false)}, QRect(2000, 0, 800, 600),
         QRect(2480, 240, 800, 600)},
        {"wider than the work area", {Display(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), true)},
         QRect(0, 0, 2000, 600), QRect(1, 220, 1918, 600)},
        {"top above the work area", {Display(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), true)},
         QRect(100, -50, 800, 600), QRect(560, 245, 800, 550)},
    };
    for (const auto &c : cases) {
        fakes.Screens.Items = c.displays;
        // Centring takes no file here, so the window needs no name.
        FakeFormWindow w;
        w.NormalBounds = c.window;
        EXPECT_TRUE(TzebForms::PositionForm(w, TzebFormPosition::mfpCenterPrimary)) << c.name;
        EXPECT_EQ(w.NormalBounds, c.expected) << c.name;
    }
}

// Of these cases only mfpCenterTarget with a null target places the window. Every other one,
// including mfpCenterTarget with a target, returns false and leaves the bounds as set.
TEST_F(FormsTest, OtherPlacementsChangeNothing)
{
    FakeFormWindow target;
    const struct {
        TzebFormPosition position;
        FormWindow *target;
        bool placed;
    } cases[] = {{TzebFormPosition::mfpNone, nullptr, false},
                 {TzebFormPosition::mfpAll, nullptr, false},
                 {TzebFormPosition::mfpOnlyTopAndLeft, nullptr, false},
                 {TzebFormPosition::mfpMainFormCenter, nullptr, false},
                 {TzebFormPosition::mfpCenterTarget, &target, false},
                 {TzebFormPosition::mfpCenterTarget, nullptr, true}};
    for (const auto &c : cases) {
        FakeFormWindow w;
        w.NormalBounds = QRect(5, 6, 700, 500);
        EXPECT_EQ(TzebForms::PositionForm(w, c.target, c.position, "x"), c.placed) << static_cast<int>(c.position);
        // Ties the result to the effect: the bounds change exactly when PositionForm returns true.
        EXPECT_EQ(w.NormalBounds == QRect(5, 6, 700, 500), !c.placed);
    }
}

// Every overload throws EzebFormError when given an empty file name, whereas an unwritable path,
// tested further down, only makes the save return false.
TEST_F(FormsTest, EmptyFileNameRaises)
{
    FakeFormWindow w;
    TRect pos;
    TWindowState state;
    try {
        TzebForms::SavePosition(QString(), w);
        FAIL() << "no exception";
    } catch (const EzebFormError &e) {
        EXPECT_STREQ(e.what(), "Form Data File not specified!");
    }
    EXPECT_THROW(TzebForms::SavePosition(QString(), w, "n"), EzebFormError);
    EXPECT_THROW(TzebForms::PositionIfSaved(QString(), w, false), EzebFormError);
    EXPECT_THROW(TzebForms::PositionIfSaved(QString(), w, "n", true), EzebFormError);
    EXPECT_THROW(TzebForms::ReadFormValuesFromSaved(QString(), &w, "n", pos, state), EzebFormError);
}

// Each content reads as nothing saved: the section is missing, Left is absent or -1, the other
// edges are missing, or they are not whole numbers. The window must not be touched in any of these
// cases.
TEST_F(FormsTest, UnusableSectionsReadAsNothingSaved)
{
    const struct {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"no section", "[Other]\nLeft=5\n"},
        {"no Left", "[frmTSRMainPosition]\nTop=5\nRight=100\nBottom=100\n"},
        {"Left is -1", "[frmTSRMainPosition]\nLeft=-1\nTop=5\nRight=100\nBottom=100\n"},
        {"Left without the other edges", "[frmTSRMainPosition]\nLeft=5\n"},
        {"damaged numbers", "[frmTSRMainPosition]\nLeft=5\nTop=x\nRight=1e3\nBottom=\n"},
        {"binary junk", QByteArray("\x00\xFF\xFE[\x01=\x02\n", 8)},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(WriteFile(File(), c.content));
        FakeFormWindow w("frmTSRMain");
        EXPECT_FALSE(TzebForms::PositionIfSaved(File(), w, false)) << c.name;
        EXPECT_EQ(w.SetBoundsCalls, 0) << c.name;
    }
}

// From -2147483000 to 2147483000 the width is 4294966000, which is past int, so the section is
// refused. In the second case the height of 2147483643 fits, and the window is pulled back so that
// QRect::bottom(), its last row, is 1039, just inside the work area that is 1040 high.
TEST_F(FormsTest, EdgesNearTheIntLimitsDoNotOverflow)
{
    // A size that does not fit an int reads as nothing saved.
    ASSERT_TRUE(WriteFile(File(), "[frmTSRMainPosition]\nLeft=-2147483000\nTop=0\nRight=2147483000\nBottom=100\n"));
    FakeFormWindow wide("frmTSRMain");
    EXPECT_FALSE(TzebForms::PositionIfSaved(File(), wide, false));
    EXPECT_EQ(wide.SetBoundsCalls, 0);

    // A size that fits, far off every display, is brought back on screen.
    ASSERT_TRUE(WriteFile(File(), "[frmTSRMainPosition]\nLeft=0\nTop=-2147483648\nRight=100\nBottom=-5\n"));
    FakeFormWindow tall("frmTSRMain");
    EXPECT_TRUE(TzebForms::PositionIfSaved(File(), tall, false));
    EXPECT_EQ(tall.NormalBounds.bottom(), 1039);
}

// A path in a folder that does not exist makes the save return false with a message in error,
// rather than throw.
TEST_F(FormsTest, AFileThatCannotBeWrittenIsReportedNotRaised)
{
    FakeFormWindow w("frmTSRMain");
    QString error;
    EXPECT_FALSE(TzebForms::SavePosition(dir.filePath("missing/TSRPosition.dat"), w, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(FormsTest, AFailedWriteLeavesTheOldFileWhole)
{
    TESSARO_RUN_UNPRIVILEGED();
    QTemporaryDir own;
    const QString file = own.filePath("TSRPosition.dat");
    const QByteArray old = "[frmTSRMainPosition]\nWindowState=0\nTop=1\nLeft=2\nRight=3\nBottom=4\n";
    ASSERT_TRUE(WriteFile(file, old));
    // The folder is made read-and-enter only while the file itself stays writable. The save is
    // still expected to fail and to leave the old bytes in place.
    QFile::setPermissions(own.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    FakeFormWindow w("frmTSRMain");
    QString error;
    EXPECT_FALSE(TzebForms::SavePosition(file, w, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadFile(file), old);
    // Write permission comes back so that the temporary folder can be removed later.
    QFile::setPermissions(own.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A file that cannot be read is not replaced by one holding only this window.
    QFile::setPermissions(file, QFileDevice::WriteOwner);
    error.clear();
    // A different window, frmAbout, is saved, so writing without the file's old content would have
    // left a file holding only that section.
    EXPECT_FALSE(TzebForms::SavePosition(file, w, "frmAbout", &error));
    EXPECT_FALSE(error.isEmpty());
    // Read permission comes back before the check, since ReadFile needs it.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(ReadFile(file), old);
}

// WidgetFormWindow takes its name from the widget's objectName, and the restore must set the
// second widget's geometry to the saved rectangle.
TEST_F(FormsTest, RealWidgetRoundTrip)
{
    QWidget widget;
    widget.setObjectName("frmTSRMain");
    widget.setGeometry(300, 200, 640, 480);
    widget.show();
    WidgetFormWindow w(&widget);
    EXPECT_EQ(w.Name(), "frmTSRMain");
    ASSERT_TRUE(TzebForms::SavePosition(File(), w));

    QWidget other;
    other.setObjectName("frmTSRMain");
    other.setGeometry(0, 0, 200, 100);
    WidgetFormWindow o(&other);
    ASSERT_TRUE(TzebForms::PositionIfSaved(File(), o, false));
    EXPECT_EQ(other.geometry(), QRect(300, 200, 640, 480));
    EXPECT_EQ(o.WindowState(), TWindowState::wsNormal);
}

// The save records the maximized state with the normal geometry (120+640 = 760, 80+480 = 560) and
// leaves the widget normal. The restore applies the maximized state while normalGeometry keeps the
// saved rectangle.
TEST_F(FormsTest, RealMaximizedWidgetSavesItsNormalBounds)
{
    QWidget widget;
    widget.setObjectName("frmTSRMain");
    widget.setGeometry(120, 80, 640, 480);
    widget.show();
    widget.showMaximized();
    WidgetFormWindow w(&widget);
    ASSERT_EQ(w.WindowState(), TWindowState::wsMaximized);
    ASSERT_TRUE(TzebForms::SavePosition(File(), w));
    EXPECT_EQ(w.WindowState(), TWindowState::wsNormal);
    TRect pos;
    TWindowState state;
    ASSERT_TRUE(TzebForms::ReadFormValuesFromSaved(File(), &w, "frmTSRMain", pos, state));
    EXPECT_EQ(state, TWindowState::wsMaximized);
    EXPECT_EQ(pos, (TRect{120, 80, 760, 560}));

    QWidget other;
    other.setObjectName("frmTSRMain");
    WidgetFormWindow o(&other);
    ASSERT_TRUE(TzebForms::PositionIfSaved(File(), o, false));
    EXPECT_EQ(o.WindowState(), TWindowState::wsMaximized);
    EXPECT_EQ(other.normalGeometry(), QRect(120, 80, 640, 480));
}

// A position file far larger than any the program writes is never read into
// memory: it reads as nothing saved, and a save does not replace it (it may
// hold other windows' sections).
TEST_F(FormsTest, AnOversizedFileReadsAsNothingSavedAndIsNotRewritten)
{
    // The filler alone is MaxDataFileSize bytes, so the file is over the limit even though its
    // section is valid.
    const QByteArray content = "[frmTSRMainPosition]\nWindowState=0\nTop=10\nLeft=10\nRight=910\nBottom=710\n" +
                               QByteArray(TzebCustomApp::MaxDataFileSize, ';');
    ASSERT_TRUE(WriteFile(File(), content));
    FakeFormWindow w("frmTSRMain");
    w.NormalBounds = QRect(100, 120, 800, 600);
    EXPECT_FALSE(TzebForms::PositionIfSaved(File(), w, false));
    EXPECT_EQ(w.SetBoundsCalls, 0);
    QString error;
    EXPECT_FALSE(TzebForms::SavePosition(File(), w, &error));
    // The refusal message is expected to give the file's length.
    EXPECT_TRUE(error.contains("bytes long")) << error.toStdString();
    EXPECT_EQ(ReadFile(File()), content);
}

// A file the reader accepts (up to its limit) is never written back larger
// than that: what makes it too large is left out with a log entry, the
// window's own position and the rest stay, and the file reads back.
TEST_F(FormsTest, AFileAtTheLimitIsWrittenBackNoLarger)
{
    // padded puts AFill between AStart and AEnd so that the result is exactly limit bytes long;
    // AEnd defaults to empty.
    const qint64 limit = TzebCustomApp::MaxDataFileSize;
    const QByteArray about = "[frmAboutPosition]\nWindowState=0\nTop=20\nLeft=10\nRight=310\nBottom=220\n";
    const auto padded = [&](const QByteArray &AStart, char AFill, const QByteArray &AEnd = {}) {
        return AStart + QByteArray(limit - AStart.size() - AEnd.size(), AFill) + AEnd;
    };
    // Many small sections of other windows, up to the limit.
    QByteArray sections;
    // Each generated section has a six-digit number and is a few dozen bytes long. The loop stops
    // once fewer than 80 bytes remain, and padding with newlines fills the rest up to exactly the
    // limit.
    for (int i = 0; sections.size() + 80 < limit; ++i)
        sections += QStringLiteral("\n[W%1Position]\nLeft=1\nTop=2\n").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
    sections = padded(sections, '\n');
    // Each content sits exactly at the limit, so adding frmTSRMain's section forces one piece out,
    // and leftOut is the start of the warning that names it. The many-windows content never held a
    // frmAbout section, hence aboutStays is false for it.
    const struct {
        const char *label;
        QByteArray content;
        bool aboutStays;
        const char *leftOut; // the start of the log entry's text
    } cases[] = {
        {"a long comment", padded(about + ";", 'c', "\n"), true, "[frmAboutPosition] line of"},
        {"a long value in its own section", padded("[frmTSRMainPosition]\nJunk=", 'j', "\n" + about), true,
         "[frmTSRMainPosition] Junk"},
        {"a long line before any section", padded("x", 'x', "\n" + about), true, "line of"},
        {"many other windows", sections, false, "[W"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(c.content.size(), limit);
        ASSERT_TRUE(WriteFile(File(), c.content));
        // The app object is made inside the loop, so each case reads the log of its own app.
        TzebCustomApp app;
        FakeFormWindow w("frmTSRMain");
        w.NormalBounds = QRect(100, 120, 800, 600);
        // Accepted as it is...
        QByteArray bytes;
        QString failure;
        // Shows that the file is within the reader's limit before the save; the same check follows
        // the save.
        ASSERT_TRUE(TzebCustomApp::ReadDataFile(File(), bytes, failure)) << failure.toStdString();
        // ...and written back no larger.
        QString error;
        ASSERT_TRUE(TzebForms::SavePosition(File(), w, &error)) << error.toStdString();
        const QByteArray saved = ReadFile(File());
        EXPECT_LE(saved.size(), limit);
        ASSERT_TRUE(TzebCustomApp::ReadDataFile(File(), bytes, failure)) << failure.toStdString();

        FakeFormWindow again("frmTSRMain");
        EXPECT_TRUE(TzebForms::PositionIfSaved(File(), again, false));
        EXPECT_EQ(again.NormalBounds, QRect(100, 120, 800, 600));
        TRect pos;
        TWindowState state;
        // frmAbout is found again in every case that had it before the save.
        EXPECT_EQ(TzebForms::ReadFormValuesFromSaved(File(), nullptr, "frmAbout", pos, state), c.aboutStays);

        QStringList warnings;
        // Warnings are collected as Title|ErrorMessage|Information; their title, then what was
        // left out, and the file path at the end are checked below.
        for (int i = 0; i < app.Log()->Count(); ++i) {
            const TLogItem *item = app.Log()->GetItem(i);
            if (item->EntryType() == TLogEntryType::letWarning)
                warnings << item->Title() + "|" + item->ErrorMessage() + "|" + item->Information();
        }
        ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
        EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("Window Positions|") + c.leftOut))
            << warnings.first().left(200).toStdString();
        EXPECT_TRUE(warnings.first().endsWith("|" + File()));
    }
}
