/*
 * Builds a sample page that shows the kit's controls in several states, with callbacks that do
 * nothing. buildKitScrollPage() wraps the page from buildKitPage() in a scroll area, and
 * buildKitPage() stacks as many groups as asked for and ends with an info box and a progress
 * indicator. Each group comes from addGroup(), which lays its controls out through row(). Controls
 * are created without a parent and get one when a layout or container takes them, so the finished
 * page owns everything on it.
 */
#include "kit_page.h"

#include "kit/components/card/platform_cards.h"
#include "kit/components/help/velmora_help_icon.h"
#include "kit/components/icons/sport_type_icon.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/card/velmora_card.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/crumb_trail_map/crumb_trail_map.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/info_box/velmora_info_box.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/tags/tag_chip_squared.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Puts the widgets side by side in a new line widget. Adding them to the layout makes them
// children of that line, so callers can pass freshly created widgets and need not delete them.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    // Takes up the spare width, so the controls stay at the left.
    layout->addStretch(1);
    return line;
}

// Adds seven rows with 5, 5, 2, 5, 2, 1 and 6 controls, 26 in total. kKitControlsPerGroup in the
// header states that number and the resize benchmark divides by it, so adding or removing a
// control here means changing it there.
void addGroup(QVBoxLayout *column, QWidget *page, int index)
{
    auto noop = [] {};
    auto *disabled = new VelmoraButton(QStringLiteral("Disabled"), noop);
    disabled->setEnabledFlag(false);
    auto *save = new VelmoraButton(QStringLiteral("Save"), noop);
    save->setGlyph(0xE14D);
    save->setTooltipText(QStringLiteral("Save the widget"));
    column->addWidget(row(page,
        {save, disabled, new VelmoraButtonDestructive(QStringLiteral("Delete"), noop),
            new VelmoraTextButton(QStringLiteral("Text"), noop),
            new VelmoraTextIconButton(0xE13D, QStringLiteral("Add"), noop)}));
    auto *destructiveIcon = new VelmoraIconButton(0xE18E, noop, QStringLiteral("Remove"));
    destructiveIcon->setDestructive(true);
    auto *bordered = new VelmoraIconButton(0xE154, noop, QStringLiteral("Settings"));
    bordered->setBorderless(false);
    column->addWidget(row(page,
        {new VelmoraOutlinedButton(QStringLiteral("Outlined"), noop),
            new VelmoraOutlinedIconButton(0xE0B2, QStringLiteral("Export"), noop),
            new VelmoraIconButton(0xE1F9, noop, QStringLiteral("Edit")), destructiveIcon,
            bordered}));

    auto *dropdown = new VelmoraDropdownButton<QString>(
        QStringLiteral("Week"), [](const QString &) {},
        {QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month")},
        QStringLiteral("Period"));
    dropdown->setLabel(QStringLiteral("Period"));
    // The dropdown without a selected value, which is also disabled; the one above starts on an
    // entry of its own list.
    auto *off = new VelmoraDropdownButton<QString>(
        std::nullopt, [](const QString &) {}, {QStringLiteral("Left")}, QStringLiteral("Axis"));
    off->setDropdownEnabled(false);
    off->setLabel(QStringLiteral("Disabled"));
    column->addWidget(row(page, {dropdown, off}));
    // The checkbox is ticked in groups 0, 2, 4 and clear in the odd ones. The second chip gets
    // "nope", which is not a colour, and no callback, so the page also shows how a chip looks when
    // its colour text cannot be read.
    column->addWidget(row(page,
        {new VelmoraCheckbox(index % 2 == 0, {}, QStringLiteral("Show laps")),
            new TagChipSquared(QStringLiteral("#22C55E"), QStringLiteral("Race"), 1, noop),
            new TagChipSquared(QStringLiteral("nope"), QStringLiteral("Default")),
            new SportTypeIcon(WorkoutType::run, 24), new VelmoraHelpIcon(filterSyntaxHelpText())}));

    TextInputOptions name;
    name.label = QStringLiteral("Name");
    name.hint = QStringLiteral("Session name");
    name.width = 220;
    // The same kind of field with an error text, so both the normal and the error look appear in
    // one row.
    TextInputOptions error;
    error.label = QStringLiteral("Target");
    error.errorText = QStringLiteral("Required");
    error.minLines = 1;
    error.width = 160;
    auto *date = new VelmoraDateTextField(TextInputOptions {});
    date->setFixedWidth(140);
    column->addWidget(
        row(page, {new VelmoraDenseTextField(name), new VelmoraDenseTextField(error)}));
    column->addWidget(row(page, {date}));

    auto *card = new VelmoraCard(new QLabel(QStringLiteral("A selected card")));
    card->setSelected(true);
    card->setPadding(8);
    // The map takes a shared pointer to a const vector, so the five points are fixed once they are
    // handed over.
    auto *trail = new CrumbTrailMap(
        std::make_shared<const std::vector<CrumbTrailLocation>>(
            std::vector<CrumbTrailLocation> {{60.000, 24.000, 0}, {60.004, 24.006, 0},
                {60.002, 24.012, 0}, {60.008, 24.016, 0}, {60.010, 24.020, 0}}),
        QColor(0xFF3B82F6));
    // The map and the pictures get fixed sizes, so the row's layout cannot stretch or squeeze
    // them.
    trail->setFixedSize(100, 50);
    auto *bike = new VelmoraIconSvg(VelmoraSvgVariant::bike);
    bike->setFixedSize(48, 48);
    auto *sleep = new VelmoraIconSvg(VelmoraSvgVariant::sleep);
    sleep->setFixedSize(48, 48);
    auto *assistant = new VelmoraIconSvg(VelmoraSvgVariant::aiAssistant);
    assistant->setFixedSize(48, 48);
    auto *shoe = new VelmoraIconSvg(VelmoraSvgVariant::running);
    shoe->setFixedSize(48, 48);
    column->addWidget(row(page, {card, trail, bike, sleep, assistant, shoe}));
}

} // namespace

// With no parent given, the caller has to place or delete the returned scroll area. The page
// itself belongs to the scroll area from setWidget() on.
QWidget *buildKitScrollPage(int groups, QWidget *parent)
{
    // The window may be narrower than a row: the page scrolls rather than widening the window.
    auto *scroll = new QScrollArea(parent);
    // Lets the page follow the width of the viewport down to its own minimum; below that the
    // scroll area scrolls.
    scroll->setWidgetResizable(true);
    scroll->setWidget(buildKitPage(groups));
    return scroll;
}

QWidget *buildKitPage(int groups, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("VelmoraPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    for (int i = 0; i < groups; ++i)
        addGroup(column, page, i);
    // The info box and the progress indicator appear once per page, whatever the number of groups,
    // and are not part of the 26.
    column->addWidget(new VelmoraTextInfoBox(
        QStringLiteral("Changes apply to every dashboard."), QStringLiteral("Note")));
    column->addWidget(new VelmoraProgressIndicator(QStringLiteral("Importing"), 0.4));
    // Keeps the rows together at the top when the page is taller than its content.
    column->addStretch(1);
    return page;
}

} // namespace velmora
