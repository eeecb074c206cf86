/*
 * Builds the sections of the training session details page, from zone bars, statistics and laps to
 * training load, efficiency and power curve. The plain sections lay out their widgets at once from
 * the data they are given. The loading ones show a spinner, read their stores through
 * runInBackground, then swap the spinner for content in showData, or shrink to zero height when
 * the loaded data holds nothing to show. Labels are styled by two properties that
 * detailsLabelStyleSheet matches, so that sheet has to be set on an ancestor for its rules to
 * apply.
 */
#include "features/training/details_view/view/session_details_sections.h"

#include "common/run_in_background.h"
#include "common_components/data_display/display_controls.h"
#include "common_components/input/column_selector.h"
#include "core/metric_query/metric_query.h"
#include "core/metric_query/metric_query_services.h"
#include "core/registry/service_registry.h"
#include "core/types/clock.h"
#include "data/database/velmora_database.h"
#include "data/duckdb/duckdb_service.h"
#include "features/training/details_view/view/efficiency_views.h"
#include "features/training/details_view/view/session_details_store.h"
#include "features/training/load/form_category.h"
#include "features/training/load/training_load_service.h"
#include "features/training/power_curve/power_curve_point.h"
#include "features/training/power_curve/power_curve_repository.h"
#include "features/training/split_analysis/split_analysis_repository.h"
#include "logger.h"
#include "ui_library/button/velmora_buttons.h"
#include "ui_library/color/color_mappings.h"
#include "ui_library/common/models/query_row_helpers.h"
#include "ui_library/icon/velmora_icon_svg.h"
#include "ui_library/theme/theme_style.h"
#include "ui_library/velmora_widgets/circular_progress/circular_progress_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace velmora::session_details {

namespace {

bool isDark(const QWidget *w)
{
    return brightnessOf(w) == Brightness::Dark;
}

// Sets the size and weight twice: on the font itself, and as properties through styleLabel for the
// rules of detailsLabelStyleSheet. The sheet has size rules for 10 to 28 px only, so a label of 30
// px would rest on the font alone.
QLabel *label(const QString &text, QWidget *parent, int pixelSize = 13, QFont::Weight weight = QFont::Normal)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    l->setFont(f);
    styleLabel(l, pixelSize, weight);
    return l;
}

// Reads back the size and weight that styleLabel stored, so the label must have gone through
// styleLabel first. Without the properties toInt gives 0 and the sheet would ask for a 0px font.
void tint(QLabel *l, const QColor &color)
{
    // A sheet of the label's own, so it carries the size and weight too.
    l->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2; color: %3;")
                         .arg(l->property("vpx").toInt())
                         .arg(l->property("vweight").toInt())
                         .arg(cssColor(color)));
}

/// A box with a tinted fill and an optional border, drawn by the style sheet.
QWidget *tintedBox(QWidget *parent, const QColor &fill, std::optional<QColor> border, int radius, const QString &name)
{
    auto *box = new QWidget(parent);
    // The style sheet selects the box by this object name, so the fill and border do not spread to
    // the widgets inside it. The name therefore has to be usable as a selector: letters, digits
    // and underscores.
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; %4 }")
                           .arg(name, cssColor(fill))
                           .arg(radius)
                           .arg(border ? QStringLiteral("border: 1px solid %1;").arg(cssColor(*border)) : QString()));
    return box;
}

/// A replaced value, crossed out: the text at half strength and a line that runs past both ends,
/// so a crossed "0" reads as a struck number and not as a theta.
class StruckValueLabel final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Leaves kOverhangPx free on each side for the line: a text 9 px wide asks for 6 px more than
    // QLabel would. minimumSizeHint returns the same size, so a layout does not plan for less and
    // cut the line's ends.
    QSize sizeHint() const override { return QLabel::sizeHint() + QSize(2 * kOverhangPx, 0); }
    QSize minimumSizeHint() const override { return sizeHint(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = colorWithAlpha(palette().color(foregroundRole()), 0.5);
        const QFontMetricsF fm(font());
        // Centres the text, ascent plus descent, in the widget. With a height of 24, an ascent of
        // 14 and a descent of 4 the baseline lies at (24 + 14 - 4) / 2 = 17, which leaves 3 px
        // above and 3 px below.
        const double baseline = (height() + fm.ascent() - fm.descent()) / 2;
        p.setFont(font());
        p.setPen(ink);
        p.drawText(QPointF(kOverhangPx, baseline), text());
        // Rounding to a whole pixel and adding a half puts the line on the centre of a pixel row.
        // With antialiasing on, a 1 px line on a whole coordinate would blur over two rows.
        const double y = std::round(baseline - fm.strikeOutPos()) + 0.5;
        p.setPen(QPen(ink, std::max(1.0, fm.lineWidth())));
        // Starts at the widget's left edge, 3 px before the text, and ends 3 px after it: for a
        // text 9 px wide the line runs from 0 to 15.
        p.drawLine(QPointF(0, y), QPointF(fm.horizontalAdvance(text()) + 2 * kOverhangPx, y));
    }

private:
    static constexpr int kOverhangPx = 3;
};

} // namespace

// Only tags the label; the look comes from the sheet with the matching rules. Qt evaluates
// property selectors when a widget is polished, so calling this on a label already on screen does
// not restyle it by itself. tint reads the same properties, so a new size has to be stored here
// before the label is tinted.
void styleLabel(QLabel *l, int pixelSize, QFont::Weight weight)
{
    l->setProperty("vpx", pixelSize);
    l->setProperty("vweight", int(weight));
}

const QString &detailsLabelStyleSheet()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. It holds 19 size rules (10 to 28) and 4 weight rules; the two sets are
    // independent, and a label picks up at most one of each.
    static const QString sheet = [] {
        QString css;
        for (int px = 10; px <= 28; ++px)
            css += QStringLiteral("QLabel[vpx=\"%1\"] { font-size: %1px; }\n").arg(px);
        for (int w : {400, 500, 600, 700})
            css += QStringLiteral("QLabel[vweight=\"%1\"] { font-weight: %1; }\n").arg(w);
        return css;
    }();
    return sheet;
}

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    // The letter spacing goes onto the font that label has already built, since neither the
    // label's properties nor the shared sheet carry it.
    auto *title = label(text, parent, 14);
    QFont f = title->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    title->setFont(f);
    title->setObjectName(QStringLiteral("section_title"));
    return title;
}

QWidget *divider(QWidget *parent, int bandHeight)
{
    auto *band = new QWidget(parent);
    band->setFixedHeight(bandHeight);
    auto *line = new QFrame(band);
    line->setObjectName(QStringLiteral("details_divider"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;")
                            .arg(cssColor(isDark(parent) ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 20))));
    // The layout stretches the 1 px line over the band's full width and centres it vertically: a
    // band of 9 px leaves 4 px above and 4 px below.
    auto *layout = new QVBoxLayout(band);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(line, 0, Qt::AlignVCenter);
    return band;
}

QWidget *loadingIcon(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("details_loading"));
    auto *layout = new QHBoxLayout(holder);
    // With the 40 px icon and 24 px above and below, the holder asks for 88 px of height. The icon
    // is its child, so deleting the holder removes the whole spinner.
    layout->setContentsMargins(0, 24, 0, 24);
    auto *icon = new VelmoraIconSvgAnimated(VelmoraSvgVariant::bike, holder);
    icon->setFixedSize(40, 40);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    return holder;
}

// ---- zones ---------------------------------------------------------------------------------

ZoneGraph::ZoneGraph(std::vector<ZoneBar> bars, QWidget *parent) : QWidget(parent), m_bars(std::move(bars))
{
    setFixedHeight(160);
    setMinimumWidth(240);
}

void ZoneGraph::paintEvent(QPaintEvent *)
{
    // Without bars there is nothing to draw, and the row height below would divide by zero.
    if (m_bars.empty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = isDark(this) ? QColor(0xFFFFFFFF) : QColor::fromRgba(0xDD000000);
    QFont small = font();
    small.setPixelSize(11);
    p.setFont(small);
    const int rightWidth = 100;
    // The labels take at most a third of the width and the chart gets what is left. At 600 px that
    // is 150 for the labels and 600 - 100 - 150 - 8 = 342 for the chart; at the minimum of 240 px
    // it is 80 and 52. The floor of 10 keeps the chart width from going negative if the widget is
    // ever narrower.
    const int labelWidth = std::min(150, width() / 3);
    const double chartWidth = std::max(10.0, (width() - rightWidth - labelWidth - 8) * 1.0);
    const double rowHeight = height() / double(m_bars.size());
    // The first zone is drawn at the bottom, so the list reads top to bottom from the last.
    for (size_t i = 0; i < m_bars.size(); ++i) {
        const ZoneBar &bar = m_bars[m_bars.size() - 1 - i];
        const QRectF row(0, i * rowHeight, width(), rowHeight);
        p.setPen(colorWithAlpha(ink, 0.8));
        p.drawText(QRectF(0, row.top(), labelWidth - 6, row.height()), Qt::AlignRight | Qt::AlignVCenter, bar.label);
        // Percentages outside 0 to 100 are clamped, so a bar stays within the chart column; 50 on
        // a 342 px chart gives 171 px.
        const double length = chartWidth * std::clamp(bar.percentage, 0.0, 100.0) / 100.0;
        // The bar takes 60% of its row, held between 4 and 24 px. Five zones in 160 px have rows
        // of 32 px and bars of 19.2; three zones have rows of about 53 px, where 60% would be 32
        // and the limit of 24 applies.
        const double barHeight = std::clamp(row.height() * 0.6, 4.0, 24.0);
        QPainterPath path;
        path.addRoundedRect(QRectF(labelWidth, row.center().y() - barHeight / 2, length, barHeight), 4, 4);
        p.fillPath(path, ink);
        p.setPen(ink);
        p.drawText(QRectF(width() - rightWidth, row.top(), rightWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
            bar.durationText);
    }
}

// ---- statistics ----------------------------------------------------------------------------

MetricStatisticsTable::MetricStatisticsTable(const TrainingSession &session, SpeedUnit unit, QWidget *parent)
    : QWidget(parent), m_rows(statisticRows(session, unit))
{
    setObjectName(QStringLiteral("MetricStatisticsTable"));
    // Without rows no layout is created and the widget collapses to zero height.
    if (m_rows.empty()) {
        setFixedHeight(0);
        return;
    }
    const bool dark = isDark(parent);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Stretches are relative: the name column gets 25 of 82 parts, about 30% of the width, each
    // figure column 15 and the unit column 12.
    const int stretch[5] = {25, 15, 15, 15, 12};
    for (int c = 0; c < 5; ++c)
        grid->setColumnStretch(c, stretch[c]);
    // The header's background is one widget spanning the five columns of grid row 0. It is created
    // before the title labels, so as the older sibling it lies beneath them.
    auto *header = tintedBox(this, dark ? QColor(255, 255, 255, 13) : QColor(0, 0, 0, 5), {}, 0, QStringLiteral("stats_header"));
    grid->addWidget(header, 0, 0, 1, 5);
    const QStringList titles {QString(), QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("Avg"), QString()};
    for (int c = 0; c < 5; ++c) {
        auto *cell = label(titles[c], this, 13, QFont::DemiBold);
        cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cell->setContentsMargins(12, 12, 12, 12);
        // The dimming goes through the palette and not through tint, so the label gets no sheet of
        // its own and keeps following the shared rules.
        QPalette pal = cell->palette();
        pal.setColor(QPalette::WindowText, colorWithAlpha(pal.color(QPalette::WindowText), 0.7));
        cell->setPalette(pal);
        grid->addWidget(cell, 0, c);
    }
    const QColor rule = dark ? QColor(255, 255, 255, 13) : QColor(0, 0, 0, 8);
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const auto &row = m_rows[r];
        // Each statistic takes two grid rows, one for its cells and one for the rule beneath:
        // statistic 0 fills grid rows 1 and 2, statistic 1 fills 3 and 4. Grid row 0 belongs to
        // the header.
        const int gridRow = int(r) * 2 + 1;
        const QStringList cells {row.metric, row.min, row.max, row.avg, row.unit};
        for (int c = 0; c < 5; ++c) {
            auto *cell = label(cells[c], this, 13, c == 0 ? QFont::Medium : QFont::Normal);
            // The name carries row and column, both counted from 0, so the average of the second
            // metric is stat_1_3.
            cell->setObjectName(QStringLiteral("stat_%1_%2").arg(r).arg(c));
            cell->setAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            cell->setContentsMargins(12, 12, 12, 12);
            if (c == 4) {
                QPalette pal = cell->palette();
                pal.setColor(
                    QPalette::WindowText, colorWithAlpha(pal.color(QPalette::WindowText), 0.6));
                cell->setPalette(pal);
            }
            grid->addWidget(cell, gridRow, c);
        }
        auto *line = new QFrame(this);
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(rule)));
        grid->addWidget(line, gridRow + 1, 0, 1, 5);
    }
}

// ---- laps ----------------------------------------------------------------------------------

SessionLapsTable::SessionLapsTable(
    std::shared_ptr<const TrainingSession> session, bool imperial, bool narrow, QWidget *parent)
    : QWidget(parent), m_session(std::move(session)), m_imperial(imperial), m_narrow(narrow)
{
    setObjectName(QStringLiteral("SessionLapsTable"));
    // Read through m_session, because the parameter has been moved from and is empty by now. The
    // laps come as pointers, so the table keeps its share of the session for as long as it uses
    // them.
    m_laps = m_session->getLaps();
    // The default columns depend on the laps, so the laps have to be loaded first.
    m_visible = defaultLapColumns(narrow, m_laps);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("laps_table"));
    m_table->verticalHeader()->hide();
    // Many columns on a narrow page scroll rather than cut their headers.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setMaximumHeight(400);
    m_column->addWidget(m_table);
    // refresh needs the layout, the table, the laps and the visible columns in place. It inserts
    // the chooser above the table itself, which is why only the table is added here.
    refresh();
}

void SessionLapsTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The chips wrap into more or fewer lines as the width changes, so the chooser's height has to
    // be worked out again.
    fitChooser();
}

// Gives the chooser the height its chips need at the current width, and does nothing while there
// is no chooser or no width. The minimum is written only when it differs, because setting it makes
// the layout run again, which can end in another resizeEvent.
void SessionLapsTable::fitChooser()
{
    if (!m_chooser || width() <= 0)
        return;
    const int height = m_chooser->hasHeightForWidth() ? m_chooser->heightForWidth(width())
                                                      : m_chooser->sizeHint().height();
    if (height > 0 && m_chooser->minimumHeight() != height)
        m_chooser->setMinimumHeight(height);
}

// Offers the columns that are not fixed, not shown yet and available for these laps. A column
// removed through its chip meets these conditions again as long as the laps have data for it, and
// so returns to the list.
QStringList SessionLapsTable::addableColumns() const
{
    QStringList ids;
    for (const auto &column : lapColumns(m_imperial)) {
        if (!column.fixed && !m_visible.contains(column.id) && lapColumnAvailable(column.id, m_laps))
            ids << column.id;
    }
    return ids;
}

// A request for a column already shown is dropped, so adding the same id twice leaves a single
// entry in m_visible and costs no rebuild.
void SessionLapsTable::addColumn(const QString &id)
{
    if (m_visible.contains(id))
        return;
    m_visible << id;
    refresh();
}

// Does not look at the fixed flag itself. Fixed columns are kept only because refresh builds no
// chip for them.
void SessionLapsTable::removeColumn(const QString &id)
{
    m_visible.removeAll(id);
    refresh();
}

// Rebuilds the chooser and the table from m_visible, m_laps and the two display flags. Little is
// updated in place, so a change of columns only has to alter m_visible and call this. The old
// chooser is deleted here together with its combo and chips, so this must not run from inside a
// signal or callback of one of them.
void SessionLapsTable::refresh()
{
    const auto columns = lapColumns(m_imperial);
    // An unknown id gives an empty LapColumn, which the chip loop below recognises by its empty id
    // and skips.
    auto headerOf = [&columns](const QString &id) {
        for (const auto &c : columns) {
            if (c.id == id)
                return c;
        }
        return LapColumn {};
    };
    delete m_chooser;
    m_chooser = new QWidget(this);
    auto *row = new QHBoxLayout(m_chooser);
    row->setContentsMargins(0, m_narrow ? 0 : 8, 0, m_narrow ? 0 : 8);
    row->setSpacing(16);
    const QStringList addable = addableColumns();
    if (!addable.isEmpty()) {
        auto *combo = new QComboBox(m_chooser);
        combo->setObjectName(QStringLiteral("laps_add_column"));
        combo->addItem(QStringLiteral("Add column"));
        for (const auto &id : addable)
            combo->addItem(headerOf(id).header, id);
        if (!m_narrow)
            combo->setFixedWidth(140);
        // Item 0 is the prompt and carries no id. The call is queued because addColumn leads to
        // refresh, which deletes this combo, and that has to wait until the signal has returned.
        // The id is read now and travels by value, so nothing depends on the combo later.
        connect(combo, &QComboBox::activated, this, [this, combo](int index) {
            if (index <= 0)
                return;
            const QString id = combo->itemData(index).toString();
            QMetaObject::invokeMethod(this, [this, id] { addColumn(id); }, Qt::QueuedConnection);
        });
        row->addWidget(combo, m_narrow ? 1 : 0);
    }
    auto *chips = new QWidget(m_chooser);
    auto *wrap = new WrapLayout(chips, 8);
    for (const auto &id : m_visible) {
        const LapColumn c = headerOf(id);
        // Fixed columns get no chip, so the user has no way to remove them.
        if (c.fixed || c.id.isEmpty())
            continue;
        // Queued for the same reason as the combo's choice: removeColumn ends in the deletion of
        // the chip whose callback is running.
        auto *chip = new ColumnChip(c.header, [this, id] {
            QMetaObject::invokeMethod(this, [this, id] { removeColumn(id); }, Qt::QueuedConnection);
        }, false, chips);
        chip->setObjectName(QStringLiteral("laps_chip_") + id);
        wrap->addWidget(chip);
    }
    row->addWidget(chips, 1);
    // Index 0 puts the new chooser back above the table. Its height is fitted only now, when the
    // chips it depends on exist.
    m_column->insertWidget(0, m_chooser);
    fitChooser();

    m_table->setUpdatesEnabled(false);
    // The previous run may have left section 0 in Fixed mode for the index column. Setting every
    // section back to Interactive keeps a different column in that place draggable.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // clear drops the items and header texts but keeps the table's dimensions, so both counts are
    // set afresh from the current columns and laps.
    m_table->clear();
    m_table->setColumnCount(int(m_visible.size()));
    m_table->setRowCount(int(m_laps.size()));
    // The unit goes to a second header line, so the columns are as wide as their figures.
    QStringList headers;
    // Only the part from the opening bracket moves down: a header of the form "X (unit)" becomes
    // "X" above "(unit)", and one without a bracket stays on a single line.
    for (const auto &id : m_visible)
        headers
            << QString(headerOf(id).header).replace(QStringLiteral(" ("), QStringLiteral("\n("));
    m_table->setHorizontalHeaderLabels(headers);
    for (size_t r = 0; r < m_laps.size(); ++r) {
        // Equal laps show the number of the first of them.
        int index = int(r);
        // Laps are compared by value, not by pointer: laps A, B, A get the indexes 0, 1, 0. The
        // search goes through the earlier laps one by one, so its cost grows with the square of
        // the lap count.
        for (size_t k = 0; k < r; ++k) {
            if (*m_laps[k] == *m_laps[r]) {
                index = int(k);
                break;
            }
        }
        for (int c = 0; c < m_visible.size(); ++c) {
            auto *item = new QTableWidgetItem(lapCell(m_visible[c], *m_laps[r], index, m_imperial));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it when the next refresh calls
            // clear.
            m_table->setItem(int(r), c, item);
        }
    }
    // Sized once after filling: a resize mode that follows the contents measures on every item.
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setUpdatesEnabled(true);
    // Done after the content sizing, which would otherwise overwrite the 40 px. Fixed mode keeps
    // the user from dragging the index column.
    if (!m_visible.isEmpty() && m_visible.front() == QLatin1String("index")) {
        m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
        m_table->setColumnWidth(0, 40);
    }
    // Adds up the header, 4 px extra, the horizontal scroll bar and at least 24 px per lap; the
    // bar counts even while it is hidden. With a 40 px header, a 14 px bar and 30 px rows, 10 laps
    // need 40 + 4 + 14 + 300 = 358 and fit whole, while 12 laps need 418, are held at 400 and
    // scroll.
    const int rowsHeight = m_table->horizontalHeader()->sizeHint().height() + 4
                           + m_table->horizontalScrollBar()->sizeHint().height()
                           + int(m_laps.size()) * std::max(24, m_table->verticalHeader()->defaultSectionSize());
    m_table->setFixedHeight(std::min(400, rowsHeight));
}

// ---- biomechanics --------------------------------------------------------------------------

BiomechanicsMetricTile::BiomechanicsMetricTile(const BiomechanicsTile &tile, QWidget *parent)
    : QWidget(parent), m_color(QColor::fromRgba(biomechanicsTileColor(tile.isOptimal, tile.isWarning))),
      m_warning(tile.isWarning)
{
    setObjectName(QStringLiteral("biomechanics_tile"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *name = label(tile.label, this, 11);
    tint(name, colorWithAlpha(m_color, 0.8));
    auto *value = label(tile.value, this, 14, QFont::Bold);
    value->setObjectName(QStringLiteral("biomechanics_value"));
    tint(value, m_color);
    column->addWidget(name);
    column->addWidget(value);
    row->addLayout(column);
    if (m_warning) {
        auto *warning = label(QStringLiteral("!"), this, 14, QFont::Bold);
        warning->setObjectName(QStringLiteral("biomechanics_warning"));
        tint(warning, m_color);
        row->addWidget(warning);
    }
    // Keeps the tile at its size hint, so it is only as wide as its texts and margins need.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BiomechanicsMetricTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Insetting by half a pixel puts the 1 px outline on pixel centres and wholly inside the
    // widget; on the bare rectangle its outer half would be clipped.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(path, colorWithAlpha(m_color, 0.1));
    p.setPen(QPen(colorWithAlpha(m_color, 0.3), 1));
    p.drawPath(path);
}

// Returns nullptr when there is nothing to show, so the caller has to check before adding the
// result to a layout. Otherwise the section belongs to parent. The running and cycling blocks are
// tested separately, so both can appear, running first.
QWidget *biomechanicsSection(const BiomechanicsBlocks &blocks, QWidget *parent)
{
    if (blocks.empty())
        return nullptr;
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("section_biomechanics"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(sectionTitle(QStringLiteral("BIOMECHANICS"), section));
    const QColor fill = colorWithAlpha(section->palette().color(QPalette::Base), 0.3);
    // Builds one titled box of tiles and appends it to the section's column. Everything is
    // captured by reference, which holds because the lambda is only called before this function
    // returns.
    auto block = [&](const QString &heading, const std::vector<BiomechanicsTile> &tiles, const QString &name) {
        auto *box = tintedBox(section, fill, {}, 12, name);
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(16, 16, 16, 16);
        inner->setSpacing(12);
        auto *title = label(heading, box, 12);
        tint(title, colorWithAlpha(box->palette().color(QPalette::WindowText), 0.6));
        inner->addWidget(title);
        auto *tilesHost = new QWidget(box);
        auto *wrap = new WrapLayout(tilesHost, 12);
        for (const auto &tile : tiles)
            wrap->addWidget(new BiomechanicsMetricTile(tile, tilesHost));
        inner->addWidget(tilesHost);
        column->addWidget(box);
    };
    if (blocks.running)
        block(QStringLiteral("Running Dynamics"), *blocks.running, QStringLiteral("biomechanics_running"));
    if (blocks.cycling)
        block(QStringLiteral("Cycling Dynamics"), *blocks.cycling, QStringLiteral("biomechanics_cycling"));
    return section;
}

// ---- training load -------------------------------------------------------------------------

SessionEffortSection::SessionEffortSection(const TrainingSession &session, ServiceRegistry &registry, QWidget *parent)
    : QWidget(parent), m_kind(effortKind(session))
{
    setObjectName(QStringLiteral("section_training_load"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(loadingIcon(this));
    auto samples = registry.tryFind<DuckDBService>();
    // The effort and the start time are taken from the session here and captured by value. The
    // session is only a reference and need not outlive this constructor, while the worker may
    // still be running.
    const double effort = TrainingLoadService::getTotalEffortForSession(session);
    const DateTime start = session.startTime;
    runInBackground(this,
        [samples, effort, start]() -> EffortSnapshots {
            // Empty snapshots are an ordinary result. Without a ready sample store the section
            // still shows the effort card and the advice, just no impact tiles. Writing the test
            // as !(effort > 0) makes NaN count as no effort too, and then the read is skipped.
            if (!samples || !samples->isInitialized() || !(effort > 0))
                return {};
            auto stored = loadTrainingLoadAround(*samples, start);
            // A failed read is logged and then treated like a store that is not there.
            if (stored.isFailure()) {
                getLogger("analytics").warning(
                    QStringLiteral("Failed to load DuckDB training load context, showing effort only: ") + stored.error().message);
                return {};
            }
            return effortSnapshots(stored.value(), start, effort, true);
        },
        [this, effort](EffortSnapshots snapshots) {
            // The order matters: showData reads m_effort and m_snapshots, and a listener of loaded
            // finds m_loading cleared and the content in place.
            m_effort = effort;
            m_snapshots = std::move(snapshots);
            m_loading = false;
            showData();
            Q_EMIT loaded();
        });
}

void SessionEffortSection::showData()
{
    // takeAt hands over the layout item, but the item does not own its widget, so both have to be
    // deleted. Here this removes the spinner. For a spacer widget() is null, and deleting null
    // does nothing.
    while (auto *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // An effort of zero, below zero or NaN leaves the section empty and without height.
    if (!(m_effort > 0)) {
        setFixedHeight(0);
        return;
    }
    m_layout->setSpacing(16);
    m_layout->addWidget(sectionTitle(QStringLiteral("TRAINING LOAD"), this));
    const EffortKind kind = m_kind;
    const QColor kindColor = QColor::fromRgba(kind.color);
    auto *card = tintedBox(this, colorWithAlpha(kindColor, 0.1), colorWithAlpha(kindColor, 0.2), 12,
        QStringLiteral("effort_card"));
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(16, 16, 16, 16);
    cardRow->setSpacing(16);
    auto *cardColumn = new QVBoxLayout;
    cardColumn->setSpacing(4);
    auto *caption = label(QStringLiteral("Session Effort Score"), card, 12);
    tint(caption, kindColor);
    // Prints the effort unclamped, so 450 reads 450.0 here although the ring beside it stops at
    // 300.
    auto *value = label(QString::number(m_effort, 'f', 1), card, 26, QFont::Bold);
    value->setObjectName(QStringLiteral("effort_value"));
    auto *kindLabel = label(kind.label, card, 12);
    kindLabel->setObjectName(QStringLiteral("effort_kind"));
    cardColumn->addWidget(caption);
    cardColumn->addWidget(value);
    cardColumn->addWidget(kindLabel);
    cardRow->addLayout(cardColumn, 1);
    // The effort against 300 on the more-than scale, clamped: a larger effort fills the ring.
    auto *gauge = new CircularProgressWidget(std::min(m_effort, 300.0), 300, LimitType::moreThan, false, 80, 10, card);
    gauge->setObjectName(QStringLiteral("effort_gauge"));
    cardRow->addWidget(gauge, 0, Qt::AlignVCenter);
    m_layout->addWidget(card);
    // The tiles compare the state before and after the session, so both snapshots are needed. If
    // either is missing the whole block is left out, divider and heading included.
    if (m_snapshots.before && m_snapshots.after) {
        m_layout->addWidget(divider(this, 1));
        m_layout->addWidget(label(QStringLiteral("Impact on Fitness/Fatigue/Form"), this, 12));
        auto *tiles = new QWidget(this);
        auto *row = new QHBoxLayout(tiles);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        const QColor surface = colorWithAlpha(palette().color(QPalette::Base), 0.5);
        // Builds one tile: name, old value struck out, arrow, new value and change. The two values
        // are rounded for display, while impactChangeText gets the unrounded ones: 41.6 and 42.4
        // both print as 42, yet the change text is still given 41.6 and 42.4.
        auto tile = [&](const QString &name, double before, double after, QColor color, const QString &object) {
            auto *box = tintedBox(tiles, surface, {}, 8, object);
            auto *col = new QVBoxLayout(box);
            col->setContentsMargins(12, 12, 12, 12);
            col->setSpacing(4);
            col->addWidget(label(name, box, 11));
            auto *values = new QWidget(box);
            values->setObjectName(QStringLiteral("impact_values"));
            auto *valuesRow = new QHBoxLayout(values);
            valuesRow->setContentsMargins(0, 0, 0, 0);
            valuesRow->setSpacing(4);
            auto *was = new StruckValueLabel(QString::number(before, 'f', 0), values);
            // This label is not made through the label helper, so its font and style properties
            // are set by hand. The widget's size hint and its own painting both depend on that
            // font.
            QFont wasFont = was->font();
            wasFont.setPixelSize(15);
            was->setFont(wasFont);
            styleLabel(was, 15, QFont::Normal);
            was->setObjectName(QStringLiteral("impact_before"));
            auto *arrow = label(QStringLiteral("→"), values, 12);
            tint(arrow, colorWithAlpha(palette().color(QPalette::WindowText), 0.5));
            auto *now = label(QString::number(after, 'f', 0), values, 15, QFont::Bold);
            now->setObjectName(QStringLiteral("impact_after"));
            valuesRow->addWidget(was);
            valuesRow->addWidget(arrow);
            valuesRow->addWidget(now);
            // The stretch takes up the spare width, so old value, arrow and new value stay
            // together at the left.
            valuesRow->addStretch(1);
            col->addWidget(values);
            auto *change = label((after - before > 0 ? QStringLiteral("↗ ") : QStringLiteral("↘ ")) + impactChangeText(before, after), box, 11);
            change->setObjectName(QStringLiteral("impact_change"));
            tint(change, color);
            col->addWidget(change);
            row->addWidget(box, 1);
        };
        tile(QStringLiteral("ATL (Fatigue)"), m_snapshots.before->atl, m_snapshots.after->atl, QColor(0xFF9800), QStringLiteral("impact_atl"));
        tile(QStringLiteral("CTL (Fitness)"), m_snapshots.before->ctl, m_snapshots.after->ctl, QColor(0x4CAF50), QStringLiteral("impact_ctl"));
        // Fatigue and fitness have fixed colours; form takes the colour of the category that its
        // new value falls into.
        tile(QStringLiteral("TSB (Form)"), m_snapshots.before->tsb, m_snapshots.after->tsb,
            QColor::fromRgba(formCategoryColor(formCategoryForTsb(m_snapshots.after->tsb))), QStringLiteral("impact_tsb"));
        m_layout->addWidget(tiles);
    }
    // The advice is shown with or without load history. When there is no snapshot after the
    // session, it is asked for with the effort alone.
    const auto advice = recoveryRecommendation(m_effort, m_snapshots.after ? std::optional(m_snapshots.after->tsb) : std::nullopt);
    const QColor adviceColor = QColor::fromRgba(advice.color);
    auto *box
        = tintedBox(this, colorWithAlpha(adviceColor, 0.1), {}, 8, QStringLiteral("recovery_box"));
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 12, 12, 12);
    auto *text = label(advice.text, box, 12);
    text->setObjectName(QStringLiteral("recovery_text"));
    text->setWordWrap(true);
    tint(text, adviceColor);
    boxRow->addWidget(text, 1);
    m_layout->addWidget(box);
}

// ---- efficiency ----------------------------------------------------------------------------

std::vector<EfficiencyTrendPoint> efficiencyTrendPoints(const MetricQueryReaders &readers, const TrainingSession &session)
{
    // Running types use the pace factor. Every other type, not only cycling, uses the power
    // factor.
    const QString metric = EfficiencyCalculator::isRunningType(session.type) ? QStringLiteral("training.hr_pace_factor")
                                                                            : QStringLiteral("training.hr_power_factor");
    MetricQueryOptions options;
    // The filters limit the trend to sessions of the same type and the same integration. The daily
    // rollup then averages what is left: two sessions of one day with 1.2 and 1.4 become a single
    // point of 1.3.
    options.filters = {VelmoraFilter(QStringLiteral("training.type"), QuerableItemFilterComparison::equal, {Value(session.type)}),
        VelmoraFilter(QStringLiteral("integration"), QuerableItemFilterComparison::equal, {Value(session.integration)})};
    options.rollupTimeframe = RollupTimeframe::day;
    options.rollupType = RollupType::avg;
    // Earlier days only: a day's average would hold this session too. The session reader reads
    // a day past the end it is given, so the end is put a day before the session's day.
    const DateTime sessionDay = DateTime::fromLocalDate(session.startTime.toLocal().toQDateTime().date());
    auto rows = velmoraMetricQuery(readers, {metric, QStringLiteral("training.start_time")},
        session.startTime.add(Duration::seconds(-7776000)), sessionDay.add(Duration::days(-1)).add(Duration::milliseconds(-1)),
        options);
    std::vector<EfficiencyTrendPoint> points;
    // A failed query gives an empty trend, and the section is then shown without its trend card.
    if (rows.isFailure())
        return points;
    for (const ValueMap &row : rows.value()) {
        auto time = getSuitableDateTimeFromDataPoint(row);
        const Value &value = row[metric];
        // Rows without a usable time or number are skipped. The last test drops points from the
        // session's own day onwards even if the reader returns some, so the session is not
        // measured against itself.
        if (time.isFailure() || !time.value() || !value.isNumber() || !(*time.value() < sessionDay))
            continue;
        points.push_back({*time.value(), value.toDouble()});
    }
    return points;
}

// Merges the samples of the laps, derives factors and decoupling from them, and then prefers the
// values the session already holds. It reads its arguments only and touches no widget, which lets
// the section run it on the worker.
EfficiencyViewData computeEfficiencyViewData(const TrainingSession &session, const AthleteSettings &settings,
    const std::optional<SplitAnalysis> &split, std::vector<EfficiencyTrendPoint> trend)
{
    EfficiencyViewData data;
    data.isRunning = EfficiencyCalculator::isRunningType(session.type);
    data.isCycling = EfficiencyCalculator::isCyclingType(session.type);
    SampleSeries hr, pace, speed, power;
    for (const Lap *lap : session.getLaps()) {
        // The first lap's value wins on a shared time.
        addPresentKeepingFirst(hr, lap->hrSamples);
        addPresentKeepingFirst(pace, lap->paceSamples);
        addPresentKeepingFirst(speed, lap->speedSamples);
        addPresentKeepingFirst(power, lap->powerSamples);
    }
    if (pace.empty())
        pace = EfficiencyCalculator::buildPaceSamplesFromSpeed(speed);
    // Output per beat: speed in metres per minute, or power; higher is better for both.
    const SampleSeries runOutput = !speed.empty() ? EfficiencyCalculator::speedFromKmh(speed) : EfficiencyCalculator::speedFromPace(pace);
    // Both factors are worked out whenever the samples allow it, whatever the sport; decoupling
    // and the split below do look at the sport. The same function serves speed and power, since
    // either is an output set against heart rate.
    std::optional<double> paceFactor, powerFactor;
    if (!hr.empty() && !runOutput.empty())
        paceFactor = EfficiencyCalculator::calculateHrPaceFactor(hr, runOutput);
    if (!hr.empty() && !power.empty())
        powerFactor = EfficiencyCalculator::calculateHrPaceFactor(hr, power);
    // Decoupling uses the sport's own output, speed for running and power for cycling. A ride with
    // speed but no power gets no computed decoupling.
    if (data.isRunning && !runOutput.empty() && !hr.empty())
        data.decoupling = EfficiencyCalculator::calculateDecoupling(hr, runOutput);
    else if (data.isCycling && !power.empty() && !hr.empty())
        data.decoupling = EfficiencyCalculator::calculateDecoupling(hr, power);
    // The limits of 1 keep a zero or negative FTP or maximum heart rate out of the relative
    // calculation.
    if (data.isCycling && !power.empty() && !hr.empty() && settings.ftp >= 1 && settings.maxHeartRate >= 1)
        data.relativeDecoupling = EfficiencyCalculator::calculateRelativeDecoupling(hr, settings.maxHeartRate, power, double(settings.ftp));
    // A value held by the session wins over the computed one. Running economy falls back to the
    // computed pace factor, so a run that has neither value stored shows the same figure under
    // both names.
    data.hrPaceFactor = session.hrPaceFactor ? session.hrPaceFactor : paceFactor;
    data.hrPowerFactor = session.hrPowerFactor ? session.hrPowerFactor : powerFactor;
    data.runningEconomy = session.runningEconomy ? session.runningEconomy : paceFactor;
    // The percentage can come from the session, while data.decoupling comes only from the samples.
    // A session with just the stored percentage therefore shows it among the figures but gets no
    // decoupling card, which needs both halves.
    data.decouplingPercent = session.decoupling ? session.decoupling
                                                : (data.decoupling ? std::optional(data.decoupling->driftPercent) : std::nullopt);
    // The split was looked up for whatever session was given; it is passed on only for running or
    // cycling with speed samples.
    if ((data.isRunning || data.isCycling) && !speed.empty())
        data.splitAnalysis = split;
    // Both factors are output per beat, so higher is better for running too.
    const auto analysis = EfficiencyTrendAnalyzer::analyzeTrend(trend, true);
    // Moved only now, because analyzeTrend had to read the points first.
    data.trendPoints = std::move(trend);
    data.recommendations = EfficiencyRecommendationGenerator::generate(data.decouplingPercent, analysis);
    return data;
}

TrainingSessionEfficiencySection::TrainingSessionEfficiencySection(std::shared_ptr<const TrainingSession> shared,
    const AthleteSettings &settings, ServiceRegistry &registry, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_sport(shared->type), m_registry(registry)
{
    setObjectName(QStringLiteral("section_efficiency"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(loadingIcon(this));
    // The zone card reads its own stores; it starts now, beside the section's own load.
    if (EfficiencyCalculator::isRunningType(m_sport) || EfficiencyCalculator::isCyclingType(m_sport)) {
        // The card is a child of the section but not yet in its layout, so the clearing loop in
        // showData leaves it alone. It stays hidden until showData places it, and for good if the
        // section turns out to have no figures.
        m_zone = new OptimalZoneRecommendation(m_sport, m_registry, this);
        m_zone->hide();
    }
    auto samples = registry.tryFind<DuckDBService>();
    // The worker gets its own share of the session and copies of the settings and readers, so it
    // does not reach back into the section while it runs.
    auto copy = shared;
    const MetricQueryReaders readers = metricQueryReadersFromRegistry(registry);
    runInBackground(this,
        [samples, copy, settings, readers]() {
            std::optional<SplitAnalysis> split;
            // Without a ready sample store the split stays empty; the figures derived from the
            // laps do not need it.
            if (samples && samples->isInitialized()) {
                SplitAnalysisRepository repository(*samples);
                split = repository.getSplitForSession(copy->id);
            }
            return computeEfficiencyViewData(*copy, settings, split, efficiencyTrendPoints(readers, *copy));
        },
        [this](EfficiencyViewData data) {
            m_data = std::move(data);
            m_loading = false;
            showData();
            Q_EMIT loaded();
        });
}

void TrainingSessionEfficiencySection::showData()
{
    while (auto *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto &d = *m_data;
    // These five figures decide whether the section appears at all. A trend or a recommendation
    // alone does not keep it open.
    if (!d.hrPaceFactor && !d.hrPowerFactor && !d.decouplingPercent && !d.runningEconomy && !d.splitAnalysis) {
        setFixedHeight(0);
        return;
    }
    m_layout->setSpacing(12);
    m_layout->addWidget(sectionTitle(QStringLiteral("EFFICIENCY & PACING"), this));
    auto *items = new QWidget(this);
    auto *wrap = new WrapLayout(items, 24);
    // Adds one figure to the wrapping row and records it in m_metricTexts as plain text with the
    // same rounding, for example "HR-Power Factor: 1.85 W/bpm".
    auto add = [&](const QString &name, const QString &unit, double value, int decimals) {
        const QString text = QString::number(value, 'f', decimals);
        m_metricTexts << name + QStringLiteral(": ") + text + QLatin1Char(' ') + unit;
        wrap->addWidget(new CompactLabeledData(name, text, unit, items));
    };
    // Converts a pace factor to the athlete's speed unit for display only; m_data keeps the factor
    // as it was computed or stored.
    const auto paceUnit = [&](double v) { return paceFactorDisplay(v, m_settings.speedUnit); };
    if (d.hrPaceFactor) {
        const auto shown = paceUnit(*d.hrPaceFactor);
        add(QStringLiteral("HR-Pace Factor"), shown.unit, shown.value, 2);
    }
    if (d.hrPowerFactor)
        add(QStringLiteral("HR-Power Factor"), QStringLiteral("W/bpm"), *d.hrPowerFactor, 2);
    if (d.isRunning && d.runningEconomy) {
        const auto shown = paceUnit(*d.runningEconomy);
        add(QStringLiteral("Running Economy"), shown.unit, shown.value, 2);
    }
    if (d.decouplingPercent)
        add(QStringLiteral("Decoupling"), QStringLiteral("%"), *d.decouplingPercent, 1);
    m_layout->addWidget(items);
    const QColor frame = colorWithAlpha(palette().color(QPalette::Base), 0.3);
    const QColor outline = colorWithAlpha(palette().color(QPalette::Mid), 0.3);
    if (d.splitAnalysis || d.decoupling) {
        auto *analysis = new QWidget(this);
        // Wider than 720 px the cards stand side by side, otherwise one above the other. The
        // direction is picked from the width the section has at the moment the data arrives.
        auto *row = new QBoxLayout(width() > 720 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, analysis);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        if (d.splitAnalysis) {
            const auto &s = *d.splitAnalysis;
            // A split that is neither negative nor positive falls through to "EVEN" and the third
            // colour.
            const bool negative = s.splitType == SplitType::negative, positive = s.splitType == SplitType::positive;
            const QColor color = QColor::fromRgba(negative ? 0xFF22C55E : positive ? 0xFFEF4444 : 0xFF6B7280);
            auto *card = tintedBox(analysis, frame, outline, 8, QStringLiteral("split_card"));
            auto *col = new QVBoxLayout(card);
            col->setContentsMargins(12, 12, 12, 12);
            auto *head = label(QStringLiteral("%1 SPLIT  %2").arg(negative ? QStringLiteral("NEGATIVE") : positive ? QStringLiteral("POSITIVE") : QStringLiteral("EVEN"),
                                   s.formattedDifference()), card, 14, QFont::DemiBold);
            tint(head, color);
            col->addWidget(head);
            auto *halves = label(splitHalvesText(double(s.firstHalfDuration.inSeconds()), double(s.secondHalfDuration.inSeconds())), card, 12);
            halves->setObjectName(QStringLiteral("split_halves"));
            halves->setWordWrap(true);
            col->addWidget(halves);
            row->addWidget(card, 1);
        }
        if (d.decoupling) {
            auto *card = tintedBox(analysis, frame, outline, 8, QStringLiteral("decoupling_card"));
            auto *col = new QVBoxLayout(card);
            col->setContentsMargins(12, 12, 12, 12);
            col->addWidget(label(QStringLiteral("DECOUPLING"), card, 12, QFont::DemiBold));
            col->addWidget(label(QStringLiteral("%1% drift").arg(d.decoupling->driftPercent, 0, 'f', 1), card, 12));
            // Names the output that was set against heart rate. Decoupling is computed for running
            // and cycling only, so anything that is not running means power here.
            const QString series = d.isRunning ? QStringLiteral("Pace/HR") : QStringLiteral("Power/HR");
            col->addWidget(label(QStringLiteral("%1 early %2 · late %3")
                                     .arg(series)
                                     .arg(d.decoupling->firstHalfRatio, 0, 'f', 2)
                                     .arg(d.decoupling->secondHalfRatio, 0, 'f', 2),
                card, 12));
            row->addWidget(card, 1);
        }
        m_layout->addWidget(analysis);
    }
    if (!d.trendPoints.empty()) {
        auto *card = tintedBox(this, frame, outline, 8, QStringLiteral("trend_card"));
        auto *col = new QVBoxLayout(card);
        col->setContentsMargins(12, 12, 12, 12);
        col->addWidget(label(QStringLiteral("EFFICIENCY TREND"), card, 12, QFont::DemiBold));
        col->addWidget(new EfficiencyTrendChart(d.trendPoints, d.isRunning ? QStringLiteral("HR-Pace Factor") : QStringLiteral("HR-Power Factor"), card));
        m_layout->addWidget(card);
    }
    if (d.relativeDecoupling)
        m_layout->addWidget(new RelativeDecouplingWidget(*d.relativeDecoupling, this));
    if (m_zone) {
        // The card was hidden explicitly, so adding it to the layout does not bring it up and show
        // is needed. If its own load finds nothing, it collapses to zero height by itself.
        m_layout->addWidget(m_zone);
        m_zone->show();
    }
    for (const auto &rec : d.recommendations) {
        // Breakthroughs and decline warnings have their own colours; any other type shares the
        // third.
        const QColor color = QColor::fromRgba(rec.type == EfficiencyRecommendationType::breakthrough ? 0xFF22C55E
                                              : rec.type == EfficiencyRecommendationType::declineWarning ? 0xFFEF4444
                                                                                                         : 0xFFF59E0B);
        auto *card = tintedBox(this, colorWithAlpha(color, 0.08), colorWithAlpha(color, 0.3), 8,
            QStringLiteral("recommendation_card"));
        auto *col = new QVBoxLayout(card);
        col->setContentsMargins(12, 12, 12, 12);
        auto *title = label(rec.title, card, 13, QFont::DemiBold);
        tint(title, color);
        col->addWidget(title);
        auto *message = label(rec.message, card, 12);
        message->setWordWrap(true);
        col->addWidget(message);
        m_layout->addWidget(card);
    }
    m_layout->addSpacing(32);
}

// The limits belong to the higher level: 0.67 is High, 0.5 is Medium, 0.33 is Low. The words are
// more than display text, since OptimalZoneRecommendation compares them to pick a colour, so a
// changed word has to be changed there too.
QString confidenceLevel(double confidence)
{
    if (confidence >= 0.67)
        return QStringLiteral("High");
    return confidence >= 0.34 ? QStringLiteral("Medium") : QStringLiteral("Low");
}

OptimalZoneRecommendation::OptimalZoneRecommendation(QString sport, ServiceRegistry &registry, QWidget *parent)
    : QWidget(parent), m_sport(std::move(sport))
{
    // The card runs its own load, apart from that of the efficiency section around it, so either
    // may finish first. If this one does, the card is filled while still hidden.
    setObjectName(QStringLiteral("optimal_zone"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    auto *waiting = loadingIcon(this);
    waiting->setFixedHeight(48);
    m_layout->addWidget(waiting);
    auto database = registry.tryFind<VelmoraDatabase>();
    runInBackground(this, [database, sport = m_sport]() -> std::optional<ZoneRecommendationData> {
        if (!database)
            return std::nullopt;
        EfficiencyZoneAnalyzer analyzer(*database);
        ZoneRecommendationData data;
        auto zone = analyzer.getOptimalZone(sport);
        auto comparison = analyzer.compareRecentVsAllTime(sport, Clock::system());
        // A failed query drops the whole card, so partial results are not shown. An empty zone is
        // not a failure: it passes here and is sorted out when the result is received.
        if (zone.isFailure() || comparison.isFailure())
            return std::nullopt;
        data.zone = zone.value();
        data.comparison = comparison.value();
        // The distribution is asked for with the lower bound of the optimal zone, or with no bound
        // when no zone was found.
        auto distribution = analyzer.getZoneDistribution(
            data.zone ? std::optional(data.zone->zoneMinBpm) : std::nullopt, sport);
        if (distribution.isFailure())
            return std::nullopt;
        data.distribution = distribution.value();
        return data;
    }, [this](std::optional<ZoneRecommendationData> data) {
        m_loading = false;
        while (auto *item = m_layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // showData reads the zone without a check, so it may only be called with one present.
        // loaded is emitted on both paths, so a listener also hears of a card that collapsed.
        if (data && data->zone && !data->distribution.empty())
            showData(*data);
        else
            setFixedHeight(0);
        Q_EMIT loaded();
    });
}

void OptimalZoneRecommendation::showData(const ZoneRecommendationData &data)
{
    // Set to true only on this path, so it tells a card with content from one that loaded and
    // collapsed.
    m_shows = true;
    const QColor green = QColor::fromRgba(0xFF22C55E);
    auto *card = tintedBox(this, colorWithAlpha(palette().color(QPalette::Base), 0.3),
        colorWithAlpha(palette().color(QPalette::Mid), 0.3), 8,
        QStringLiteral("optimal_zone_card"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(label(QStringLiteral("OPTIMAL ZONE"), card, 12, QFont::DemiBold));
    auto *zoneLabel = label(data.zone->zoneLabel(), card, 16, QFont::DemiBold);
    zoneLabel->setObjectName(QStringLiteral("optimal_zone_label"));
    tint(zoneLabel, green);
    left->addWidget(zoneLabel);
    row->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(label(QStringLiteral("Based on %1 sessions").arg(data.zone->dataPointCount), card, 12), 0, Qt::AlignRight);
    const QString level = confidenceLevel(data.zone->confidence);
    auto *confidence = label(level + QStringLiteral(" confidence"), card, 12);
    tint(confidence, QColor::fromRgba(level == QLatin1String("High") ? 0xFF22C55E : level == QLatin1String("Medium") ? 0xFFF59E0B : 0xFF6B7280));
    right->addWidget(confidence, 0, Qt::AlignRight);
    row->addLayout(right);
    column->addLayout(row);
    column->addWidget(new ZoneDistributionChart(data.distribution,
        m_sport.toLower().contains(QLatin1String("run")) ? QStringLiteral("HR-Pace Factor") : QStringLiteral("HR-Power Factor"), 160,
        card));
    const auto &c = data.comparison;
    // The line needs both zones, and their lower bounds must differ: all-time from 140 bpm and
    // recent from 150 bpm gives a line, equal bounds give none.
    if (c.allTime && c.recent && c.allTime->zoneMinBpm != c.recent->zoneMinBpm)
        column->addWidget(label(QStringLiteral("Recent shift: ") + c.allTime->zoneLabel() + QStringLiteral(" → ") + c.recent->zoneLabel(), card, 12));
    m_layout->addWidget(card);
}

// ---- power curve ---------------------------------------------------------------------------

SessionPowerCurveSection::SessionPowerCurveSection(
    QString sessionId, QString sportType, double weightKg, ServiceRegistry &registry, QWidget *parent)
    : QWidget(parent), m_weightKg(weightKg)
{
    setObjectName(QStringLiteral("section_power_curve"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(loadingIcon(this));
    auto database = registry.tryFind<VelmoraDatabase>();
    runInBackground(this,
        [database, sessionId, sportType]() -> std::optional<std::pair<PowerCurveSummary, PowerCurveComparisonResult>> {
            if (!database)
                return std::nullopt;
            PowerCurveRepository repository(*database);
            // Both queries use the normalised sport, so the session's curve is set against curves
            // filed under the same name.
            const QString sport = normalizePowerCurveSportType(sportType);
            auto session = repository.getSessionCurve(sessionId, sport);
            auto comparison = repository.getComparisonCurves(sport, Clock::system());
            if (session.isFailure() || comparison.isFailure())
                return std::nullopt;
            return std::pair {session.value(), comparison.value()};
        },
        [this](std::optional<std::pair<PowerCurveSummary, PowerCurveComparisonResult>> data) {
            // A failed load stays on the spinner.
            if (!data)
                return;
            // The data is kept after the load, because a change of unit builds the section again
            // from it without another query.
            m_data = std::move(data);
            showData();
            Q_EMIT loaded();
        });
}

// Choosing the unit already shown does nothing. Before the load has finished only the choice is
// stored, and the first showData picks it up from m_perKg.
void SessionPowerCurveSection::setShowPerKg(bool perKg)
{
    if (m_perKg == perKg)
        return;
    m_perKg = perKg;
    if (m_data)
        showData();
}

void SessionPowerCurveSection::showData()
{
    while (auto *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The loop above has deleted the chart, so the pointer is reset before the early return could
    // leave it dangling. The pill texts are cleared because each run appends them again.
    m_chart = nullptr;
    m_pills.clear();
    const auto &[session, comparison] = *m_data;
    // Only the session's own curve decides; comparison curves alone do not open the section.
    if (session.points.empty()) {
        setFixedHeight(0);
        return;
    }
    m_layout->setSpacing(12);
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(sectionTitle(QStringLiteral("POWER CURVE"), header));
    row->addStretch();
    auto *watts = new VelmoraOutlinedButton(QStringLiteral("W"), [this] { setShowPerKg(false); }, header);
    watts->setObjectName(QStringLiteral("power_unit_w"));
    auto *perKg = new VelmoraOutlinedButton(QStringLiteral("W/kg"), [this] { setShowPerKg(true); }, header);
    perKg->setObjectName(QStringLiteral("power_unit_wkg"));
    row->addWidget(watts);
    row->addWidget(perKg);
    m_layout->addWidget(header);
    auto *pills = new QWidget(this);
    auto *wrap = new WrapLayout(pills, 12);
    // Rounds to a whole number and adds the unit, so 249.6 becomes "250 W"; a missing value
    // becomes a dash.
    auto whole = [](std::optional<double> v, const QString &unit) {
        return v ? QString::number(std::llround(*v)) + QLatin1Char(' ') + unit : QStringLiteral("—");
    };
    const QString eftp = whole(session.eftp, QStringLiteral("W"));
    const QString cp = whole(session.model ? std::optional(session.model->cp) : std::nullopt, QStringLiteral("W"));
    const QString wPrime = whole(session.model ? std::optional(session.model->wPrime) : std::nullopt, QStringLiteral("J"));
    // m_pills keeps the texts plain, while the label gets the value in bold tags. eFTP does not
    // depend on the model; CP and W' come from it, so without a model both show a dash.
    for (const auto &[name, value] : {std::pair {QStringLiteral("eFTP"), eftp}, std::pair {QStringLiteral("CP"), cp},
             std::pair {QStringLiteral("W'"), wPrime}}) {
        m_pills << name + QStringLiteral(": ") + value;
        auto *pill = label(name + QStringLiteral(": <b>") + value + QStringLiteral("</b>"), pills, 12);
        wrap->addWidget(pill);
    }
    m_layout->addWidget(pills);
    // The comparison curves are passed on whether or not they hold points, unlike the session's
    // own curve, which was tested above.
    std::vector<PowerCurveChart::Series> series {
        {QStringLiteral("Session"), isDark(this) ? QColor(0x60A5FA) : QColor(0x2563EB), session.points},
        {QStringLiteral("All-Time"), QColor(0x607D8B), comparison.allTime.points},
        {QStringLiteral("Last 90d"), QColor(0xFF9800), comparison.last90Days.points},
        {QStringLiteral("Prev Season"), QColor(0x4CAF50), comparison.previousYear.points},
    };
    m_chart = new PowerCurveChart(std::move(series), m_perKg, m_weightKg, this);
    m_layout->addWidget(m_chart);
}

} // namespace velmora::session_details
