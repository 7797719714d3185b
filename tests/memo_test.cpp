// The multi-line text fields of the windows: a paste of nothing, through the
// keys and through X's middle-click paste of the selection.
#include "CatalogWindowHarness.h"
#include "FixtureCatalog.h"
#include "QtPrinters.h"
#include "TSR.AboutForm.h"
#include "TSR.App.h"
#include "TSR.MainForm.h"
#include "TSR.PreferencesForm.h"
#include "XSession.h"
#include "ZEB.AppDiagnosticsForm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the events of one type that reach a widget, before the widget
// handles them.
class TEventCount : public QObject
{
public:
    TEventCount(QObject *AWatched, QEvent::Type AType)
        : FType(AType)
    {
        AWatched->installEventFilter(this);
    }
    int Count() const { return FCount; }

protected:
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        if (AEvent->type() == FType)
            ++FCount;
        return false;
    }

private:
    QEvent::Type FType;
    int FCount = 0;
};

// Every plain and rich multi-line text field of |AWindow|.
QList<QWidget *> MultiLineFields(QWidget *AWindow)
{
    QList<QWidget *> fields;
    for (QPlainTextEdit *field : AWindow->findChildren<QPlainTextEdit *>())
        fields << field;
    for (QTextEdit *field : AWindow->findChildren<QTextEdit *>())
        fields << field;
    return fields;
}

QString TextOf(QWidget *AField)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(AField))
        return plain->toPlainText();
    return qobject_cast<QTextEdit *>(AField)->toPlainText();
}

bool IsReadOnly(QWidget *AField)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(AField))
        return plain->isReadOnly();
    return qobject_cast<QTextEdit *>(AField)->isReadOnly();
}

} // namespace

// What the X clipboard hands over when nothing owns it: a source with no data
// in it. Every multi-line field of every window takes nothing from it, and
// an editable one still takes a text.
TEST(TTSRMemo, APasteOfNothingLeavesEveryMultiLineFieldAsItIs)
{
    WindowHarness harness;
    TfrmTSRMain &main = harness.Window();
    TfrmZebAppDiagnostics diagnostics(App);
    TfrmTSRPreferences preferences;
    TfrmTSRAbout about;
    QClipboard *clipboard = QGuiApplication::clipboard();
    QList<QWidget *> editable;
    for (QWidget *window : std::initializer_list<QWidget *>{&main, &diagnostics, &preferences, &about}) {
        for (QWidget *field : MultiLineFields(window)) {
            SCOPED_TRACE((window->objectName() + QLatin1Char('.') + field->objectName()).toStdString());
            if (!IsReadOnly(field))
                editable << field;
            const QString before = TextOf(field);
            for (const QKeyCombination keys : {QKeyCombination(Qt::ControlModifier, Qt::Key_V),
                                               QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert)}) {
                clipboard->setMimeData(new QMimeData);
                QTest::keyClick(field, keys.key(), keys.keyboardModifiers());
                EXPECT_EQ(TextOf(field), before);
            }
            clipboard->setText(QStringLiteral("Pasted"));
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(TextOf(field).contains(QLatin1String("Pasted")), !IsReadOnly(field));
        }
    }
    clipboard->clear();
    // The text report stays editable.
    EXPECT_EQ(editable, QList<QWidget *>{main.memoLog});
}

// X's paste of the selection, sent as a real middle button through a real X
// server on which nothing owns the selection or the clipboard, as right after
// logging in.
TEST(TTSRMemo, AMiddleClickIntoTheTextReportWithNothingSelectedLeavesItAsItIs)
{
    if (!XSession::InChild()) {
        XSession::RunInChild(QSize(1280, 1024));
        return;
    }
    WindowHarness harness;
    TfrmTSRMain &w = harness.Window();
    FixtureCatalog catalog;
    AddPhotos(catalog, PhotoBatch().Count(3).Camera(catalog.AddCamera(QStringLiteral("Camera"))));
    w.OpenCatalogFile(catalog.Path());
    WaitForRefresh(w);
    ASSERT_TRUE(harness.ShowWithoutAnimations(QSize(1100, 800)));
    ShowTabOf(w.memoLog);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QString report = w.memoLog->toPlainText();
    ASSERT_FALSE(report.isEmpty());
    for (const QClipboard::Mode mode : {QClipboard::Selection, QClipboard::Clipboard}) {
        const QMimeData *owned = QGuiApplication::clipboard()->mimeData(mode);
        ASSERT_TRUE(!owned || owned->formats().isEmpty()) << "something owns the X clipboard " << mode;
    }
    TXInput input;
    ASSERT_TRUE(input.IsOpen()) << "no X test extension";
    TEventCount clicks(w.memoLog->viewport(), QEvent::MouseButtonRelease);
    TEventCount keys(w.memoLog, QEvent::KeyRelease);
    const QPoint inside = w.memoLog->viewport()->mapToGlobal(w.memoLog->viewport()->rect().center());

    input.Click(inside, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicks.Count() == 1; }, 30000)) << "the click never arrived";
    EXPECT_EQ(w.memoLog->toPlainText(), report);
    // The keys paste from the clipboard, which nothing owns either.
    input.Key(QStringLiteral("ctrl+v"));
    input.Key(QStringLiteral("shift+Insert"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return keys.Count() >= 4; }, 30000)) << "the keys never arrived";
    EXPECT_EQ(w.memoLog->toPlainText(), report);

    // A selection that exists is pasted where the middle button is clicked.
    QGuiApplication::clipboard()->setText(QStringLiteral("Pasted"), QClipboard::Selection);
    input.Click(inside, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicks.Count() == 2; }, 30000)) << "the click never arrived";
    EXPECT_TRUE(w.memoLog->toPlainText().contains(QLatin1String("Pasted")));
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
}
