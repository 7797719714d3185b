/*
 * Exercises the ZEB UI helpers for dialogs, check counts, colour contrast, virtual keys,
 * shortcuts, menus, button order and form sizes, using Google Test on a running QApplication. Most
 * tests construct TPlatformFakes, so the helpers record their requests in its members and take
 * their answers from them. Two tests install the real message box and real key state instead, and
 * drive them with Qt events. Each test builds its own short-lived widgets and layouts.
 */
#include <QApplication>
#include <QColor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "PlatformFakes.h"
#include "RealPlatform.h"
#include "ZEB.ColorUtils.h"
#include "ZEB.KeyState.h"
#include "ZEB.UIUtils.h"
#include "ZEB.UIWidgets.h"

TEST(Dialogs, RequestsAndAnswers)
{
    // With the fakes in place, each dialog call is appended to fakes.Messages.Shown and gets its
    // answer from fakes.Messages.Answers, so no real box opens.
    TPlatformFakes fakes;
    TZEBDialog::ShowMessageInfo("Saved.");
    TZEBDialog::ShowMessageError("Cannot open.");
    EXPECT_EQ(TZEBDialog::ShowMessageConfirmYesNo("Remove?"), 7) << "No is the default";
    // Queueing 6 makes the next confirmation return it instead of the 7 it gave with nothing
    // queued.
    fakes.Messages.Answers = {6};
    EXPECT_EQ(TZEBDialog::ShowMessageConfirmYesNo("Remove?"), 6);

    // Four requests were made. The fourth repeats the third's content, so the loop below checks
    // only indices 0 to 2.
    ASSERT_EQ(fakes.Messages.Shown.size(), 4);
    const struct {
        TMsgDlgType type;
        const char *text;
        QList<TMsgDlgBtn> buttons;
        TMsgDlgBtn defaultButton;
    } expected[] = {
        {TMsgDlgType::mtInformation, "Saved.", {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK},
        {TMsgDlgType::mtError, "Cannot open.", {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK},
        {TMsgDlgType::mtConfirmation, "Remove?", {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo},
    };
    for (int i = 0; i < 3; ++i) {
        const TMessageDialogRequest &r = fakes.Messages.Shown.at(i);
        EXPECT_EQ(r.DialogType, expected[i].type) << i;
        EXPECT_EQ(r.Text, expected[i].text) << i;
        EXPECT_EQ(r.Buttons, expected[i].buttons) << i;
        EXPECT_EQ(r.DefaultButton, expected[i].defaultButton) << i;
        // Every request is expected to carry help context 0 and an empty caption, so the helpers
        // leave both at their defaults.
        EXPECT_EQ(r.HelpContext, 0);
        EXPECT_TRUE(r.Caption.isEmpty());
    }
}

TEST(Dialogs, RealYesNoBoxAnswersNoToReturnAndEscape)
{
    // Return picks the box's default button and Escape its escape answer. Both must come back as
    // 7, the same result the fakes give when nothing is queued.
    const int keys[] = {Qt::Key_Return, Qt::Key_Escape};
    for (int key : keys) {
        // RealMessageDialog is a local of this pass, so Reset must undo SetMessages before it goes
        // out of scope. Each pass then starts from a fresh box.
        RealMessageDialog real;
        TPlatform::SetMessages(&real);
        // A zero-delay timer fires only once an event loop runs, which is inside the modal box's
        // own loop, so activeModalWidget finds the box that ShowMessageConfirmYesNo opened.
        QTimer::singleShot(0, [key] {
            QWidget *box = QApplication::activeModalWidget();
            // ASSERT_NE inside the lambda returns from the lambda only, not from the test, so no
            // key is sent when no box is found.
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        });
        EXPECT_EQ(TZEBDialog::ShowMessageConfirmYesNo("Remove the catalog from the list?"), 7) << key;
        TPlatform::Reset();
    }
}

TEST(ListboxUtil, CheckedItemsCount)
{
    // A null model is expected to count as zero, the same as an empty list.
    EXPECT_EQ(TZEBListboxUtil::CheckedItemsCount(nullptr), 0);
    QListWidget list;
    EXPECT_EQ(TZEBListboxUtil::CheckedItemsCount(list.model()), 0);
    // Only fully Checked items count. Of these four states, Unchecked and PartiallyChecked do not,
    // so the count is 2.
    const Qt::CheckState states[] = {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    for (Qt::CheckState s : states) {
        auto *item = new QListWidgetItem("x", &list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(s);
    }
    // This item never gets ItemIsUserCheckable or a check state, so it holds no check-state data
    // and must never be counted.
    new QListWidgetItem("no check box", &list);
    EXPECT_EQ(TZEBListboxUtil::CheckedItemsCount(list.model()), 2);
    // Checking the first four raises the count to 4. The fifth item still has no check box.
    for (int i = 0; i < 4; ++i)
        list.item(i)->setCheckState(Qt::Checked);
    EXPECT_EQ(TZEBListboxUtil::CheckedItemsCount(list.model()), 4);
}

TEST(ColorUtils, AlphaColorToHex)
{
    // The top byte is alpha and is dropped, so 0x12FF8000 gives FF8000. Each channel prints as two
    // upper-case digits with a leading zero, so 0x0A0B0C gives 0A0B0C and abcdef gives ABCDEF. The
    // hash flag only adds the leading '#'.
    const struct {
        TAlphaColor color;
        bool hash;
        const char *text;
    } cases[] = {{0xFFFF8000u, false, "FF8000"}, {0xFFFF8000u, true, "#FF8000"}, {0x00FF8000u, false, "FF8000"},
                 {0x12FF8000u, true, "#FF8000"}, {0xFF000000u, false, "000000"}, {0xFF0A0B0Cu, false, "0A0B0C"},
                 {0xFFFFFFFFu, true, "#FFFFFF"}, {0xFFabcdefu, false, "ABCDEF"}};
    for (const auto &c : cases)
        EXPECT_EQ(AlphaColorToHex(c.color, c.hash), c.text) << std::hex << c.color;
}

TEST(ColorUtils, ContrastRatio)
{
    // Each ratio is (lighter luminance + 0.05) / (darker luminance + 0.05), so order does not
    // matter. Black on white gives (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1.
    const struct {
        TAlphaColor a, b;
        double ratio;
    } cases[] = {
        {0xFF000000u, 0xFFFFFFFFu, 21.0},  // the widest there is
        {0xFFFFFFFFu, 0xFF000000u, 21.0},  // either order
        {0xFF777777u, 0xFF777777u, 1.0},   // equal colours
        {0x00000000u, 0xFFFFFFFFu, 21.0},  // alpha plays no part
        {0xFF767676u, 0xFFFFFFFFu, 4.54},  // the grey that just passes for text on white
        {0xFF1E90FFu, 0xFF474A4Fu, 2.75},  // dodger blue on slate grey
        {0xFFFF0000u, 0xFFFFFFFFu, 4.00},  // pure red on white
        {0xFF00FF00u, 0xFF000000u, 15.30}, // green weighs most
    };
    // The 0.01 tolerance lets the table give ratios rounded to two decimals.
    for (const auto &c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " on " << c.b;
    // Luminance runs from exactly 0 for black to exactly 1 for white, which pins both ends of the
    // 21:1 scale.
    EXPECT_DOUBLE_EQ(RelativeLuminance(0xFF000000u), 0.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(0xFFFFFFFFu), 1.0);
}

TEST(ColorUtils, ReadableColorMovesOnlyAsFarAsNeeded)
{
    // Each case starts below its target ratio. The result must reach the target without
    // overshooting it by 0.25, keep the alpha byte, move in the stated direction and keep its HSL
    // hue within 0.02.
    const struct {
        TAlphaColor color, background;
        double ratio;
        bool lighter; // which way the colour must go, when it must
    } cases[] = {
        {0xFF00A1A1u, 0xFF474A4Fu, 4.5, true},  // teal on slate grey: lighter
        {0xFF44BEB0u, 0xFFE6F6F3u, 4.5, false}, // teal on pale aqua: darker
        {0xFFDC143Cu, 0xFF474A4Fu, 3.0, true},  // a line's lower ratio
        {0xFFFF0000u, 0xFF393C40u, 4.5, true},
        {0xFF1E90FFu, 0xFFF0F0F0u, 4.5, false},
        {0x80DC143Cu, 0xFF2A4A6Eu, 3.0, true}, // alpha kept
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(AlphaColorToHex(c.color, true).toStdString() + " on " +
                     AlphaColorToHex(c.background, true).toStdString());
        // This is a precondition of the table: a colour that already meets the ratio would come
        // back unchanged and test nothing.
        ASSERT_LT(ContrastRatio(c.color, c.background), c.ratio);
        const TAlphaColor readable = ReadableColor(c.color, c.background, c.ratio);
        EXPECT_GE(ContrastRatio(readable, c.background), c.ratio);
        // Just enough: a little more than one byte step short of it would fail.
        EXPECT_LT(ContrastRatio(readable, c.background), c.ratio + 0.25);
        // Alpha is the top byte and must be carried over unchanged, as the 0x80 case checks.
        EXPECT_EQ(readable >> 24, c.color >> 24);
        EXPECT_EQ(RelativeLuminance(readable) > RelativeLuminance(c.color), c.lighter);
        // The same hue: a teal stays a teal, a red a red.
        const QColor before = QColor::fromRgb(c.color), after = QColor::fromRgb(readable);
        EXPECT_NEAR(after.hslHueF(), before.hslHueF(), 0.02);
    }
    // A colour that is readable already stays as it is.
    EXPECT_EQ(ReadableColor(0xFF60CAEDu, 0xFF1C3450u, 4.5), 0xFF60CAEDu);
    // Black on white reaches exactly 21, so a ratio equal to the target counts as met.
    EXPECT_EQ(ReadableColor(0xFF000000u, 0xFFFFFFFFu, 21.0), 0xFF000000u);
    // A ratio beyond reach gives the far end of the scale.
    EXPECT_EQ(ReadableColor(0xFF808080u, 0xFF777777u, 21.0), 0xFF000000u);
    // Against the dark 202020, white is the end that gives the higher ratio.
    EXPECT_EQ(ReadableColor(0xFF808080u, 0xFF202020u, 21.0), 0xFFFFFFFFu);
}

TEST(KeyState, EveryCodeOfTheTableHasItsQtKey)
{
    // Left and right variants such as 161, 163 and 165 map to the same Qt keys as 16, 17 and 18.
    // Letters and digits map by their character code, so 'O' and 79 are the same case. Codes
    // outside the table, including 0, 200 and negative numbers, give 0.
    const struct {
        int vk;
        int qt;
    } cases[] = {
        {8, Qt::Key_Backspace},   {9, Qt::Key_Tab},        {13, Qt::Key_Return},       {16, Qt::Key_Shift},
        {17, Qt::Key_Control},    {18, Qt::Key_Alt},       {27, Qt::Key_Escape},       {32, Qt::Key_Space},
        {33, Qt::Key_PageUp},     {34, Qt::Key_PageDown},  {35, Qt::Key_End},          {36, Qt::Key_Home},
        {37, Qt::Key_Left},       {38, Qt::Key_Up},        {39, Qt::Key_Right},        {40, Qt::Key_Down},
        {46, Qt::Key_Delete},     {47, Qt::Key_Help},      {91, Qt::Key_Super_L},      {92, Qt::Key_Super_R},
        {161, Qt::Key_Shift},     {163, Qt::Key_Control},  {165, Qt::Key_Alt},         {112, Qt::Key_F1},
        {113, Qt::Key_F2},        {114, Qt::Key_F3},       {115, Qt::Key_F4},          {116, Qt::Key_F5},
        {117, Qt::Key_F6},        {118, Qt::Key_F7},       {119, Qt::Key_F8},          {120, Qt::Key_F9},
        {121, Qt::Key_F10},       {122, Qt::Key_F11},      {123, Qt::Key_F12},         {124, Qt::Key_F13},
        {125, Qt::Key_F14},       {126, Qt::Key_F15},      {127, Qt::Key_F16},         {128, Qt::Key_F17},
        {129, Qt::Key_F18},       {130, Qt::Key_F19},      {131, Qt::Key_F20},         {174, Qt::Key_VolumeDown},
        {175, Qt::Key_VolumeUp},  {65, Qt::Key_A},         {90, Qt::Key_Z},            {'O', Qt::Key_O},
        {48, Qt::Key_0},          {57, Qt::Key_9},         {1, 0},                     {200, 0},
        {0, 0},                   {-5, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TzebKeyState::QtKeyOfVirtualKey(c.vk), c.qt) << c.vk;
}

TEST(KeyState, KeyIsDownAsksForTheMatchingKey)
{
    // KeyIsDown turns the code into its Qt key and answers whether the fakes report that key as
    // held.
    TPlatformFakes fakes;
    fakes.Keys.HeldKeys = {Qt::Key_A};
    EXPECT_TRUE(TzebKeyState::KeyIsDown(65)) << "the letter A";
    EXPECT_FALSE(TzebKeyState::KeyIsDown(66));
    fakes.Keys.HeldKeys = {Qt::Key_5, Qt::Key_F4};
    EXPECT_TRUE(TzebKeyState::KeyIsDown('5'));
    EXPECT_TRUE(TzebKeyState::KeyIsDown(115));
    // Only 5 and F4 are held here, so 16, which maps to Key_Shift, is not down.
    EXPECT_FALSE(TzebKeyState::KeyIsDown(16));

    fakes.Keys.HeldKeys = {Qt::Key_Shift};
    EXPECT_TRUE(TzebKeyState::KeyIsDown(16));
    // 161 shares Key_Shift with 16, so holding Shift answers true for both.
    EXPECT_TRUE(TzebKeyState::KeyIsDown(161));

    // Codes 1, 2 and 4 are read as mouse buttons. As the last two rows show, a code is only down
    // when its button is the only one held.
    const struct {
        Qt::MouseButtons held;
        int code;
        bool down;
    } mouse[] = {{Qt::LeftButton, 1, true},
                 {Qt::RightButton, 2, true},
                 {Qt::MiddleButton, 4, true},
                 {Qt::RightButton, 1, false},
                 {Qt::LeftButton | Qt::RightButton, 1, false},
                 {Qt::LeftButton | Qt::RightButton, 2, false}};
    for (const auto &m : mouse) {
        fakes.Keys.HeldButtons = m.held;
        EXPECT_EQ(TzebKeyState::KeyIsDown(m.code), m.down) << m.code << " " << m.held.toInt();
    }
}

TEST(KeyState, Modifiers)
{
    TPlatformFakes fakes;
    // Only Control and Shift are read, so Meta alone counts as neither.
    const struct {
        Qt::KeyboardModifiers held;
        bool control;
        bool shift;
    } cases[] = {{Qt::NoModifier, false, false},
                 {Qt::ControlModifier, true, false},
                 {Qt::ShiftModifier, false, true},
                 {Qt::MetaModifier, false, false},
                 {Qt::ControlModifier | Qt::ShiftModifier, true, true}};
    for (const auto &c : cases) {
        fakes.Keys.HeldModifiers = c.held;
        EXPECT_EQ(TzebKeyState::IsControlKeyPressed(), c.control);
        EXPECT_EQ(TzebKeyState::IsShiftKeyPressed(), c.shift);
    }
}

TEST(KeyState, RealKeyStateFollowsKeyEvents)
{
    // RealKeyState follows key events that the application delivers, even ones sent to an
    // unrelated widget. A press of F5 marks it held, and the release clears it.
    RealKeyState real;
    QWidget target;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &press);
    EXPECT_TRUE(real.IsKeyDown(Qt::Key_F5));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &release);
    EXPECT_FALSE(real.IsKeyDown(Qt::Key_F5));
}

TEST(Shortcuts, CommandBecomesCtrl)
{
    // Cmd shortcuts come out as Ctrl. Named keys such as F4 and punctuation such as the comma
    // parse the same way as letters, and the Shift and Alt variants add their modifier.
    const struct {
        QKeySequence actual;
        QKeySequence expected;
    } cases[] = {
        {CmdShortCut("O"), QKeySequence(Qt::CTRL | Qt::Key_O)},
        {CmdShortCut("F4"), QKeySequence(Qt::CTRL | Qt::Key_F4)},
        {CmdShortCut(","), QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {CmdShiftShortCut("C"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        {CmdAltShortCut("C"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.expected.toString().toStdString();
}

TEST(Menus, CreateMenuItemAndSeparators)
{
    QMenuBar bar;
    // The new menu takes the object name and title it was given, is parented to the bar, and
    // becomes the bar's only action.
    QMenu *file = CreateMenuItem("File", "mnuFile", &bar, &bar);
    EXPECT_EQ(file->objectName(), "mnuFile");
    EXPECT_EQ(file->title(), "File");
    EXPECT_EQ(file->parent(), &bar);
    ASSERT_EQ(bar.actions().size(), 1);
    EXPECT_EQ(bar.actions().first()->menu(), file);

    file->addAction("Open Catalog...");
    QAction *sep = AddMenuSeparator(file);
    EXPECT_TRUE(sep->isSeparator());
    EXPECT_TRUE(sep->text().isEmpty()) << "a separator with a text is drawn as a section title";
    EXPECT_EQ(file->actions().last(), sep);

    // The same separator helper works on a stand-alone popup, not only on a menu under a bar.
    QMenu popup;
    popup.addAction("one");
    QAction *popupSep = AddMenuSeparator(&popup);
    EXPECT_EQ(popup.actions().size(), 2);
    EXPECT_EQ(popup.actions().last(), popupSep);
}

TEST(Buttons, SwapButtonPositions)
{
    // The swap keeps each button's width, y and height and exchanges their span in the row. In the
    // first row, b's right edge is 710 + 80 = 790, so a moves to 790 - 120 = 670 and b takes a's
    // old x of 580.
    const struct {
        QRect first, second;
        int firstX, secondX;
    } cases[] = {
        {QRect(580, 10, 120, 30), QRect(710, 10, 80, 30), 670, 580},
        {QRect(580, 10, 80, 30), QRect(670, 10, 120, 30), 710, 580},
        {QRect(500, 10, 100, 30), QRect(610, 10, 100, 30), 610, 500},
    };
    for (const auto &c : cases) {
        QWidget parent;
        QPushButton a(&parent), b(&parent);
        a.setGeometry(c.first);
        b.setGeometry(c.second);
        SwapButtonPositions(&a, &b);
        EXPECT_EQ(a.x(), c.firstX);
        EXPECT_EQ(b.x(), c.secondX);
        EXPECT_EQ(a.width(), c.first.width());
        EXPECT_EQ(a.y(), c.first.y());
    }
}

TEST(Buttons, SwapButtonsInABoxLayout)
{
    // When the buttons sit in a box layout, the swap shows in layout order. The stretch stays at
    // index 0, and Close and Save Report trade indices 1 and 2.
    QWidget parent;
    auto *outer = new QVBoxLayout(&parent);
    auto *row = new QHBoxLayout();
    outer->addLayout(row);
    auto *close = new QPushButton("Close");
    auto *save = new QPushButton("Save Report");
    row->addStretch();
    row->addWidget(close);
    row->addWidget(save);
    SwapButtonPositions(close, save);
    EXPECT_EQ(row->indexOf(save), 1);
    EXPECT_EQ(row->indexOf(close), 2);
}

TEST(Forms, ContentMinSize)
{
    QWidget w;
    // The content minimum of 900 by 600 becomes the widget's minimum size. Checking it again with
    // the same values leaves that size unchanged.
    SetFormContentMinSize(&w, 900, 600);
    EXPECT_EQ(w.minimumSize(), QSize(900, 600));
    CheckFormMinSize(&w, 900, 600);
    EXPECT_EQ(w.minimumSize(), QSize(900, 600));
}
