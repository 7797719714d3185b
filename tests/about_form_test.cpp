// The about window: its texts, the link to the product's home page, closing,
// and the rocking icon.
#include "CatalogWindowHarness.h"
#include "TSR.AboutForm.h"
#include "TSR.Animations.h"
#include "TSR.App.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(AboutForm, ShowsNameVersionDeveloperAndHomePage)
{
    WindowHarness harness;
    TfrmTSRAbout form;
    EXPECT_EQ(form.windowTitle(), "About Tessaro");
    EXPECT_EQ(form.lblAppName->text(), "Tessaro");
    EXPECT_EQ(form.lblAppVersion->text(), "Version: 1.0 Build 5");
    EXPECT_EQ(form.lblAppDeveloper->text(), "Quendle");
    EXPECT_EQ(form.lblAppWebsite->text(), "https://tessaro.example.com/");
    // The website label is plain text, so the address shows exactly as written rather than as
    // markup.
    EXPECT_EQ(form.lblAppWebsite->textFormat(), Qt::PlainText);
    // Without a program icon the welcome screen's image stands in.
    EXPECT_FALSE(form.imgAppIcon->Image().isNull());
}

TEST(AboutForm, AClickOnTheLinkOpensTheHomePage)
{
    WindowHarness harness;
    TfrmTSRAbout form;
    form.show();
    QTest::mouseClick(form.lblAppWebsite, Qt::LeftButton);
    // The harness's fake opener records every URL it receives, so exactly one entry proves a
    // single click opened the home page, and the form stays open afterwards.
    ASSERT_EQ(harness.Fakes.Opener.Opened.size(), 1);
    EXPECT_EQ(harness.Fakes.Opener.Opened.at(0), QUrl("https://tessaro.example.com/"));
    EXPECT_TRUE(form.isVisible());
    // Other labels open nothing.
    QTest::mouseClick(form.lblAppName, Qt::LeftButton);
    EXPECT_EQ(harness.Fakes.Opener.Opened.size(), 1);
}

TEST(AboutForm, OkAndEscapeCloseWithOkAndStopTheIcon)
{
    WindowHarness harness;
    // Each pass builds a new form, so the animation stopped in the Ok pass cannot affect the
    // Escape pass; both paths must end hidden, with mrOk and the icon stopped.
    for (const bool escape : {false, true}) {
        TfrmTSRAbout form;
        form.show();
        EXPECT_TRUE(form.aniAppIcon->Running());
        EXPECT_EQ(form.aniAppIcon->Easing(), QEasingCurve::InOutExpo);
        if (escape)
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            form.btnOk->click();
        EXPECT_FALSE(form.isVisible()) << escape;
        EXPECT_EQ(form.result(), mrOk) << escape;
        EXPECT_FALSE(form.aniAppIcon->Running()) << escape;
    }
}
