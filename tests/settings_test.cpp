// The settings object and its file TSROptions.dat: defaults, resets, the exact
// bytes of the component stream, and what the reader makes of damaged files.
#include <QByteArray>
#include <QDateTime>
#include <QRandomGenerator>
#include <QString>
#include <gtest/gtest.h>

#include "TSR.SettingsStream.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

// --- Helpers ---------------------------------------------------------------

QString Show(bool AValue) { return AValue ? "True" : "False"; }
// Snapshot strings print ints in decimal and colours, the quint32 overload below, in hex, so
// 0xFF2F4F4F shows as "ff2f4f4f".
QString Show(int AValue) { return QString::number(AValue); }
QString Show(quint32 AValue) { return QString::number(AValue, 16); }
// The quotes make an empty string show as "" rather than nothing after the equals sign.
QString Show(const QString &AValue) { return '"' + AValue + '"'; }
// The validity flag is added because an invalid QDateTime's text alone gives no sign that the
// value is invalid.
QString Show(const QDateTime &AValue) { return AValue.toString(Qt::ISODateWithMs) + " " + QString::number(AValue.isValid()); }
// Each enumeration gets its own letter, so a theme value shows as "T2" (as
// DamagedFilesStopAtTheFirstFault expects) and cannot pass for a plain integer property.
QString Show(TzebUpdateCheckPeriod AValue) { return "P" + QString::number(int(AValue)); }
QString Show(TTSRCaptionKind AValue) { return "C" + QString::number(int(AValue)); }
QString Show(TTSRThemeKind AValue) { return "T" + QString::number(int(AValue)); }
QString Show(TTSRQueryFilterTime AValue) { return "F" + QString::number(int(AValue)); }

// One row of the property table: the name, for messages and for finding entries in a stream, and a
// getter that renders the value through the matching Show overload.
struct TShownProperty
{
    const char *Name;
    std::function<QString(const TTSRSettings &)> Get;
};

// #Name makes the getter's name into the row's name. A getter whose return type has no Show
// overload does not compile.
#define P(Name) TShownProperty{#Name, [](const TTSRSettings &s) { return Show(s.Name()); }}
// Every property, in the file's order.
const std::vector<TShownProperty> AllProperties = {
    P(SettingsFileName), P(FirstTime), P(UpdateCheckPeriod), P(UpdateCheckDate), P(FolderLastReportExport),
    P(FolderLastBrowseOpen), P(CaptionKind), P(ThemeKind), P(CameraUsageItems), P(CameraDetailsISOUsageOrder),
    P(CameraDetailsISOUsageItems), P(LensUsageItems), P(LensDetailsApertureOrder), P(LensDetailsApertureItems),
    P(LensDetailsFocalLengthOrder), P(LensDetailsFocalLengthItems), P(FileUsageItems), P(FilterKind),
    P(FilterValue), P(FilterSpanLast), P(FilterStartDate), P(FilterEndDate), P(ReportItemSortType),
    P(ReportItemSortDirection), P(ReportIncludeCameraList), P(ReportIncludeISOList), P(ReportIncludeLensList),
    P(ReportIncludeApertureList), P(ReportIncludeFocalList), P(ReportIncludeFormatList),
    P(ReportIncludeListNumbers), P(ReportIncludePercent), P(ReportHTMLItemSortType),
    P(ReportHTMLItemSortDirection), P(ReportHTMLIncludeCameraList), P(ReportHTMLIncludeISOList),
    P(ReportHTMLIncludeLensList), P(ReportHTMLIncludeApertureList), P(ReportHTMLIncludeFocalList),
    P(ReportHTMLIncludeFormatList), P(ReportHTMLIncludeListNumbers), P(ReportHTMLIncludePercent),
    P(ReportHTMLChartInclude), P(ReportHTMLChartLink), P(ReportHTMLChartLimitSize), P(ReportHTMLChartSize),
    P(ReportHTMLChartBkgColor), P(ReportHTMLPageBackColor), P(ReportHTMLPageTextColor),
    P(ReportHTMLPageHeadColor), P(ReportHTMLOutputFilename), P(ReportHTMLOpenDefaultBrowser),
    P(ShowTessaroRecent), P(ShowLightroomRecent), P(ShowDropTarget), P(RememberUsageItems),
    P(RememberUsageOrder), P(RememberFilterSettings), P(ShowAnimations),
};
#undef P

// One "Name=value" string per property, in table order. Comparing two snapshots with EXPECT_EQ
// prints exactly the properties that differ, and indexes such as 1 for FirstTime or 7 for
// ThemeKind follow the table.
std::vector<QString> Snapshot(const TTSRSettings &ASettings)
{
    std::vector<QString> result;
    for (const TShownProperty &p : AllProperties)
        result.push_back(QString::fromLatin1(p.Name) + "=" + p.Get(ASettings));
    return result;
}

// A local wall-clock time down to the millisecond, the form the stream's day counts convert to and
// from.
QDateTime Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

// Every property away from its default.
void Customize(TTSRSettings &s)
{
    // Each value is away from its default, and many sit on encoding edges: non-ASCII paths for the
    // UTF-8 and UTF-16 string forms, and the integers below lying on either side of a width
    // change.
    s.SetSettingsFileName("/home/ana/.local/share/Quendle/Tessaro/TSROptions.dat");
    s.SetFirstTime(false);
    s.SetUpdateCheckPeriod(TzebUpdateCheckPeriod::UpdateCheckMonthly);
    s.SetUpdateCheckDate(Local(2023, 11, 5, 8, 30, 15, 250));
    s.SetFolderLastReportExport(QString::fromUtf8("/home/ana/Rapports été/"));
    s.SetFolderLastBrowseOpen(QString::fromUtf8("/srv/写真/カタログ/"));
    s.SetCaptionKind(TTSRCaptionKind::CaptionFilePath);
    s.SetThemeKind(TTSRThemeKind::Festive);
    s.SetCameraUsageItems(3);
    s.SetCameraDetailsISOUsageOrder(1);
    s.SetCameraDetailsISOUsageItems(4);
    s.SetLensUsageItems(-1);
    s.SetLensDetailsApertureOrder(1);
    // 127 and 128 straddle the one-byte limit, -129 needs two bytes, and 32767 and 32768 straddle
    // the two-byte limit, matching IntegersTakeTheSmallestWidth.
    s.SetLensDetailsApertureItems(127);
    s.SetLensDetailsFocalLengthOrder(1);
    s.SetLensDetailsFocalLengthItems(128);
    s.SetFileUsageItems(-129);
    s.SetFilterKind(TTSRQueryFilterTime::BetweenDates);
    s.SetFilterValue(32767);
    s.SetFilterSpanLast(32768);
    // Day count -1.25, a negative day with a time of day, as in
    // DatesCountDaysFromTheLastDaysOf1899.
    s.SetFilterStartDate(Local(1899, 12, 29, 6, 0));
    // The last millisecond of a leap day tests that the fraction survives the extended-float round
    // trip.
    s.SetFilterEndDate(Local(2024, 2, 29, 23, 59, 59, 999));
    s.SetReportItemSortType(-32768);
    s.SetReportItemSortDirection(-32769);
    s.SetReportIncludeCameraList(false);
    s.SetReportIncludeISOList(false);
    s.SetReportIncludeLensList(false);
    s.SetReportIncludeApertureList(false);
    s.SetReportIncludeFocalList(false);
    s.SetReportIncludeFormatList(false);
    s.SetReportIncludeListNumbers(false);
    s.SetReportIncludePercent(true);
    s.SetReportHTMLItemSortType(std::numeric_limits<int>::max());
    s.SetReportHTMLItemSortDirection(std::numeric_limits<int>::min());
    s.SetReportHTMLIncludeCameraList(false);
    s.SetReportHTMLIncludeISOList(false);
    s.SetReportHTMLIncludeLensList(false);
    s.SetReportHTMLIncludeApertureList(false);
    s.SetReportHTMLIncludeFocalList(false);
    s.SetReportHTMLIncludeFormatList(false);
    s.SetReportHTMLIncludeListNumbers(false);
    s.SetReportHTMLIncludePercent(false);
    s.SetReportHTMLChartInclude(false);
    s.SetReportHTMLChartLink(false);
    s.SetReportHTMLChartLimitSize(false);
    s.SetReportHTMLChartSize(640);
    s.SetReportHTMLChartBkgColor(0xFF00FFFF);    // aqua (also cyan)
    s.SetReportHTMLPageBackColor(0x00000000);    // claNull
    s.SetReportHTMLPageTextColor(0xFF123456);    // no name
    s.SetReportHTMLPageHeadColor(0x80FFFFFF);    // no name, positive as signed
    // 300 characters, past the 255 a short string can hold, so the long-string form is written.
    s.SetReportHTMLOutputFilename(QString(300, QChar('r')));
    s.SetReportHTMLOpenDefaultBrowser(false);
    s.SetShowTessaroRecent(false);
    s.SetShowLightroomRecent(false);
    s.SetShowDropTarget(false);
    s.SetRememberUsageItems(false);
    s.SetRememberUsageOrder(false);
    s.SetRememberFilterSettings(false);
    s.SetShowAnimations(false);
}

// QByteArray::fromHex skips characters that are not hex digits, so the spaces in the test strings
// only group bytes for reading.
QByteArray Hex(const char *AHex) { return QByteArray::fromHex(AHex); }

// One property entry of the stream: its name as a short string, then the value.
QByteArray Entry(const QByteArray &AName, const QByteArray &AValue)
{
    // The name's length goes into a single byte, so this helper suits names under 256 bytes, as
    // every property name here is.
    return char(AName.size()) + AName + AValue;
}

QByteArray ShortString(const QByteArray &AText) { return char(AText.size()) + AText; }

// The value bytes of property AName in a written stream (up to ANext's entry).
QByteArray ValueOf(const QByteArray &AStream, const QByteArray &AName, const QByteArray &ANext)
{
    // The end is searched from the start, so the slice is the bytes between AName's entry and
    // ANext's. start + 1 + AName.size() skips the length byte and the name. The first match wins,
    // so the name must not also appear earlier in the stream.
    const qsizetype start = AStream.indexOf(ShortString(AName));
    const qsizetype end = AStream.indexOf(ShortString(ANext), start);
    if (start < 0 || end < 0)
        return "(missing)";
    return AStream.mid(start + 1 + AName.size(), end - start - 1 - AName.size());
}

// A stream opens with its four-byte signature, then the class name and an empty object name, each
// as a short string.
const QByteArray Header = QByteArray("TPF0") + ShortString("TTSRSettings") + ShortString("");

// memcpy always copies 10 bytes, so the hex passed in must hold at least ten.
std::array<std::uint8_t, 10> Ext(const QByteArray &AHex)
{
    const QByteArray bytes = QByteArray::fromHex(AHex);
    std::array<std::uint8_t, 10> result{};
    std::memcpy(result.data(), bytes.constData(), 10);
    return result;
}

QByteArray Bytes(const std::array<std::uint8_t, 10> &AExt)
{
    return QByteArray(reinterpret_cast<const char *>(AExt.data()), 10);
}

// --- Defaults and resets ----------------------------------------------------

TEST(TTSRSettings, NewObjectHoldsTheDefaults)
{
    // The two clock readings bracket the construction, so the reset-time filter dates can be
    // checked without knowing the exact moment.
    const QDateTime before = QDateTime::currentDateTime();
    TTSRSettings s;
    const QDateTime after = QDateTime::currentDateTime();

    EXPECT_TRUE(s.SettingsFileName().isEmpty());
    EXPECT_TRUE(s.FirstTime());
    EXPECT_EQ(s.UpdateCheckPeriod(), TzebUpdateCheckPeriod::UpdateCheckAlways);
    // The default update-check date is day 0 of the stream's day count, which the next line pins
    // to local midnight of that day.
    EXPECT_EQ(TTSRSettingsStream::DateTimeToDelphi(s.UpdateCheckDate()), 0.0);
    EXPECT_EQ(s.UpdateCheckDate(), Local(1899, 12, 30));
    EXPECT_EQ(s.CaptionKind(), TTSRCaptionKind::CaptionFilename);
    EXPECT_EQ(s.ThemeKind(), TTSRThemeKind::Gray);
    EXPECT_EQ(s.CameraDetailsISOUsageItems(), 2);
    EXPECT_EQ(s.LensDetailsApertureItems(), 2);
    EXPECT_EQ(s.LensDetailsFocalLengthItems(), 2);
    EXPECT_EQ(s.FilterKind(), TTSRQueryFilterTime::None);
    EXPECT_EQ(s.FilterValue(), 2);
    // The filter dates are the moment of the reset, time of day included.
    EXPECT_GE(s.FilterStartDate(), before);
    EXPECT_LE(s.FilterStartDate(), after);
    EXPECT_GE(s.FilterEndDate(), before);
    EXPECT_LE(s.FilterEndDate(), after);
    EXPECT_FALSE(s.ReportIncludePercent());
    EXPECT_TRUE(s.ReportHTMLIncludePercent());
    EXPECT_EQ(s.ReportHTMLChartSize(), 1000);
    EXPECT_EQ(s.ReportHTMLChartBkgColor(), 0xFFFFFFFFu);
    EXPECT_EQ(s.ReportHTMLPageBackColor(), 0xFFFFFFFFu);
    EXPECT_EQ(s.ReportHTMLPageTextColor(), 0xFF000000u);
    EXPECT_EQ(s.ReportHTMLPageHeadColor(), 0xFF2F4F4Fu);
    EXPECT_TRUE(s.ShowAnimations());
}

TEST(TTSRSettings, ResetsKeepThemeAndReportPercent)
{
    for (const auto &reset : std::vector<std::function<void(TTSRSettings &)>>{
             [](TTSRSettings &s) { s.ResetAll(); },
             [](TTSRSettings &s) { s.ResetPreferences(); },
             [](TTSRSettings &s) { s.ResetHTMLReportSettings(true); },
             [](TTSRSettings &s) { s.ResetHTMLReportSettings(false); },
         }) {
        // Customize, then the two properties forced away from their defaults, so each reset
        // visibly must leave them as they are.
        TTSRSettings s;
        Customize(s);
        s.SetThemeKind(TTSRThemeKind::Dark);
        s.SetReportIncludePercent(true);
        reset(s);
        EXPECT_EQ(s.ThemeKind(), TTSRThemeKind::Dark);
        EXPECT_TRUE(s.ReportIncludePercent());
    }
}

TEST(TTSRSettings, EachResetCoversItsOwnProperties)
{
    // Which properties each reset brings back (A: ResetAll only; P: also
    // ResetPreferences; H: also ResetHTMLReportSettings).
    const QByteArray all = "SettingsFileName FirstTime UpdateCheckPeriod UpdateCheckDate";
    const QByteArray html =
        "ReportHTMLItemSortType ReportHTMLItemSortDirection ReportHTMLIncludeCameraList ReportHTMLIncludeISOList "
        "ReportHTMLIncludeLensList ReportHTMLIncludeApertureList ReportHTMLIncludeFocalList "
        "ReportHTMLIncludeFormatList ReportHTMLIncludeListNumbers ReportHTMLIncludePercent ReportHTMLChartInclude "
        "ReportHTMLChartLink ReportHTMLChartLimitSize ReportHTMLChartSize ReportHTMLChartBkgColor "
        "ReportHTMLPageBackColor ReportHTMLPageTextColor ReportHTMLPageHeadColor ReportHTMLOpenDefaultBrowser";
    const QByteArray never = "ThemeKind ReportIncludePercent";

    // The flags say which groups a reset restores. FileName is apart because
    // ResetHTMLReportSettings(false) restores the HTML group but keeps the output file name.
    struct TCase
    {
        const char *Reset;
        std::function<void(TTSRSettings &)> Run;
        bool All, Preferences, Html, FileName;
    };
    const std::vector<TCase> cases = {
        {"ResetAll", [](TTSRSettings &s) { s.ResetAll(); }, true, true, true, true},
        {"ResetPreferences", [](TTSRSettings &s) { s.ResetPreferences(); }, false, true, true, true},
        {"ResetHTMLReportSettings(True)", [](TTSRSettings &s) { s.ResetHTMLReportSettings(true); }, false, false,
         true, true},
        {"ResetHTMLReportSettings(False)", [](TTSRSettings &s) { s.ResetHTMLReportSettings(false); }, false,
         false, true, false},
    };
    // fresh gives the default of each property and custom the value it keeps if not reset.
    const TTSRSettings fresh;
    TTSRSettings custom;
    Customize(custom);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Reset);
        TTSRSettings s;
        Customize(s);
        c.Run(s);
        for (const TShownProperty &p : AllProperties) {
            const QByteArray name = p.Name;
            bool expectDefault;
            // The output file name is checked first, as it belongs to none of the named lists.
            // Properties outside all three lists are restored by ResetPreferences and ResetAll.
            if (name == "ReportHTMLOutputFilename")
                expectDefault = c.FileName;
            else if (never.split(' ').contains(name))
                expectDefault = false;
            else if (all.split(' ').contains(name))
                expectDefault = c.All;
            else if (html.split(' ').contains(name))
                expectDefault = c.Html;
            else
                expectDefault = c.Preferences;
            // Here the default is the moment of the reset, which differs from fresh's value.
            // Differing from the custom value is taken as having been reset.
            if (name == "FilterStartDate" || name == "FilterEndDate") {
                // Their default is "now": compare with the custom value only.
                EXPECT_EQ(p.Get(s) != p.Get(custom), expectDefault) << p.Name;
                continue;
            }
            EXPECT_EQ(p.Get(s), expectDefault ? p.Get(fresh) : p.Get(custom)) << p.Name;
        }
    }
}

// --- The bytes of the file ----------------------------------------------------

TEST(TTSRSettingsStream, NewObjectGivesTheGoldenBytes)
{
    // The file name and both filter dates are fixed so the bytes do not depend on the clock. The
    // empty folders, the empty output file name and the zero update date get no entries, per
    // EmptyStringsAndZeroDatesAreLeftOut.
    TTSRSettings s;
    s.SetSettingsFileName("/tmp/TSROptions.dat");
    s.SetFilterStartDate(Local(2024, 3, 1, 12, 0));   // 45352.5
    s.SetFilterEndDate(Local(2024, 3, 1, 12, 0));

    // Value type 05 followed by the ten extended-float bytes of 45352.5, the same bytes as in
    // ExtendedFloatBytes.
    const QByteArray date = Hex("05 00000000008028B1 0E40");
    // "06 13" is a short string of 0x13 = 19 bytes, the length of "/tmp/TSROptions.dat". 09 and 08
    // are true and false, and "03 E803" is 1000 as two little-endian bytes. The two closing zero
    // bytes end the property list and then the list of owned objects.
    const QByteArray expected = Header
        + Entry("SettingsFileName", Hex("06 13") + "/tmp/TSROptions.dat")
        + Entry("FirstTime", Hex("09"))
        + Entry("UpdateCheckPeriod", Hex("07 11") + "UpdateCheckAlways")
        + Entry("CaptionKind", Hex("07 0F") + "CaptionFilename")
        + Entry("ThemeKind", Hex("07 04") + "Gray")
        + Entry("CameraUsageItems", Hex("02 00"))
        + Entry("CameraDetailsISOUsageOrder", Hex("02 00"))
        + Entry("CameraDetailsISOUsageItems", Hex("02 02"))
        + Entry("LensUsageItems", Hex("02 00"))
        + Entry("LensDetailsApertureOrder", Hex("02 00"))
        + Entry("LensDetailsApertureItems", Hex("02 02"))
        + Entry("LensDetailsFocalLengthOrder", Hex("02 00"))
        + Entry("LensDetailsFocalLengthItems", Hex("02 02"))
        + Entry("FileUsageItems", Hex("02 00"))
        + Entry("FilterKind", Hex("07 04") + "None")
        + Entry("FilterValue", Hex("02 02"))
        + Entry("FilterSpanLast", Hex("02 00"))
        + Entry("FilterStartDate", date)
        + Entry("FilterEndDate", date)
        + Entry("ReportItemSortType", Hex("02 00"))
        + Entry("ReportItemSortDirection", Hex("02 00"))
        + Entry("ReportIncludeCameraList", Hex("09"))
        + Entry("ReportIncludeISOList", Hex("09"))
        + Entry("ReportIncludeLensList", Hex("09"))
        + Entry("ReportIncludeApertureList", Hex("09"))
        + Entry("ReportIncludeFocalList", Hex("09"))
        + Entry("ReportIncludeFormatList", Hex("09"))
        + Entry("ReportIncludeListNumbers", Hex("09"))
        + Entry("ReportIncludePercent", Hex("08"))
        + Entry("ReportHTMLItemSortType", Hex("02 00"))
        + Entry("ReportHTMLItemSortDirection", Hex("02 00"))
        + Entry("ReportHTMLIncludeCameraList", Hex("09"))
        + Entry("ReportHTMLIncludeISOList", Hex("09"))
        + Entry("ReportHTMLIncludeLensList", Hex("09"))
        + Entry("ReportHTMLIncludeApertureList", Hex("09"))
        + Entry("ReportHTMLIncludeFocalList", Hex("09"))
        + Entry("ReportHTMLIncludeFormatList", Hex("09"))
        + Entry("ReportHTMLIncludeListNumbers", Hex("09"))
        + Entry("ReportHTMLIncludePercent", Hex("09"))
        + Entry("ReportHTMLChartInclude", Hex("09"))
        + Entry("ReportHTMLChartLink", Hex("09"))
        + Entry("ReportHTMLChartLimitSize", Hex("09"))
        + Entry("ReportHTMLChartSize", Hex("03 E803"))
        + Entry("ReportHTMLChartBkgColor", Hex("07 08") + "claWhite")
        + Entry("ReportHTMLPageBackColor", Hex("07 08") + "claWhite")
        + Entry("ReportHTMLPageTextColor", Hex("07 08") + "claBlack")
        + Entry("ReportHTMLPageHeadColor", Hex("07 10") + "claDarkslategray")
        + Entry("ReportHTMLOpenDefaultBrowser", Hex("09"))
        + Entry("ShowTessaroRecent", Hex("09"))
        + Entry("ShowLightroomRecent", Hex("09"))
        + Entry("ShowDropTarget", Hex("09"))
        + Entry("RememberUsageItems", Hex("09"))
        + Entry("RememberUsageOrder", Hex("09"))
        + Entry("RememberFilterSettings", Hex("09"))
        + Entry("ShowAnimations", Hex("09"))
        + Hex("00 00");

    const QByteArray written = TTSRSettingsStream::Write(s);
    EXPECT_EQ(written.toHex(' '), expected.toHex(' '));

    // And the golden file reads back into a different object.
    TTSRSettings other;
    // The properties the golden stream leaves out, or that the resets keep, are set to the golden
    // object's values. The snapshot comparison then tests only what Read takes from the stream.
    Customize(other);
    other.SetReportIncludePercent(false);
    other.SetThemeKind(TTSRThemeKind::Gray);
    other.SetFolderLastReportExport("");
    other.SetFolderLastBrowseOpen("");
    other.SetReportHTMLOutputFilename("");
    other.SetUpdateCheckDate(TTSRSettingsStream::ZeroDateTime());
    // Result reports Complete, an Error text, the ErrorOffset of a fault and PropertiesRead. The
    // tests below rely on all four.
    const TTSRSettingsReadResult result = TTSRSettingsStream::Read(expected, other);
    EXPECT_TRUE(result.Complete) << result.Error.toStdString();
    EXPECT_EQ(Snapshot(other), Snapshot(s));
}

TEST(TTSRSettingsStream, EveryPropertyRoundTripsThroughNonDefaultValues)
{
    TTSRSettings custom;
    Customize(custom);
    const TTSRSettings fresh;
    const std::vector<QString> customShot = Snapshot(custom);
    const std::vector<QString> freshShot = Snapshot(fresh);
    ASSERT_EQ(customShot.size(), freshShot.size());
    // Guards the test itself: a property left at its default would round-trip trivially and prove
    // nothing.
    for (size_t i = 0; i < customShot.size(); ++i)
        EXPECT_NE(customShot[i], freshShot[i]) << "Customize leaves " << AllProperties[i].Name << " at its default";

    const QByteArray data = TTSRSettingsStream::Write(custom);
    TTSRSettings read;
    const TTSRSettingsReadResult result = TTSRSettingsStream::Read(data, read);
    EXPECT_TRUE(result.Complete) << result.Error.toStdString();
    // Every property is written because none is empty or zero, so the count read equals the table
    // size.
    EXPECT_EQ(result.PropertiesRead, int(AllProperties.size()));
    EXPECT_EQ(Snapshot(read), customShot);
    // Writing the object read back must give the same bytes.
    EXPECT_EQ(TTSRSettingsStream::Write(read), data);
}

// From the cases: 02 takes one byte, 03 two and 04 four, little-endian two's complement, and the
// smallest that holds the value wins. For example, -129 is 0xFF7F and is stored as 7f ff, and 128
// does not fit a signed byte, so it is stored as 80 00.
TEST(TTSRSettingsStream, IntegersTakeTheSmallestWidth)
{
    struct TCase
    {
        int Value;
        const char *Hex;
    };
    const TCase cases[] = {
        {0, "02 00"},           {127, "02 7f"},          {-128, "02 80"},
        {128, "03 8000"},       {-129, "03 7fff"},       {32767, "03 ff7f"},
        {-32768, "03 0080"},    {32768, "04 00800000"},  {-32769, "04 ff7fffff"},
        {std::numeric_limits<int>::max(), "04 ffffff7f"}, {std::numeric_limits<int>::min(), "04 00000080"},
    };
    for (const TCase &c : cases) {
        TTSRSettings s;
        s.SetFileUsageItems(c.Value);
        const QByteArray data = TTSRSettingsStream::Write(s);
        // FilterKind is the property written right after FileUsageItems, so ValueOf cuts exactly
        // this value's bytes.
        EXPECT_EQ(ValueOf(data, "FileUsageItems", "FilterKind").toHex(' '), Hex(c.Hex).toHex(' ')) << c.Value;
        TTSRSettings read;
        TTSRSettingsStream::Read(data, read);
        EXPECT_EQ(read.FileUsageItems(), c.Value);
    }
}

// From the cases: ASCII of up to 255 bytes is a short string (06), longer ASCII a long string
// (0c). Other text is UTF-8 (14) when its UTF-8 is shorter than twice its UTF-16 units, else
// UTF-16 (12). "aéü" is 5 bytes of UTF-8 against 6, so UTF-8; "éü" is 4 against 4, so UTF-16.
TEST(TTSRSettingsStream, StringsTakeTheirEncodingByContent)
{
    struct TCase
    {
        const char *What;
        QString Text;
        QByteArray Expected;
    };
    // 255 is the most a short string's length byte holds; 256 and 300 must switch to the four-byte
    // length.
    const QByteArray a255(255, 'a');
    const QByteArray a256(256, 'a');
    const QByteArray a300(300, 'a');
    const std::vector<TCase> cases = {
        {"ASCII, 255 bytes", QString(a255), Hex("06 ff") + a255},
        {"ASCII, 256 bytes", QString(a256), Hex("0c 00010000") + a256},
        {"ASCII, 300 characters", QString(a300), Hex("0c 2c010000") + a300},
        {"one accented letter among ASCII", QString::fromUtf8("/Users/Zoë/Café"),
         Hex("14 11000000") + QByteArray("/Users/Zo\xc3\xab/Caf\xc3\xa9")},
        {"accented, UTF-8 exactly twice the UTF-16", QString::fromUtf8("éü"), Hex("12 02000000 e900 fc00")},
        {"accented, UTF-8 just below twice", QString::fromUtf8("aéü"), Hex("14 05000000 61 c3a9 c3bc")},
        {"CJK", QString::fromUtf8("東京"), Hex("12 02000000 7167 ac4e")},
        {"outside the BMP", QString::fromUtf8("\xF0\x9F\x93\xB7"), Hex("12 02000000 3dd8 f7dc")},
        {"Latin-1 letters over 255 bytes", QString(200, QChar(0xE9)) + QString(100, QChar('x')),
         Hex("14 f4010000") + QString(200, QChar(0xE9)).toUtf8() + QByteArray(100, 'x')},
        {"lone surrogate, kept as it is", QString("ab") + QChar(0xD800), Hex("12 03000000 6100 6200 00d8")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TTSRSettings s;
        s.SetFolderLastBrowseOpen(c.Text);
        const QByteArray data = TTSRSettingsStream::Write(s);
        // The stream's lengths are counted in bytes for UTF-8 (17 for the Zoë path) and in code
        // units for UTF-16: 2 for the one character outside the BMP, its surrogate pair.
        EXPECT_EQ(ValueOf(data, "FolderLastBrowseOpen", "CaptionKind").toHex(' '), c.Expected.toHex(' '));
        TTSRSettings read;
        EXPECT_TRUE(TTSRSettingsStream::Read(data, read).Complete);
        // A lone surrogate has no UTF-8 form, so it goes as UTF-16 unit for unit and must still
        // read back unchanged.
        EXPECT_EQ(read.FolderLastBrowseOpen(), c.Text);
    }
}

// The file is never written larger than its reader accepts: the longest
// texts are left out, as few as need to, and what is written reads back
// whole, the texts left out at their defaults.
TEST(TTSRSettingsStream, WritingWithALimitLeavesOutTheLongestTexts)
{
    constexpr qint64 limit = 1024 * 1024;
    // The stream's length with FolderLastBrowseOpen of n ASCII characters
    // (past 255 every character adds one byte).
    TTSRSettings probe;
    probe.SetFolderLastReportExport(QString(100, 'r'));
    probe.SetFolderLastBrowseOpen(QString(1000, 'b'));
    // The probe's browse folder has 1000 characters. Adding the probe's shortfall below the limit
    // gives the length that lands exactly on it, since past 255 characters each ASCII character
    // adds one byte.
    const qsizetype fill = 1000 + (limit - TTSRSettingsStream::Write(probe).size());
    // Cases: an exact fit leaves out nothing; one report byte more drops the longest text, not the
    // one that grew. Of 600K and 500K only the longer goes. With 2M and 600K, dropping the 2M
    // still leaves 1.1M, so the 600K goes too and the 500K file name stays.
    const struct {
        const char *label;
        qsizetype report, browse, html;
        QStringList leftOut;
    } cases[] = {
        {"small", 100, 1000, 0, {}},
        {"exactly the limit", 100, fill, 0, {}},
        {"one byte more", 101, fill, 0, {"FolderLastBrowseOpen"}},
        {"the longer goes, the shorter stays", 600 * 1024, 500 * 1024, 0, {"FolderLastReportExport"}},
        {"two must go", 2 * limit, 600 * 1024, 500 * 1024, {"FolderLastReportExport", "FolderLastBrowseOpen"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TTSRSettings s;
        s.SetThemeKind(TTSRThemeKind::Dark);
        s.SetFolderLastReportExport(QString(c.report, 'r'));
        s.SetFolderLastBrowseOpen(QString(c.browse, 'b'));
        s.SetReportHTMLOutputFilename(QString(c.html, 'h'));
        // Seeded with "stale" so the test proves that Write replaces the list rather than
        // appending to it.
        QStringList leftOut{"stale"};
        const QByteArray data = TTSRSettingsStream::Write(s, limit, leftOut);
        EXPECT_EQ(leftOut, c.leftOut);
        EXPECT_LE(data.size(), limit);
        // When nothing must go, the limited write must equal the plain one byte for byte.
        if (c.leftOut.isEmpty()) {
            EXPECT_EQ(data, TTSRSettingsStream::Write(s));
        }

        TTSRSettings read;
        // The left-out texts read back empty, their defaults, while ThemeKind shows the rest of
        // the stream was read.
        ASSERT_TRUE(TTSRSettingsStream::Read(data, read).Complete);
        EXPECT_EQ(read.ThemeKind(), TTSRThemeKind::Dark);
        EXPECT_EQ(read.FolderLastReportExport().size(), c.leftOut.contains("FolderLastReportExport") ? 0 : c.report);
        EXPECT_EQ(read.FolderLastBrowseOpen().size(), c.leftOut.contains("FolderLastBrowseOpen") ? 0 : c.browse);
        EXPECT_EQ(read.ReportHTMLOutputFilename().size(), c.html);
    }
}

TEST(TTSRSettingsStream, EmptyStringsAndZeroDatesAreLeftOut)
{
    TTSRSettings s;
    // A zero day count and an invalid date are both treated as zero, and neither is written.
    s.SetFilterStartDate(TTSRSettingsStream::ZeroDateTime());
    s.SetFilterEndDate(QDateTime());   // invalid counts as 0 too
    const QByteArray data = TTSRSettingsStream::Write(s);
    for (const char *name : {"SettingsFileName", "UpdateCheckDate", "FolderLastReportExport", "FolderLastBrowseOpen",
                             "FilterStartDate", "FilterEndDate", "ReportHTMLOutputFilename"})
        EXPECT_EQ(data.indexOf(ShortString(name)), -1) << name;
    // SettingsFileName comes first in file order but is empty by default, so FirstTime's entry
    // follows the header directly.
    EXPECT_TRUE(data.startsWith(Header + Entry("FirstTime", Hex("09"))));
}

// A colour is written as a name only where the table has one for the exact 32-bit value. Otherwise
// it goes as a signed integer in the smallest width: 0xFFFFFF80 is -128 and takes one byte,
// 0x7FFFFFFF needs four. Where two names share a value, the first one in the table is written.
TEST(TTSRSettingsStream, ColoursAreNamedWhereTheTableNamesThem)
{
    struct TCase
    {
        quint32 Color;
        QByteArray Expected;
    };
    const TCase cases[] = {
        {0xFFFFFFFF, Hex("07 08") + "claWhite"},
        {0xFF000000, Hex("07 08") + "claBlack"},
        {0xFF00FFFF, Hex("07 07") + "claAqua"},          // not claCyan
        {0xFFFF00FF, Hex("07 0a") + "claFuchsia"},       // not claMagenta
        {0xFF808080, Hex("07 07") + "claGray"},          // not claGrey
        {0xFFA9A9A9, Hex("07 0b") + "claDarkgray"},
        {0xFFF0F8FF, Hex("07 0c") + "claAliceblue"},
        {0xFF9ACD32, Hex("07 0e") + "claYellowgreen"},
        {0x00000000, Hex("07 07") + "claNull"},
        {0xFF2F4F4F, Hex("07 10") + "claDarkslategray"},
        {0xFF123456, Hex("04 563412ff")},                // no name: signed 32-bit
        {0xFEFFFFFF, Hex("04 fffffffe")},                // white with other alpha
        {0x7FFFFFFF, Hex("04 ffffff7f")},
        {0xFFFFFF80, Hex("02 80")},                      // -128 as signed
        {0xFFFF8000, Hex("03 0080")},                    // -32768 as signed
        {0x00000005, Hex("02 05")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(QString::number(c.Color, 16).toStdString());
        TTSRSettings s;
        s.SetReportHTMLPageTextColor(c.Color);
        const QByteArray data = TTSRSettingsStream::Write(s);
        EXPECT_EQ(ValueOf(data, "ReportHTMLPageTextColor", "ReportHTMLPageHeadColor").toHex(' '),
                  c.Expected.toHex(' '));
        TTSRSettings read;
        // Preset to a colour no case uses, so each read must really set the value.
        read.SetReportHTMLPageTextColor(0xFF010203);
        EXPECT_TRUE(TTSRSettingsStream::Read(data, read).Complete);
        EXPECT_EQ(read.ReportHTMLPageTextColor(), c.Color);
    }
}

TEST(TTSRSettingsStream, ColourTableHoldsTheCssKeywordsInOrder)
{
    // Spot checks across the table, and the order through the first-name rule.
    struct TCase
    {
        const char *Ident;
        quint32 Color;
    };
    // A 0 marks a name expected to be missing from the table. That is why the claNull check, whose
    // colour is 0, is done separately below.
    const TCase cases[] = {
        {"claAliceblue", 0xFFF0F8FF}, {"claCyan", 0xFF00FFFF},          {"claGrey", 0xFF808080},
        {"claMagenta", 0xFFFF00FF},   {"claRebeccapurple", 0},          {"claTransparent", 0},
        {"claDarkslategrey", 0xFF2F4F4F}, {"claLightgoldenrodyellow", 0xFFFAFAD2}, {"claNavy", 0xFF000080},
        {"claWhitesmoke", 0xFFF5F5F5},
    };
    for (const TCase &c : cases) {
        // value_or(1) turns a missing name into 1, which no case expects, so a missing entry fails
        // the comparison.
        const std::optional<quint32> color = TTSRSettingsStream::IdentToAlphaColor(c.Ident);
        if (c.Color == 0)
            EXPECT_FALSE(color.has_value()) << c.Ident;
        else
            EXPECT_EQ(color.value_or(1), c.Color) << c.Ident;
    }
    // Names are matched without regard to case, as the stream's identifiers are.
    EXPECT_EQ(TTSRSettingsStream::IdentToAlphaColor("CLAWHITE").value_or(1), 0xFFFFFFFFu);
    EXPECT_EQ(TTSRSettingsStream::IdentToAlphaColor("clanull").value_or(1), 0u);
    EXPECT_FALSE(TTSRSettingsStream::IdentToAlphaColor("White").has_value());
    EXPECT_FALSE(TTSRSettingsStream::IdentToAlphaColor("").has_value());
    // A colour without a name gives an empty identifier, and Write then falls back to the integer
    // form.
    EXPECT_TRUE(TTSRSettingsStream::AlphaColorToIdent(0xFF010203).isEmpty());
}

// --- Extended floats -----------------------------------------------------------

TEST(TTSRSettingsStream, ExtendedFloatBytes)
{
    // The 80-bit layout: eight mantissa bytes, little-endian, with the integer bit explicit as the
    // top bit, then sign and a 15-bit exponent with bias 0x3FFF. 1.0 is exponent 3fff, with 3f ff
    // stored low byte first. -2.75 is 1.011b × 2^1, so mantissa top byte b0 and sign+exponent
    // c000.
    struct TCase
    {
        double Value;
        const char *Hex;
    };
    const TCase cases[] = {
        {0.0, "0000000000000000 0000"},
        {-0.0, "0000000000000000 0080"},
        {1.0, "0000000000000080 ff3f"},
        {-2.75, "00000000000000b0 00c0"},
        {0.5, "0000000000000080 fe3f"},
        {45352.5, "00000000008028b1 0e40"},
        {-1.25, "00000000000000a0 ff bf"},
        // Largest and smallest normal, and the subnormals.
        {DBL_MAX, "00f8ffffffffffff fe43"},
        {DBL_MIN, "0000000000000080 013c"},
        {std::numeric_limits<double>::denorm_min(), "0000000000000080 cd3b"},
        {DBL_MIN / 2, "0000000000000080 003c"},
        {std::bit_cast<double>(std::uint64_t(0x000FFFFFFFFFFFFF)), "00f0ffffffffffff 003c"},
        {-std::numeric_limits<double>::denorm_min(), "0000000000000080 cd bb"},
        {std::numeric_limits<double>::infinity(), "0000000000000080 ff7f"},
        {-std::numeric_limits<double>::infinity(), "0000000000000080 ffff"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Value);
        const QByteArray expected = QByteArray::fromHex(c.Hex);
        EXPECT_EQ(Bytes(TTSRSettingsStream::DoubleToExtended(c.Value)).toHex(' '), expected.toHex(' '));
        const double back = TTSRSettingsStream::ExtendedToDouble(Ext(c.Hex));
        // The bit patterns are compared, because == would treat -0.0 and 0.0 as equal.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(c.Value));
    }
    // NaN is only required to stay NaN; its payload is not checked.
    const double nan = TTSRSettingsStream::ExtendedToDouble(
        TTSRSettingsStream::DoubleToExtended(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(std::isnan(nan));
}

TEST(TTSRSettingsStream, ExtendedFloatRoundTripsEveryKindOfDouble)
{
    QRandomGenerator random(20261216);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t bits = random.generate64();
        // Every fourth value has its exponent bits cleared by the mask, keeping sign and fraction,
        // which gives a subnormal or a signed zero.
        if (i % 4 == 1)
            bits &= 0x800FFFFFFFFFFFFFull;   // subnormals
        // An all-ones exponent means NaN or infinity, both covered by the cases above.
        if (((bits >> 52) & 0x7FF) == 0x7FF)
            continue;                           // NaN and infinity: see above
        const double value = std::bit_cast<double>(bits);
        const auto ext = TTSRSettingsStream::DoubleToExtended(value);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(TTSRSettingsStream::ExtendedToDouble(ext)), bits);
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
        // On x86 the compiler's long double is this very format: compare.
        const long double wide = value;
        // memcmp covers only the 10 value bytes, so the padding a long double carries does not
        // enter the comparison.
        ASSERT_EQ(std::memcmp(&wide, ext.data(), 10), 0) << value;
#endif
    }
}

TEST(TTSRSettingsStream, ExtendedFloatsBeyondDoubleAreRounded)
{
    struct TCase
    {
        const char *What;
        const char *Hex;
        double Expected;
    };
    // Reading rounds the 64-bit mantissa to the double's 53 bits, half to even. In 1 + 2^-53 the
    // lost half is bit 10, mantissa bytes 00 04, a tie that keeps 1. 00 0c is 3 × 2^-53 and rounds
    // up to the even neighbour, and 01 04 is past the tie.
    const TCase cases[] = {
        // 1 + 2^-53 is a tie: to even (1); 1 + 3*2^-53 rounds up to 1 + 2^-51.
        {"tie to even, down", "0004000000000080 ff3f", 1.0},
        {"tie to even, up", "000c000000000080 ff3f", 1.0 + std::ldexp(1.0, -51)},
        {"just above the tie", "0104000000000080 ff3f", 1.0 + std::ldexp(1.0, -52)},
        {"carry into the exponent", "ffffffffffffffff ff3f", 2.0},
        {"too large for a double", "0000000000000080 0044", std::numeric_limits<double>::infinity()},
        {"negative, too large", "0000000000000080 00c4", -std::numeric_limits<double>::infinity()},
        {"rounds past DBL_MAX", "ffffffffffffffff fe43", std::numeric_limits<double>::infinity()},
        {"far too small", "0000000000000080 0100", 0.0},
        {"extended denormal", "0100000000000000 0000", 0.0},
        {"half the smallest subnormal: tie to 0", "0000000000000080 cc3b", 0.0},
        {"above half the smallest subnormal", "0100000000000080 cc3b", std::numeric_limits<double>::denorm_min()},
        {"unnormal 0.5 * 2^1", "0000000000000040 0040", 1.0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        // The cases continue: a result beyond the double's range becomes a signed infinity, one
        // below half the smallest subnormal becomes zero, and an exponent of zero reads as zero.
        const double value = TTSRSettingsStream::ExtendedToDouble(Ext(c.Hex));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(c.Expected));
    }
}

// --- Dates ----------------------------------------------------------------------

TEST(TTSRSettingsStream, DatesCountDaysFromTheLastDaysOf1899)
{
    struct TCase
    {
        QDateTime Date;
        double Days;
    };
    // A negative count takes its whole part as the day and the fraction's size as the time of day:
    // -1.25 is day -1 at 06:00, and -2.75 is day -2 at 18:00.
    const TCase cases[] = {
        {Local(1899, 12, 30), 0.0},
        {Local(1899, 12, 30, 12, 0), 0.5},
        {Local(1899, 12, 31, 6, 0), 1.25},
        {Local(1899, 12, 29), -1.0},
        {Local(1899, 12, 29, 6, 0), -1.25},     // the fraction runs the other way
        {Local(1899, 12, 28, 18, 0), -2.75},
        {Local(1900, 1, 1), 2.0},
        {Local(2024, 3, 1, 12, 0), 45352.5},
        {Local(2000, 1, 1, 18, 0), 36526.75},
        {Local(1, 1, 1), -693593.0},
        {Local(9999, 12, 31), 2958465.0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Date.toString(Qt::ISODate).toStdString());
        // Exact double equality holds because every fraction here (0.5, 0.25, 0.75) is exact in
        // binary.
        EXPECT_EQ(TTSRSettingsStream::DateTimeToDelphi(c.Date), c.Days);
        const std::optional<QDateTime> back = TTSRSettingsStream::DelphiToDateTime(c.Days);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, c.Date);
    }
}

TEST(TTSRSettingsStream, DatesReadFromTheStreamsOwnValues)
{
    struct TCase
    {
        double Days;
        QDateTime Expected;   // invalid: not a date-time we take
    };
    // Times round to the nearest millisecond: 1 - 1e-10 reaches the next midnight, and 1.4 ms
    // becomes 1 ms. 0.999 of a day is 86313.6 s, that is 23:58:33.600. One day before the first
    // accepted day, or after the last, gives no date.
    const TCase cases[] = {
        {-0.5, Local(1899, 12, 30, 12, 0)},             // day 0 has no sign; the fraction is the time
        {-1.75, Local(1899, 12, 29, 18, 0)},
        {1.0 - 1e-10, Local(1899, 12, 31)},              // rounds to the next midnight
        {45352.0 + 1.0 / 86400000.0 * 1.4, Local(2024, 3, 1, 0, 0, 0, 1)},
        {-693593.5, Local(1, 1, 1, 12, 0)},
        {2958465.999, Local(9999, 12, 31, 23, 58, 33, 600)},
        {-693594.0, QDateTime()},
        {2958466.0, QDateTime()},
        {1e300, QDateTime()},
        {std::numeric_limits<double>::quiet_NaN(), QDateTime()},
        {-std::numeric_limits<double>::infinity(), QDateTime()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Days);
        const std::optional<QDateTime> date = TTSRSettingsStream::DelphiToDateTime(c.Days);
        // An invalid Expected marks a count that must be refused, so the check is that no date
        // comes back.
        if (!c.Expected.isValid()) {
            EXPECT_FALSE(date.has_value());
            continue;
        }
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(*date, c.Expected);
    }
}

TEST(TTSRSettingsStream, DatesKeepTheirMillisecondsThroughTheFile)
{
    QRandomGenerator random(42);
    for (int i = 0; i < 2000; ++i) {
        // Any day in the years 1 to 9999 at a time away from the daylight-saving
        // changes, which happen at night.
        const QDate day = QDate(1, 1, 1).addDays(random.bounded(3652058));
        // The time of day falls between 08:00 and 12:00: bounded() gives up to four hours, added
        // to eight.
        const QDateTime date(day, QTime::fromMSecsSinceStartOfDay(int(random.bounded(4 * 3600000)) + 8 * 3600000),
                             Qt::LocalTime);
        TTSRSettings s;
        s.SetUpdateCheckDate(date);
        TTSRSettings read;
        ASSERT_TRUE(TTSRSettingsStream::Read(TTSRSettingsStream::Write(s), read).Complete);
        // Every millisecond must survive the day-count and extended-float round trip.
        ASSERT_EQ(read.UpdateCheckDate(), date) << date.toString(Qt::ISODateWithMs).toStdString();
    }
}

// --- Reading other writers' streams ------------------------------------------------

TEST(TTSRSettingsStream, ReaderAcceptsTheOtherEncodingsOfAValue)
{
    struct TCase
    {
        const char *What;
        QByteArray Entries;
        std::function<bool(const TTSRSettings &)> Check;
    };
    // These are forms Write never produces but the reader takes: an identifier for a Boolean,
    // in-range 64-bit integers, letter case that differs, three other date encodings, a short
    // UTF-8 string, an empty string, and entries in any order.
    const std::vector<TCase> cases = {
        {"Boolean as identifier", Entry("ShowAnimations", Hex("07 05") + "false"),
         [](const TTSRSettings &s) { return !s.ShowAnimations(); }},
        {"integer as 64-bit", Entry("FilterValue", Hex("13 0700000000000000")),
         [](const TTSRSettings &s) { return s.FilterValue() == 7; }},
        {"colour as unsigned 64-bit", Entry("ReportHTMLChartBkgColor", Hex("13 563412ff00000000")),
         [](const TTSRSettings &s) { return s.ReportHTMLChartBkgColor() == 0xFF123456; }},
        {"colour name in other letter case", Entry("ReportHTMLChartBkgColor", Hex("07 07") + "CLAAQUA"),
         [](const TTSRSettings &s) { return s.ReportHTMLChartBkgColor() == 0xFF00FFFF; }},
        {"enumeration in other letter case", Entry("themekind", Hex("07 04") + "dark"),
         [](const TTSRSettings &s) { return s.ThemeKind() == TTSRThemeKind::Dark; }},
        {"date as double", Entry("UpdateCheckDate", Hex("15 00000000d8d5e140")),   // 36526.75
         [](const TTSRSettings &s) { return s.UpdateCheckDate() == Local(2000, 1, 1, 18, 0); }},
        {"date as date value", Entry("UpdateCheckDate", Hex("11 000000001025e640")),   // 45352.5
         [](const TTSRSettings &s) { return s.UpdateCheckDate() == Local(2024, 3, 1, 12, 0); }},
        {"date as whole days", Entry("FilterEndDate", Hex("04 28b10000")),           // 45352
         [](const TTSRSettings &s) { return s.FilterEndDate() == Local(2024, 3, 1); }},
        {"short string with UTF-8", Entry("FolderLastBrowseOpen", Hex("06 03 61c3a9")),
         [](const TTSRSettings &s) { return s.FolderLastBrowseOpen() == QString::fromUtf8("aé"); }},
        {"empty string", Entry("SettingsFileName", Hex("06 00")),
         [](const TTSRSettings &s) { return s.SettingsFileName().isEmpty(); }},
        {"properties in another order",
         Entry("ShowAnimations", Hex("08")) + Entry("SettingsFileName", Hex("06 01") + "x"),
         [](const TTSRSettings &s) { return !s.ShowAnimations() && s.SettingsFileName() == "x"; }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TTSRSettings s;
        // The empty-string case must replace this value, which shows that an empty entry clears
        // the string.
        s.SetSettingsFileName("before");
        // Header and entries, then two zero bytes that end the property list and the object.
        const TTSRSettingsReadResult result = TTSRSettingsStream::Read(Header + c.Entries + Hex("0000"), s);
        EXPECT_TRUE(result.Complete) << result.Error.toStdString();
        EXPECT_TRUE(c.Check(s));
    }

    // Filer flags with a child position ahead of the class name.
    TTSRSettings s;
    const QByteArray flagged = QByteArray("TPF0") + Hex("f2 02 05") + ShortString("TTSRSettings")
                               + ShortString("") + Entry("ThemeKind", Hex("07 04") + "Blue") + Hex("0000");
    // The flags and their extra bytes are skipped, and the properties after the class name still
    // apply.
    EXPECT_TRUE(TTSRSettingsStream::Read(flagged, s).Complete);
    EXPECT_EQ(s.ThemeKind(), TTSRThemeKind::Blue);
}

// --- Damaged files ----------------------------------------------------------------

TEST(TTSRSettingsStream, DamagedFilesStopAtTheFirstFault)
{
    // Two sound entries come before each fault. after would set ShowAnimations false if reading
    // went past the fault.
    const QByteArray good = Entry("FirstTime", Hex("08")) + Entry("ThemeKind", Hex("07 04") + "Dark");
    const QByteArray after = Entry("ShowAnimations", Hex("08")) + Hex("0000");
    struct TCase
    {
        const char *What;
        QByteArray Bad;
    };
    // Each case's fault lies in the value or the name itself: a name the settings do not have, an
    // identifier that fits no value, a value type the property does not take, or an integer or
    // colour too large for 32 bits.
    const std::vector<TCase> cases = {
        {"property this version does not have", Entry("ShowSplashScreen", Hex("09"))},
        {"enumeration identifier that is no value", Entry("CaptionKind", Hex("07") + ShortString("CaptionTitle"))},
        {"colour name that is not in the table", Entry("ReportHTMLChartBkgColor", Hex("07") + ShortString("claBurntumber"))},
        {"Boolean given as integer", Entry("ShowDropTarget", Hex("02 01"))},
        {"Boolean identifier that is no Boolean", Entry("ShowDropTarget", Hex("07 03") + "Yes")},
        {"integer given as string", Entry("FilterValue", Hex("06 01") + "2")},
        {"integer beyond 32 bits", Entry("FilterValue", Hex("13 0000000001000000"))},
        {"colour beyond 32 bits", Entry("ReportHTMLChartBkgColor", Hex("13 0000000001000000"))},
        {"enumeration given as integer", Entry("ThemeKind", Hex("02 01"))},
        {"string given as identifier", Entry("SettingsFileName", Hex("07 01") + "x")},
        {"date given as string", Entry("UpdateCheckDate", Hex("06 01") + "1")},
        {"date beyond the year 9999", Entry("UpdateCheckDate", Hex("05 0000000000000080 ff7f"))},
        {"date that is not a number", Entry("UpdateCheckDate", Hex("05 00000000000000c0 ff7f"))},
        {"unknown value type", Entry("FilterValue", Hex("01"))},
        {"binary value", Entry("FilterValue", Hex("0a 01000000 00"))},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TTSRSettings s;
        const std::vector<QString> defaults = Snapshot(s);
        const QByteArray data = Header + good + c.Bad + after;
        const TTSRSettingsReadResult result = TTSRSettingsStream::Read(data, s);
        EXPECT_FALSE(result.Complete);
        EXPECT_FALSE(result.Error.isEmpty());
        // The offset points at the first byte of the bad entry, right after the header and the two
        // good entries.
        EXPECT_EQ(result.ErrorOffset, Header.size() + good.size());
        EXPECT_EQ(result.PropertiesRead, 2);
        // Before the fault: the file's values. After it: the defaults.
        EXPECT_FALSE(s.FirstTime());
        EXPECT_EQ(s.ThemeKind(), TTSRThemeKind::Dark);
        // Still the default true, so nothing after the fault was applied.
        EXPECT_TRUE(s.ShowAnimations());
        std::vector<QString> expected = defaults;
        // Indexes follow AllProperties: 1 is FirstTime and 7 is ThemeKind, shown as "T2" for Dark.
        expected[1] = "FirstTime=False";
        expected[7] = "ThemeKind=T2";
        EXPECT_EQ(Snapshot(s), expected);
    }
}

TEST(TTSRSettingsStream, HugeDeclaredLengthsAreRefused)
{
    // Each declared length is larger than the bytes that follow, so the read must stop without
    // taking it. The UTF-16 counts 0xFFFFFFFF and 0x80000000 overflow 32 bits when doubled into
    // bytes, three units need six bytes but five are present, and the last case is a property name
    // of 255 bytes.
    const QByteArray cases[] = {
        Entry("SettingsFileName", Hex("0c ffffffff") + "abc"),
        Entry("SettingsFileName", Hex("14 ffffff7f") + "abc"),
        Entry("SettingsFileName", Hex("12 ffffffff") + "abcd"),
        Entry("SettingsFileName", Hex("12 00000080") + "abcd"),
        Entry("SettingsFileName", Hex("12 03000000") + "abcde"),   // one byte short
        Entry("SettingsFileName", Hex("06 ff") + "abc"),
        Hex("ff") + "Settings",
    };
    for (const QByteArray &bad : cases) {
        SCOPED_TRACE(bad.toHex(' ').toStdString());
        TTSRSettings s;
        s.SetSettingsFileName("kept");
        const TTSRSettingsReadResult result = TTSRSettingsStream::Read(Header + bad, s);
        EXPECT_FALSE(result.Complete);
        // The refused value must not overwrite what the object held.
        EXPECT_EQ(s.SettingsFileName(), "kept");
    }
}

TEST(TTSRSettingsStream, MissingSignatureReadsNothing)
{
    // The signature must match exactly, letter case included; a truncated, altered or text file
    // yields no properties at all.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("TPF"),
        QByteArray("TPF1") + Header.mid(4) + Entry("FirstTime", Hex("08")) + Hex("0000"),
        QByteArray("tpf0") + Header.mid(4) + Entry("FirstTime", Hex("08")) + Hex("0000"),
        QByteArray("[Settings]\nFirstTime=0\n"),
    };
    for (const QByteArray &bad : cases) {
        TTSRSettings s;
        const TTSRSettingsReadResult result = TTSRSettingsStream::Read(bad, s);
        EXPECT_FALSE(result.Complete);
        EXPECT_EQ(result.PropertiesRead, 0);
        EXPECT_TRUE(s.FirstTime());
    }
}

TEST(TTSRSettingsStream, FileCutAtEveryByteKeepsWhatWasWhole)
{
    TTSRSettings custom;
    Customize(custom);
    const QByteArray data = TTSRSettingsStream::Write(custom);
    const std::vector<QString> customShot = Snapshot(custom);

    // Where each property's entry ends in the file.
    std::vector<qsizetype> ends;
    // Property i-1's entry ends where property i's name begins. This holds because Customize gives
    // every property a value that is written, as EveryPropertyRoundTripsThroughNonDefaultValues
    // checks.
    for (size_t i = 1; i < AllProperties.size(); ++i)
        ends.push_back(data.indexOf(ShortString(AllProperties[i].Name)));
    // The last property ends two bytes before the end, just ahead of the two closing zero bytes.
    ends.push_back(data.size() - 2);
    ASSERT_EQ(ends.size(), AllProperties.size());

    // Every cut length up to size - 2, which drops both closing bytes, must leave the read
    // incomplete.
    for (qsizetype length = 0; length < data.size() - 1; ++length) {
        TTSRSettings s;
        const std::vector<QString> before = Snapshot(s);
        const TTSRSettingsReadResult result = TTSRSettingsStream::Read(data.left(length), s);
        ASSERT_FALSE(result.Complete) << length;
        // The number of entries that lie whole within the cut, since an entry counts only when its
        // end is at or before length.
        const int whole = int(std::count_if(ends.begin(), ends.end(), [&](qsizetype end) { return end <= length; }));
        ASSERT_EQ(result.PropertiesRead, whole) << length;
        std::vector<QString> expected = before;
        for (int i = 0; i < whole; ++i)
            expected[size_t(i)] = customShot[size_t(i)];
        // The whole entries carry the custom values and the rest stay at the defaults. A half-read
        // entry must change nothing.
        ASSERT_EQ(Snapshot(s), expected) << length;
    }

    // The last byte (end of the owned objects) is not needed to read it all.
    TTSRSettings s;
    // The last byte only ends the list of owned objects, so the read is complete without it.
    EXPECT_TRUE(TTSRSettingsStream::Read(data.left(data.size() - 1), s).Complete);
    EXPECT_EQ(Snapshot(s), customShot);
}

} // namespace

namespace {

TEST(TTSRSettingsStream, ValueOutsideItsEnumerationIsWrittenSoReadingStopsThere)
{
    TTSRSettings s;
    s.SetCaptionKind(TTSRCaptionKind::CaptionNone);
    // 9 has no identifier, so Write emits it as the integer 02 09. Read refuses an integer for an
    // enumeration and stops there.
    s.SetThemeKind(static_cast<TTSRThemeKind>(9));
    s.SetShowAnimations(false);
    const QByteArray data = TTSRSettingsStream::Write(s);
    EXPECT_EQ(ValueOf(data, "ThemeKind", "CameraUsageItems").toHex(' '), Hex("02 09").toHex(' '));

    TTSRSettings read;
    EXPECT_FALSE(TTSRSettingsStream::Read(data, read).Complete);
    // CaptionNone differs from the default, so seeing it shows the entries before the fault were
    // applied. ThemeKind and ShowAnimations keep their defaults.
    EXPECT_EQ(read.CaptionKind(), TTSRCaptionKind::CaptionNone);
    EXPECT_EQ(read.ThemeKind(), TTSRThemeKind::Gray);
    EXPECT_TRUE(read.ShowAnimations());
}

} // namespace
