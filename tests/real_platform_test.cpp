// The real message box: what it shows of a text that came from a catalog.
#include "RealPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

// Show blocks in the message box's own event loop, so the zero-delay timer fires only once the box
// is up. It reads the format and the label's text, then clicks Ok so that Show returns mrOk.
TEST(RealMessageDialog, ShowsItsTextAsPlainTextWithItsLineBreaks)
{
    // The markup, the image tag and the blank lines would all change what the label shows if the
    // box read the text as rich text.
    const QString text = QStringLiteral("Bad value <b>BOLD</b><img src=\"/tmp/x.png\">\n\n/home/user/c.lrcat");
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            format = box->textFormat();
            if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
                shown = label->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    TMessageDialogRequest request;
    request.DialogType = TMsgDlgType::mtError;
    request.Text = text;
    request.Buttons = {TMsgDlgBtn::mbOK};
    RealMessageDialog dialog;
    EXPECT_EQ(dialog.Show(request), mrOk);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
}
