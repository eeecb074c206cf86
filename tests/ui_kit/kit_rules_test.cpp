// The rules the kit's painters and layouts use, checked without a window.
#include "kit/components/help/velmora_help_icon.h"
#include "kit/components/icons/sport_type_icon.h"
#include "kit/components/notifications/notification_controller.h"
#include "kit/components/notifications/notification_geometry.h"
#include "kit/ui_kit/button/button_geometry.h"
#include "kit/ui_kit/card/card_geometry.h"
#include "kit/ui_kit/crumb_trail_map/crumb_trail_geometry.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/form/form_geometry.h"
#include "kit/ui_kit/icon/icon_geometry.h"
#include "kit/ui_kit/input/input_filters.h"
#include "kit/ui_kit/input/range_slider_geometry.h"
#include "kit/ui_kit/input/text_field_geometry.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/snackbar/toast_geometry.h"
#include "kit/ui_kit/tags/tag_chip_geometry.h"
#include "kit/ui_kit/utils/popup_placement.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "support/in_each_language.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

// A dropdown's popup opens under its control while the window has room there, above it near the
// bottom edge, pressed inside the window sideways and when neither side holds it.
TEST(PopupPlacementRules, a_popup_opens_beside_its_control_inside_the_window)
{
    const QRect window(0, 0, 860, 800);
    // For the control at y 100 with height 28, the popup starts at 128, or at 130 with a gap of 2.
    // At y 700 it would end at 728 + 150 = 878, past 800, so it goes above: 700 - 150 = 550, or
    // 546 with a gap of 4. At the right edge 760 + 200 passes 860, so x becomes 860 - 200 = 660.
    const struct
    {
        const char *what;
        QRect control;
        QSize popup;
        int gap;
        QPoint at;
    } cases[] = {
        {"room below", {100, 100, 200, 28}, {200, 150}, 0, {100, 128}},
        {"room below with a gap", {100, 100, 200, 28}, {200, 150}, 2, {100, 130}},
        {"near the bottom: above", {100, 700, 200, 28}, {200, 150}, 0, {100, 550}},
        {"near the bottom with a gap", {100, 700, 200, 28}, {200, 150}, 4, {100, 546}},
        {"near the right edge", {760, 100, 80, 28}, {200, 150}, 0, {660, 128}},
        {"too tall for either side: the larger one", {100, 300, 200, 28}, {200, 700}, 0,
            {100, 100}},
        {"taller than the window", {100, 300, 200, 28}, {200, 900}, 0, {100, 0}},
    };
    // In the last two rows neither side has the room. A height of 700 is pushed up to 800 - 700 =
    // 100. A height of 900 would give -100, so it stops at 0 and the popup's top stays in view.
    for (const auto &c : cases)
        EXPECT_EQ(popupPositionWithin(c.control, c.popup, window, c.gap), c.at) << c.what;
}

// A caption a widget keeps is read again in the language shown; a text made of one catalogue
// text and its argument goes to the form that holds most of it ("Zone 1 Name" is a zone's name
// field, not "Zone %1" with "1 Name" in it).
TEST(UiLanguageRules, a_kept_caption_is_read_in_the_language_shown)
{
    struct Case
    {
        const char *kept;
        const char *en;
        const char *fi;
    };
    // The kept text may be in either language: "Alueen 4 nimi" has to be recognised as Finnish and
    // read as "Zone 4 Name" in English. A caption that is in no catalogue comes back unchanged in
    // both.
    const Case cases[] = {
        {"Zone 1 Name", "Zone 1 Name", "Alueen 1 nimi"},
        {"Alueen 4 nimi", "Zone 4 Name", "Alueen 4 nimi"},
        {"Zone 3", "Zone 3", "Alue 3"},
        {"Value", "Value", "Arvo"},
        {"My own caption", "My own caption", "My own caption"},
    };
    // The rows are read inside the callback because retranslatedText takes no language argument
    // and follows the one that is current at the call.
    test::inEachLanguage([&](bool fi) {
        for (const Case &c : cases)
            EXPECT_EQ(
                retranslatedText(QString::fromUtf8(c.kept)), QString::fromUtf8(fi ? c.fi : c.en))
                << c.kept << (fi ? " fi" : " en");
    });
}

// The swap of shown texts at a switch of language never guesses: a form that entries of
// different meanings share is left to its view, a swapped text goes back to its own entry at
// the next switch, and a one-argument form takes data or a catalogue text, not a stored name.
TEST(UiLanguageRules, a_switch_swaps_only_texts_it_knows_and_swaps_them_back)
{
    const AppLocalizations &en = lookupAppLocalizations(QStringLiteral("en"));
    const AppLocalizations &fi = lookupAppLocalizations(QStringLiteral("fi"));
    struct Case
    {
        const char *what;
        bool startsInFinnish;
        const char *shown;
        const char *afterSwitch;
        const char *afterSwitchBack;
    };
    // "Running" and "Run" show why entries are remembered. "Running" becomes "Juoksu", a form that
    // is left alone when it is the first text seen, yet here it must turn back into "Running". In
    // the same way "Training Session" and "Session" both become "Harjoitus", and the Finnish text
    // alone could not tell which one to restore.
    const Case cases[] = {
        {"the sport and the command share a Finnish form", true, "Juoksu", "Juoksu", "Juoksu"},
        {"the sport and the command share an English form", false, "Run", "Run", "Run"},
        {"a remembered entry comes back", false, "Running", "Juoksu", "Running"},
        {"the first of two entries", false, "Training Session", "Harjoitus", "Training Session"},
        {"the second of two entries", false, "Session", "Harjoitus", "Session"},
        {"in capitals", false, "SESSION", "HARJOITUS", "SESSION"},
        {"a menu item's shortcut", false, "Session\tCtrl+S", "Harjoitus\tCtrl+S",
            "Session\tCtrl+S"},
        {"a form with a count", false, "Visualizations (3)", "Näkymät (3)", "Visualizations (3)"},
        {"a form with a catalogue text in it", false, "Running avg", "Juoksu ka", "Running avg"},
        {"a stored name ending as a form does", false, "Evening run avg", "Evening run avg",
            "Evening run avg"},
        {"no catalogue text", false, "My own caption", "My own caption", "My own caption"},
    };
    for (const Case &c : cases) {
        const AppLocalizations &first = c.startsInFinnish ? fi : en;
        const AppLocalizations &second = c.startsInFinnish ? en : fi;
        // A new label for each row keeps what was remembered for one text from reaching the next.
        // The label is not passed on: retranslateShownTexts gets just the two catalogues and has
        // to find the widget itself.
        QLabel label(QString::fromUtf8(c.shown));
        // The first argument is the language the texts are in now and the second the one they go
        // to, so the way back swaps the two.
        retranslateShownTexts(first, second);
        EXPECT_EQ(label.text(), QString::fromUtf8(c.afterSwitch)) << c.what;
        retranslateShownTexts(second, first);
        EXPECT_EQ(label.text(), QString::fromUtf8(c.afterSwitchBack)) << c.what << ", back";
    }
}

// A caption handed in by a widget's owner reads its own words again after a switch and a switch
// back, where another entry shares its form in the other language ("Maksimisyke" is also "Max
// HR", "Skriptin nimi" also "Script name").
TEST(UiLanguageRules, a_given_caption_reads_its_own_words_after_two_switches)
{
    TextInputOptions options;
    options.label = QStringLiteral("Max Heart Rate");
    options.hint = QStringLiteral("Script Name");
    KitTextInput field(TextInputKind::textField, options);
    VelmoraDropdownButton<int> dropdown(
        std::nullopt, [](const int &) {}, {1, 2}, QStringLiteral("Add Metric"));
    dropdown.setLabel(QStringLiteral("Heart Rate (BPM)"));
    VelmoraHelpIcon help(QStringLiteral("Add Tag"));
    // The catalogue is changed before the events go out, since a widget that reads its caption
    // while handling LanguageChange would otherwise read the old language. sendEvent delivers at
    // once, so the event can live on the stack.
    const auto switchTo = [&](const char *code) {
        AppLocalizations::setCurrent(lookupAppLocalizations(QString::fromLatin1(code)));
        // The three widgets have different types, so the list names their common base for the
        // loop.
        for (QWidget *w : std::initializer_list<QWidget *> {&field, &dropdown, &help}) {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(w, &change);
        }
    };
    // The dropdown's label and the help text are not checked in Finnish, just after the way back,
    // where they must match the words they were given.
    switchTo("fi");
    EXPECT_EQ(field.label(), QStringLiteral("Maksimisyke"));
    EXPECT_EQ(field.hint(), QStringLiteral("Skriptin nimi"));
    EXPECT_EQ(dropdown.placeholder(), QStringLiteral("Lisää mittari"));
    switchTo("en");
    EXPECT_EQ(field.label(), QStringLiteral("Max Heart Rate"));
    EXPECT_EQ(field.hint(), QStringLiteral("Script Name"));
    EXPECT_EQ(dropdown.placeholder(), QStringLiteral("Add Metric"));
    EXPECT_EQ(dropdown.label(), QStringLiteral("Heart Rate (BPM)"));
    EXPECT_EQ(help.helpText(), QStringLiteral("Add Tag"));
}

TEST(RangeSliderGeometry, ThumbsStayInsideAndAPressTakesTheThumbThatCanMove)
{
    // The inset of 10 on both sides leaves a track from 10 to 210, which is 200 long. The fraction
    // 0.5 lies at 10 + 100 = 110, and x 60 gives (60 - 10) / 200 = 0.25.
    const RangeSliderTrack track = rangeSliderTrack(QRectF(0, 0, 220, 32), 10);
    EXPECT_EQ(track.left, 10);
    EXPECT_EQ(track.right, 210);
    EXPECT_EQ(rangeSliderX(track, 0.5), 110);
    EXPECT_EQ(rangeSliderFraction(track, 60), 0.25);
    // Positions outside the track are held to 0 and 1, so a drag that leaves the slider still
    // gives a valid fraction.
    EXPECT_EQ(rangeSliderFraction(track, -40), 0.0);
    EXPECT_EQ(rangeSliderFraction(track, 500), 1.0);
    // A width of 10 has no room for two insets of 10. The result must be 0 and not a division by
    // an empty or negative length.
    EXPECT_EQ(rangeSliderFraction(rangeSliderTrack(QRectF(0, 0, 10, 32), 10), 5), 0.0) << "no room";

    using T = RangeSliderThumb;
    struct Case
    {
        const char *name;
        std::pair<double, double> range;
        double x;
        T thumb;
    };
    // The thumbs of {0.2, 0.8} stand at 50 and 170. A press at 70 is 20 from the start and 100
    // from the end, so it takes the start. Where both thumbs share one place the distances are
    // equal and the side of the press decides: taking the end thumb at {1.0, 1.0} for a press on
    // the left would leave the user stuck, because it cannot pass the start.
    const Case cases[] = {
        {"nearer the start", {0.2, 0.8}, 70, T::start},
        {"nearer the end", {0.2, 0.8}, 160, T::end},
        {"both at the right end, press left of them", {1.0, 1.0}, 150, T::start},
        {"both at the left end, press right of them", {0.0, 0.0}, 60, T::end},
        {"both in the middle, press right", {0.5, 0.5}, 130, T::end},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rangeSliderThumbAt(track, c.range, c.x), c.thumb) << c.name;

    // A thumb stops at the other one and at the ends.
    EXPECT_EQ(rangeSliderMove({0.2, 0.8}, T::start, 0.9), (std::pair {0.8, 0.8}));
    // The end is asked to go to 0.1 but stops at the start's 0.2. The pair therefore stays in
    // order and the thumbs never swap roles during a drag.
    EXPECT_EQ(rangeSliderMove({0.2, 0.8}, T::end, 0.1), (std::pair {0.2, 0.2}));
    EXPECT_EQ(rangeSliderMove({0.2, 0.8}, T::end, 1.5), (std::pair {0.2, 1.0}));
    // With no thumb held the range comes back untouched.
    EXPECT_EQ(rangeSliderMove({0.2, 0.8}, T::none, 0.5), (std::pair {0.2, 0.8}));
}

TEST(ButtonRules, heights_and_label_sizes_grow_on_the_mobile_form)
{
    struct Row
    {
        ButtonKind kind;
        int desktopHeight, mobileHeight, desktopLabel, mobileLabel, desktopIcon, mobileIcon;
    };
    // The rows follow the order of Row's fields: two heights, two label sizes, two icon sizes,
    // desktop before mobile in each pair. The outlined kind has 0 for its icon in both forms,
    // while outlinedIcon keeps 16 in both.
    const Row rows[] = {
        {ButtonKind::primary, 30, 44, 11, 14, 16, 18},
        {ButtonKind::destructive, 30, 40, 11, 13, 14, 16},
        {ButtonKind::text, 30, 44, 12, 14, 16, 18},
        {ButtonKind::textIcon, 30, 44, 12, 14, 16, 18},
        {ButtonKind::outlined, 30, 40, 11, 13, 0, 0},
        {ButtonKind::outlinedIcon, 30, 44, 11, 13, 16, 16},
    };
    for (const Row &r : rows) {
        // The trace adds the kind to a failure message, since all rows share the same
        // expectations.
        SCOPED_TRACE(int(r.kind));
        const ButtonMetrics d = buttonMetrics(r.kind, false);
        const ButtonMetrics m = buttonMetrics(r.kind, true);
        EXPECT_EQ(d.heightPx, r.desktopHeight);
        EXPECT_EQ(m.heightPx, r.mobileHeight);
        EXPECT_EQ(d.labelPx, r.desktopLabel);
        EXPECT_EQ(m.labelPx, r.mobileLabel);
        EXPECT_EQ(d.iconPx, r.desktopIcon);
        EXPECT_EQ(m.iconPx, r.mobileIcon);
    }
    // QMargins takes left, top, right, bottom. The primary button gets 12 above and below on
    // mobile as well as wider sides; the outlined one has no vertical padding there.
    EXPECT_EQ(buttonMetrics(ButtonKind::primary, false).padding, QMargins(12, 0, 12, 0));
    EXPECT_EQ(buttonMetrics(ButtonKind::primary, true).padding, QMargins(16, 12, 16, 12));
    EXPECT_EQ(buttonMetrics(ButtonKind::outlined, true).padding, QMargins(12, 0, 12, 0));
}

TEST(ButtonRules, which_forms_and_states_show_a_tooltip)
{
    // The primary button shows a tooltip here just with false and then true. For outlinedIcon the
    // middle argument makes no difference.
    EXPECT_TRUE(buttonShowsTooltip(ButtonKind::primary, false, true));
    EXPECT_FALSE(buttonShowsTooltip(ButtonKind::primary, false, false));
    EXPECT_FALSE(buttonShowsTooltip(ButtonKind::primary, true, true));
    EXPECT_TRUE(buttonShowsTooltip(ButtonKind::outlinedIcon, true, true));
    EXPECT_TRUE(buttonShowsTooltip(ButtonKind::outlinedIcon, false, true));
}

TEST(ButtonRules, icon_button_square_and_glyph_sizes)
{
    struct Row
    {
        int base;
        bool mobile;
        int square, icon;
    };
    // On the desktop form the glyph keeps its base size and the square is 10 larger: 16 gives 26
    // and 18 gives 28. On mobile the square is 38 in every row, and the glyph is 2 over its base
    // but at least 20: 24 gives 26, while 12, 16 and 18 all give 20.
    const Row rows[] = {{16, false, 26, 16}, {16, true, 38, 20}, {18, true, 38, 20},
        {18, false, 28, 18}, {24, true, 38, 26}, {12, true, 38, 20}};
    for (const Row &r : rows) {
        SCOPED_TRACE(QString("%1 %2").arg(r.base).arg(r.mobile).toStdString());
        const IconButtonMetrics m = iconButtonMetrics(r.base, r.mobile);
        EXPECT_EQ(m.squarePx, r.square);
        EXPECT_EQ(m.iconPx, r.icon);
    }
}

TEST(ButtonRules, icon_colour_by_state)
{
    const AppTheme dark = velmoraThemeDark();
    const QColor given = QColor::fromRgba(0xFF123456);
    // The order of the checks matters. A disabled button is faded even when it was given a colour,
    // a given colour wins over the error colour, and the error colour applies when the last
    // argument is true and no colour was given.
    EXPECT_EQ(iconButtonIconColor(dark, false, given, true), withAlpha(dark.scheme.onSurface, 0.5));
    EXPECT_EQ(iconButtonIconColor(dark, true, given, true), given);
    EXPECT_EQ(iconButtonIconColor(dark, true, std::nullopt, true), dark.scheme.error);
    EXPECT_EQ(iconButtonIconColor(dark, true, std::nullopt, false), dark.scheme.onSurface);
    EXPECT_EQ(iconButtonHoverColor(dark, true), withAlpha(dark.scheme.error, 0.1));
    EXPECT_EQ(iconButtonHoverColor(dark, false), dark.hoverColor);
}

TEST(CardRules, hover_highlight_wins_over_selection)
{
    const AppTheme light = velmoraThemeLight();
    const ComponentKitTheme kit = componentKitThemeLight();
    // The outline colour needs the first two flags together. With either of them false the third
    // flag decides between the primary colour and the plain border.
    EXPECT_EQ(cardBorderColor({true, true, true}, light, kit), light.outlineColor);
    EXPECT_EQ(cardBorderColor({true, false, true}, light, kit), light.scheme.primary);
    EXPECT_EQ(cardBorderColor({false, true, true}, light, kit), light.scheme.primary);
    EXPECT_EQ(cardBorderColor({false, true, false}, light, kit).rgba(), 0xFFE4E4E7u);
    EXPECT_EQ(cardBorderColor({}, velmoraThemeDark(), componentKitThemeDark()).rgba(), 0xFF27272Au);
    // The width changes as well as the colour, from 1 to 2, so code that places content inside the
    // border has to allow for both.
    EXPECT_EQ(cardBorderWidth(false), 1);
    EXPECT_EQ(cardBorderWidth(true), 2);
}

TEST(SmallControlRules, progress_tag_colour_and_separators)
{
    EXPECT_FALSE(progressIsDeterminate(0));
    EXPECT_FALSE(progressIsDeterminate(-0.5));
    // NaN compares false with every number, so a check such as value > 0 refuses it along with
    // zero and negative values, while a check for value <= 0 would let it through.
    EXPECT_FALSE(progressIsDeterminate(std::nan("")));
    EXPECT_TRUE(progressIsDeterminate(0.5));

    // A text that cannot be read as a colour gives a fixed fallback, not an invalid QColor, so a
    // chip can be painted whatever its stored colour says.
    EXPECT_EQ(tagChipColor("not a colour").rgba(), 0xFF3B82F6u);
    EXPECT_EQ(tagChipColor("").rgba(), 0xFF3B82F6u);
    EXPECT_EQ(tagChipColor("#FF0000").rgba(), 0xFFFF0000u);
    const TagChipMetrics big = tagChipMetrics(2);
    EXPECT_DOUBLE_EQ(big.unit, 16);
    EXPECT_EQ(big.padding, QMarginsF(12, 4, 12, 4));
    EXPECT_DOUBLE_EQ(big.removeIcon, 24);

    // Separators stand between items, so there is one fewer than there are items. An empty group
    // must give 0 and not -1.
    EXPECT_EQ(separatorCount(3), 2);
    EXPECT_EQ(separatorCount(1), 0);
    EXPECT_EQ(separatorCount(0), 0);
    EXPECT_EQ(iosGroupColors(Brightness::Dark).groupBackground.rgba(), 0xFF1C1C1Eu);
    EXPECT_EQ(iosGroupColors(Brightness::Light).separator.rgba(), 0xFFE5E5EAu);
}

TEST(InputRules, number_filter_keeps_the_leading_number)
{
    struct Row
    {
        const char *typed;
        const char *kept;
    };
    // The filter stops at the first character that does not fit and never looks behind it: "-12"
    // gives nothing, and "1,5" and "1e3" both give "1". It works on text and not on a value, so
    // "007" keeps its zeros. U+0663 is a digit in Unicode but not an ASCII one, so a general digit
    // test would wrongly let it in.
    const Row rows[] = {{"12.5", "12.5"}, {"12.5.", "12.5"}, {"3a4", "3"}, {"-", ""}, {"-12", ""},
        {".5", ".5"}, {"", ""}, {"007", "007"}, {"1,5", "1"}, {"1e3", "1"}, {"\u0663", ""}};
    for (const Row &r : rows)
        EXPECT_EQ(keepLeadingNumber(QString::fromUtf8(r.typed)), QString::fromUtf8(r.kept))
            << r.typed;
}

TEST(InputRules, date_field_characters_and_length)
{
    // Digits, slash, dash, point and space stay and letters go. The space before the "x" remains
    // at the end, because the filter does not trim.
    EXPECT_EQ(keepDateCharacters("12/0a3-2024. x"), "12/03-2024. ");
    // This kind of filter gets the text before the edit and the text after it. An edit that goes
    // over the limit gives the old text back, and one within the limit passes as typed.
    const TextInputFilter limit = maxLengthFilter(20);
    const QString twenty(20, u'1');
    EXPECT_EQ(limit(twenty, twenty + "2"), twenty) << "a 21st character is refused";
    EXPECT_EQ(limit("12", "123"), "123");
    // The filters work as a chain: "ab1" loses its letters to the date filter, and the remaining
    // "1" is well within the limit of 20.
    EXPECT_EQ(applyInputFilters({dateCharactersFilter(), maxLengthFilter(20)}, "", "ab1"), "1");
}

TEST(InputRules, dense_field_box_heights)
{
    struct Row
    {
        bool narrow;
        std::optional<int> minLines;
        bool hasWidth;
        std::optional<int> height;
        bool error;
        std::optional<int> fixed;
    };
    // A minimum of one line, or a set width without a minimum, fixes the box at 36, or 46 when
    // narrow, and an error adds 20. A minimum of two lines, or neither setting, gives no fixed
    // height. A height given by the caller, 54 in the last row, is used in place of 36.
    const Row rows[] = {
        {false, 1, false, std::nullopt, true, 56},
        {true, 1, false, std::nullopt, true, 66},
        {false, 1, false, std::nullopt, false, 36},
        {true, std::nullopt, true, std::nullopt, false, 46},
        {false, std::nullopt, false, std::nullopt, false, std::nullopt},
        {false, 2, true, std::nullopt, false, std::nullopt},
        {false, 1, false, 54, false, 54},
    };
    for (const Row &r : rows)
        EXPECT_EQ(
            denseFieldFixedHeight(r.narrow, r.minLines, r.hasWidth, r.height, r.error), r.fixed);
    // Both flags change between these two lines, so they pin the two combinations and do not show
    // which flag moves the padding.
    EXPECT_EQ(textInputMetrics(TextInputKind::dense, true, true).contentPadding.top(), 16);
    EXPECT_EQ(textInputMetrics(TextInputKind::dense, false, false).contentPadding.top(), 8);
    EXPECT_EQ(textInputMetrics(TextInputKind::textField, true, false).textPx, 14);
    EXPECT_EQ(textInputMetrics(TextInputKind::date, false, false).textPx, 13);
}

TEST(ToastRules, border_colours_and_placement)
{
    const AppTheme dark = velmoraThemeDark();
    const AppTheme light = velmoraThemeLight();
    EXPECT_EQ(snackbarBorderColor(SnackbarType::error, dark), dark.scheme.error);
    // The success greens are fixed colours, one for each theme, whereas error and info follow the
    // theme's own scheme.
    EXPECT_EQ(snackbarBorderColor(SnackbarType::success, light).rgba(), 0xFF388E3Cu);
    EXPECT_EQ(snackbarBorderColor(SnackbarType::success, dark).rgba(), 0xFF69F0AEu);
    EXPECT_EQ(snackbarBorderColor(SnackbarType::info, light), light.scheme.primary);

    EXPECT_EQ(
        toastRect(QSize(1200, 800), 60, false), QRect(1200 - 16 - 356, 800 - 16 - 60, 356, 60));
    // On the narrow form the toast fills the host apart from 16 on each side: 500 - 32 = 468. The
    // top is the same as on the desktop form, 800 - 16 - 60 = 724.
    EXPECT_EQ(toastRect(QSize(500, 800), 60, true), QRect(16, 724, 468, 60));
    // The usual width of 356 does not fit in 200, so the margins decide: 200 - 32 = 168.
    EXPECT_EQ(toastWidth(QSize(200, 100), false), 168) << "never wider than the host";
}

// Pairs are latitude first and then longitude, the order the locations take too; the third field
// is set to 0 throughout.
std::vector<CrumbTrailLocation> track(std::initializer_list<std::pair<double, double>> latLon)
{
    std::vector<CrumbTrailLocation> out;
    for (auto [lat, lon] : latLon)
        out.push_back({lat, lon, 0});
    return out;
}

TEST(CrumbTrailRules, worked_scales_and_degenerate_tracks)
{
    // lonSpan 0.02, latSpan 0.01 in 100 × 50: s = 4000, the track fills 80 × 40 in the middle.
    auto p = projectCrumbTrail(track({{60.00, 24.00}, {60.01, 24.02}}), QSizeF(100, 50));
    // Both directions allow the same scale: 0.8 × 100 / 0.02 and 0.8 × 50 / 0.01 are each 4000.
    // The margins are what is left over, (100 - 80) / 2 = 10 at the sides and (50 - 40) / 2 = 5
    // above and below. One scale serves degrees of latitude and longitude alike, with no
    // correction for the distance from the equator.
    EXPECT_NEAR(p.scale, 4000, 1e-6);
    EXPECT_NEAR(p.start.x(), 10, 1e-6);
    EXPECT_NEAR(p.start.y(), 45, 1e-6);
    EXPECT_NEAR(p.end.x(), 90, 1e-6);
    // y grows downwards on the canvas, so the more northern end point has to get the smaller y.
    EXPECT_NEAR(p.end.y(), 5, 1e-6) << "north is up";

    // East to west: the width alone sets the scale; a horizontal line through the middle.
    p = projectCrumbTrail(track({{60, 24.02}, {60, 24.00}}), QSizeF(100, 50));
    // The latitude span is 0 here, so a scale taken from the height would divide by zero; that
    // direction has to be left out.
    EXPECT_NEAR(p.scale, 0.8 * 100 / 0.02, 1e-6);
    EXPECT_NEAR(p.start.y(), 25, 1e-9);
    EXPECT_NEAR(p.end.y(), 25, 1e-9);
    EXPECT_NEAR(std::abs(p.end.x() - p.start.x()), 80, 1e-6);

    // North to south: the height alone; a vertical line, 80 % of the height.
    p = projectCrumbTrail(track({{60.01, 24}, {60.00, 24}}), QSizeF(100, 50));
    EXPECT_NEAR(p.start.x(), 50, 1e-9);
    EXPECT_NEAR(p.end.x(), 50, 1e-9);
    EXPECT_NEAR(std::abs(p.end.y() - p.start.y()), 40, 1e-6);

    // One position, or all the same: both dots at the centre, nothing infinite.
    for (const auto &same : {track({{60, 24}}), track({{60, 24}, {60, 24}, {60, 24}})}) {
        p = projectCrumbTrail(same, QSizeF(100, 50));
        // A scale of 0 stands for a track with no extent. Both spans are 0, so any division by
        // them would give infinite or NaN points, which the loop below checks for in each point.
        EXPECT_EQ(p.scale, 0);
        EXPECT_EQ(p.start, QPointF(50, 25));
        EXPECT_EQ(p.end, QPointF(50, 25));
        for (const QPointF &pt : p.points)
            EXPECT_TRUE(std::isfinite(pt.x()) && std::isfinite(pt.y()));
    }
    // With no positions there is no start or end to place, so callers are expected to ask
    // isEmpty().
    EXPECT_TRUE(projectCrumbTrail({}, QSizeF(100, 50)).isEmpty());
}

TEST(IconRules, assets_by_variant_and_brightness)
{
    struct Row
    {
        VelmoraSvgVariant variant;
        const char *light;
        const char *dark;
        quint32 lightTint, darkTint; // 0: none
    };
    // Bike and running have a separate file for each theme and no tint, the assistant has both a
    // separate file and a tint, and sleep uses one file for both themes.
    const Row rows[] = {
        {VelmoraSvgVariant::bike, "assets/icons/velmora_bike_black.svg",
            "assets/icons/velmora_bike.svg", 0, 0},
        {VelmoraSvgVariant::aiAssistant, "assets/icons/ai_assistant.svg",
            "assets/icons/ai_assistant_white.svg", 0xFFC2185B, 0xFFFECACA},
        {VelmoraSvgVariant::sleep, "assets/icons/velmora_icon_sleep.svg",
            "assets/icons/velmora_icon_sleep.svg", 0, 0},
        {VelmoraSvgVariant::running, "assets/icons/velmora_shoe_black.svg",
            "assets/icons/velmora_shoe.svg", 0, 0},
    };
    for (const Row &r : rows) {
        const SvgAsset light = svgAssetFor(r.variant, Brightness::Light);
        const SvgAsset dark = svgAssetFor(r.variant, Brightness::Dark);
        EXPECT_EQ(light.path, r.light);
        EXPECT_EQ(dark.path, r.dark);
        // The tint is optional, so it is read just when set; 0 stands for no tint, to match the
        // table.
        EXPECT_EQ(light.tint ? light.tint->rgba() : 0u, r.lightTint);
        EXPECT_EQ(dark.tint ? dark.tint->rgba() : 0u, r.darkTint);
    }
    EXPECT_EQ(svgIconRect(QRectF(0, 0, 16, 16)), QRectF(0, 0, 16, 16));
    // A larger area does not stretch the icon: it stays a 120 square in the middle, at (300 - 120)
    // / 2 = 90 and (200 - 120) / 2 = 40.
    EXPECT_EQ(svgIconRect(QRectF(0, 0, 300, 200)), QRectF(90, 40, 120, 120));
}

TEST(IconRules, animation_poses)
{
    EXPECT_NEAR(fadeOpacityAt(0), 0, 1e-9);
    EXPECT_NEAR(fadeOpacityAt(600), 1, 1e-9);
    EXPECT_NEAR(fadeOpacityAt(1200), 0, 1e-9) << "one fade in and out takes 1.2 s";
    EXPECT_NEAR(fadeOpacityAt(300), 0.5, 1e-9);
    const SpinPose start = bouncySpinPose(0);
    const SpinPose end = bouncySpinPose(1);
    EXPECT_NEAR(start.radians, 0, 1e-9);
    EXPECT_NEAR(start.scale, 0.8, 1e-9);
    // The full turn is written with 3.14159. The tolerance of 1e-9 is far below its distance of
    // about 5e-6 from 2π, so a more exact constant in the code would fail here.
    EXPECT_NEAR(end.radians, 2 * 3.14159, 1e-9);
    EXPECT_NEAR(end.scale, 1.2, 1e-9);
    double most = 0;
    // The peak lies somewhere inside the run and not at its end, so 101 poses are sampled and the
    // largest turn is kept.
    for (int i = 0; i <= 100; ++i)
        most = std::max(most, bouncySpinPose(i / 100.0).radians);
    EXPECT_GT(most, 2 * 3.14159) << "the elastic turn overshoots before it settles";
}

TEST(SportIconRules, glyph_and_colour_per_sport)
{
    struct Row
    {
        WorkoutType sport;
        char32_t glyph;
        quint32 color;
    };
    // Swim and rowing share the glyph 0xE283, so just the colour tells them apart. The code points
    // lie in Unicode's private use area and mean nothing without the matching icon font.
    const Row rows[]
        = {{WorkoutType::swim, 0xE283, 0xFF00ACC1}, {WorkoutType::bike, 0xE1D2, 0xFF1E88E5},
            {WorkoutType::run, 0xE1B4, 0xFFE53935}, {WorkoutType::xTrain, 0xE180, 0xFF8E24AA},
            {WorkoutType::mtb, 0xE231, 0xFF6D4C41}, {WorkoutType::strength, 0xE3A1, 0xFFFB8C00},
            {WorkoutType::xcSki, 0xE165, 0xFF039BE5}, {WorkoutType::rowing, 0xE283, 0xFF00897B},
            {WorkoutType::walk, 0xE3B9, 0xFF43A047}, {WorkoutType::other, 0xE038, 0xFF757575}};
    for (const Row &r : rows) {
        EXPECT_EQ(SportTypeIcon::glyphFor(r.sport), r.glyph) << int(r.sport);
        EXPECT_EQ(SportTypeIcon::getDefaultColor(r.sport).rgba(), r.color) << int(r.sport);
    }
}

TEST(NotificationRules, stack_corner_and_kinds)
{
    // The stack sits in the bottom right corner, 16 from both edges: 1200 - 400 - 16 = 784 and 800
    // - 300 - 16 = 484.
    EXPECT_EQ(notificationStackRect(QSize(1200, 800), QSize(400, 300)), QRect(784, 484, 400, 300));
    // An update notice takes the colour passed in, here white, so the caller decides how it looks.
    EXPECT_EQ(notificationColor(NotificationType::update, Qt::white), QColor(Qt::white));
    EXPECT_NE(
        notificationGlyph(NotificationType::warning), notificationGlyph(NotificationType::error));
}

TEST(NotificationRules, two_notices_in_one_millisecond_keep_their_own_ids)
{
    NotificationController notices;
    // The two calls follow so closely that ids made from a millisecond clock alone could be equal,
    // and dismissing one notice by its id could then hit the other.
    notices.show({}, "A new version (2.0) is available.");
    notices.show({}, "A new version (2.1) is available.");
    ASSERT_EQ(notices.count(), 2);
    EXPECT_NE(notices.items()[0].id, notices.items()[1].id);
    // The calls gave no title of their own; with an empty first argument the notice gets the
    // update title and the update kind.
    EXPECT_EQ(notices.items()[0].title, "Update Available");
    EXPECT_EQ(notices.items()[0].kind, NotificationType::update);
    notices.dismiss(notices.items()[0].id);
    ASSERT_EQ(notices.count(), 1);
    // Notices are kept in the order they were shown, so after the first is dismissed the one about
    // 2.1 moves to index 0.
    EXPECT_EQ(notices.items()[0].message, "A new version (2.1) is available.");
    notices.dismissAll();
    EXPECT_EQ(notices.count(), 0);
}

TEST(NotificationRules, the_update_notice_is_titled_in_the_language_shown)
{
    test::inEachLanguage([](bool fi) {
        // The controller is made anew for each language, so the title comes from a show() under
        // that language and the count starts from zero.
        NotificationController notices;
        notices.show({}, QStringLiteral("-"));
        ASSERT_EQ(notices.count(), 1);
        EXPECT_EQ(notices.items()[0].title,
            fi ? QStringLiteral("Päivitys saatavilla") : QStringLiteral("Update Available"));
    });
}

} // namespace
} // namespace velmora
