// The preferences window: loading, OK, Cancel, the reset and the settings
// folder, with the platform fakes.
#include "CatalogWindowHarness.h"
#include "TSR.App.h"
#include "TSR.PreferencesForm.h"
#include "TSR.Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The nine settings the window edits, as one comparable value.
struct TPreferenceValues
{
    // The seven check box settings come first and in this order, then the caption and the update
    // period, because Read and the expected value in the reset test build the struct by position.
    bool ShowDropTarget, ShowTessaroRecent, ShowLightroomRecent, RememberUsageItems, RememberUsageOrder,
        RememberFilterSettings, ShowAnimations;
    TTSRCaptionKind CaptionKind;
    TzebUpdateCheckPeriod UpdateCheckPeriod;

    // The defaulted comparison checks every member, so one setting loaded or saved wrong fails the
    // whole comparison.
    bool operator==(const TPreferenceValues &) const = default;

    static TPreferenceValues Read(const TTSRSettings &S)
    {
        // Aggregate initialisation fills the members in declaration order, so each getter must sit
        // in the slot of its own field.
        return {S.ShowDropTarget(),         S.ShowTessaroRecent(),  S.ShowLightroomRecent(),
                S.RememberUsageItems(),     S.RememberUsageOrder(), S.RememberFilterSettings(),
                S.ShowAnimations(),         S.CaptionKind(),        S.UpdateCheckPeriod()};
    }
};

// Everything away from its default, the check boxes mixed so that two
// settings mixed up in loading or saving show.
void SetMixedValues(TTSRSettings &S)
{
    // Only ShowTessaroRecent and RememberUsageOrder are true, which is why the loading test
    // expects just those two boxes checked and the reset test expects chkShowAnimations to start
    // unchecked.
    S.SetShowDropTarget(false);
    S.SetShowTessaroRecent(true);
    S.SetShowLightroomRecent(false);
    S.SetRememberUsageItems(false);
    S.SetRememberUsageOrder(true);
    S.SetRememberFilterSettings(false);
    S.SetShowAnimations(false);
    // The caption combo shows this value at index 2, as "Show app name + catalog path and file
    // name".
    S.SetCaptionKind(TTSRCaptionKind::CaptionFilePath);
    S.SetUpdateCheckPeriod(TzebUpdateCheckPeriod::UpdateCheckWeekly);
}

class PreferencesFormTest : public ::testing::Test
{
protected:
    // SetUp runs before each test, so every test starts from the same stored values, whatever an
    // earlier test saved through OK.
    void SetUp() override { SetMixedValues(*App->Settings()); }

    TTSRSettings &Settings() { return *App->Settings(); }
    // Its Fakes stand in for message boxes and the folder opener: Answers are the replies handed
    // out in order, Shown and Opened record what was asked for.
    WindowHarness harness;
};

} // namespace

TEST_F(PreferencesFormTest, CancelKeepsEverySettingAlsoAfterAConfirmedReset)
{
    const TPreferenceValues before = TPreferenceValues::Read(Settings());
    const struct {
        const char *name;
        bool reset;
        bool escape; // Escape in place of the Cancel button
    } cases[] = {{"cancel", false, false}, {"reset, then cancel", true, false}, {"reset, then escape", true, true}};
    // Each case builds a fresh window, so controls changed by a reset in one case never carry over
    // to the next.
    for (const auto &c : cases) {
        TfrmTSRPreferences form;
        form.show();
        if (c.reset) {
            // Yes lets the reset go ahead; the check below proves the controls really changed
            // before the window is cancelled.
            harness.Fakes.Messages.Answers = {mrYes};
            form.btnReset->click();
            ASSERT_TRUE(form.chkShowAnimations->isChecked()) << c.name;
        }
        if (c.escape)
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            form.btnCancel->click();
        EXPECT_FALSE(form.isVisible()) << c.name;
        EXPECT_EQ(form.result(), mrCancel) << c.name;
        // Cancel and Escape alike must leave the stored settings as they were before the window
        // opened.
        EXPECT_TRUE(TPreferenceValues::Read(Settings()) == before) << c.name;
    }
}

TEST_F(PreferencesFormTest, OkWritesTheControlsBackAsTheyWereLoaded)
{
    const TPreferenceValues before = TPreferenceValues::Read(Settings());
    TfrmTSRPreferences form;
    EXPECT_FALSE(form.chkShowDropTarget->isChecked());
    EXPECT_TRUE(form.chkShowTSRRecent->isChecked());
    EXPECT_TRUE(form.chkRememberUsageOrder->isChecked());
    EXPECT_EQ(form.cboAppCaption->currentText(), "Show app name + catalog path and file name");
    EXPECT_EQ(form.cboUpdateCheck->currentText(), "Weekly");
    form.btnOk->click();
    EXPECT_EQ(form.result(), mrOk);
    EXPECT_TRUE(TPreferenceValues::Read(Settings()) == before);

    // A changed control reaches its own setting and no other.
    TfrmTSRPreferences again;
    again.chkRememberFilterSettings->setChecked(true);
    // Index 4 of the update combo is the monthly period, as the expected value below shows.
    again.cboUpdateCheck->setCurrentIndex(4);
    again.btnOk->click();
    TPreferenceValues expected = before;
    expected.RememberFilterSettings = true;
    expected.UpdateCheckPeriod = TzebUpdateCheckPeriod::UpdateCheckMonthly;
    EXPECT_TRUE(TPreferenceValues::Read(Settings()) == expected);
}

TEST_F(PreferencesFormTest, ResetAnsweredNoChangesNothing)
{
    const TPreferenceValues before = TPreferenceValues::Read(Settings());
    TfrmTSRPreferences form;
    harness.Fakes.Messages.Answers = {mrNo};
    form.btnReset->click();
    ASSERT_EQ(harness.Fakes.Messages.Shown.size(), 1);
    EXPECT_EQ(harness.Fakes.Messages.Shown.at(0).Text, "Reset All Preferences to their defaults?");
    // No is the default button, so Enter on the question keeps the settings.
    EXPECT_EQ(harness.Fakes.Messages.Shown.at(0).DefaultButton, TMsgDlgBtn::mbNo);
    EXPECT_FALSE(form.chkShowDropTarget->isChecked());
    EXPECT_FALSE(form.chkShowAnimations->isChecked());
    EXPECT_EQ(form.cboAppCaption->currentIndex(), 2);
    form.btnOk->click();
    EXPECT_TRUE(TPreferenceValues::Read(Settings()) == before);
}

TEST_F(PreferencesFormTest, ResetThenOkTurnsEverythingOnAndKeepsTheUpdatePeriod)
{
    TfrmTSRPreferences form;
    // The period shown in the window is kept, not the stored one.
    form.cboUpdateCheck->setCurrentIndex(static_cast<int>(TzebUpdateCheckPeriod::UpdateCheckDaily));
    harness.Fakes.Messages.Answers = {mrYes};
    form.btnReset->click();
    // Only the controls have changed so far.
    EXPECT_FALSE(Settings().ShowAnimations());
    form.btnOk->click();
    // Every flag on, the file name caption, and Daily taken from the combo rather than the stored
    // Weekly.
    const TPreferenceValues expected{true, true, true, true, true, true, true, TTSRCaptionKind::CaptionFilename,
                                     TzebUpdateCheckPeriod::UpdateCheckDaily};
    EXPECT_TRUE(TPreferenceValues::Read(Settings()) == expected);
}

TEST_F(PreferencesFormTest, SettingsFolderButtonHandsTheFolderOverAsOnePath)
{
    // Spaces, both quote kinds and a semicolon must come through as one local path, unsplit and
    // unquoted.
    const QString folder = QStringLiteral("/tmp/My \"Quoted\" 'Data'; Folder/Tessaro/");
    App->SetDataFolderPath(folder);
    TfrmTSRPreferences form;
    form.show();
    form.btnShowTSRSettingsFolder->click();
    ASSERT_EQ(harness.Fakes.Opener.Opened.size(), 1);
    EXPECT_TRUE(harness.Fakes.Opener.Opened.at(0).isLocalFile());
    EXPECT_EQ(harness.Fakes.Opener.Opened.at(0).toLocalFile(), folder);
    // Opening the folder leaves the preferences window open.
    EXPECT_TRUE(form.isVisible());
}

TEST_F(PreferencesFormTest, CaptionsNameTheProductAndOkStandsOutermost)
{
    TfrmTSRPreferences form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Preferences");
    EXPECT_EQ(form.chkShowTSRRecent->text(), "Show Tessaro Recent Catalogs");
    EXPECT_EQ(form.btnShowTSRSettingsFolder->text(), "Open Tessaro Settings Folder");
    EXPECT_TRUE(form.btnOk->isDefault());
    // OK lies right of Cancel, and Reset left of it.
    EXPECT_GT(form.btnOk->x(), form.btnCancel->x());
    EXPECT_LT(form.btnReset->x(), form.btnCancel->x());
    EXPECT_GE(form.width(), 527);
    EXPECT_GE(form.height(), 405);
}
