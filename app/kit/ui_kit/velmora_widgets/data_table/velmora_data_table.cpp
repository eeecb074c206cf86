/*
 * Shows a vector of value maps as a sortable table whose model stores nothing but column keys:
 * cell text, tags, tints and entry progress are asked of the table when needed. Row data,
 * callbacks and selection all sit in the table's options, and setOptions replaces them, then
 * re-indexes the tags and rebuilds the columns. The delegate and the header paint everything
 * themselves, so a change that keeps the row and column counts needs just a repaint. Pointer input
 * becomes a sort, a row tap or selection toggle, or an asynchronous row menu whose callbacks first
 * check that the table still exists. The set of columns depends on the window width, so a resize
 * may rebuild it.
 */
#include "kit/ui_kit/velmora_widgets/data_table/velmora_data_table.h"

#include "core/foundation/l10n/texts/readable_names_texts.h"
#include "core/foundation/l10n/texts/sessions_texts.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "kit/ui_kit/context_menu/velmora_context_menu.h"
#include "kit/ui_kit/crumb_trail_map/crumb_trail_geometry.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"
#include "models/widget_models/query_row_helpers.h"
#include "models/widget_models/value_formatting.h"

#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVariantAnimation>

namespace velmora {

namespace {
// Keys that start with two underscores are columns the table adds itself, the date column
// included. The metric checks test that prefix, so a new built-in column needs it too, or it is
// offered chart and remove icons.
const QString kSelect = QStringLiteral("__select");
const QString kActions = QStringLiteral("__actions");
// These two arrive among the owner's columns like metric keys but are painted specially, so each
// metric check has to exclude them by name.
const QString kTags = QStringLiteral("tags");
const QString kRoute = QStringLiteral("position_samples");

// The row's usable trail points in stored order. An entry whose latitude or longitude is not a
// number is skipped, so the result can be shorter than the list or empty, and an empty result
// makes the cell show "-".
std::vector<CrumbTrailLocation> trailOf(const ValueMap &row)
{
    std::vector<CrumbTrailLocation> out;
    for (const Value &v : row.value(u"crumbTrailLocations").toList()) {
        const ValueMap &m = v.toMap();
        if (m.value(u"latitude").isNumber() && m.value(u"longitude").isNumber())
            out.push_back({m.value(u"latitude").toDouble(), m.value(u"longitude").toDouble(), 0});
    }
    return out;
}

} // namespace

// A thin adapter between Qt's view and the table. Rows are read live from the table's options, so
// swapping them for a different number has to be followed by reset(), or the view keeps stale row
// counts.
class VelmoraDataTableModel : public QAbstractTableModel
{
public:
    explicit VelmoraDataTableModel(VelmoraDataTable *table)
        : QAbstractTableModel(table), m_table(table)
    {
    }

    // The reset makes the view query both counts again, so it also announces rows that were
    // replaced just before the call. Section sizes have to be applied afterwards, as
    // rebuildColumns does.
    void reset(QStringList keys)
    {
        beginResetModel();
        m_keys = std::move(keys);
        endResetModel();
    }
    const QStringList &keys() const { return m_keys; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Zero under a valid parent, as Qt expects of a flat table: cells have no children.
        return parent.isValid() ? 0 : int(m_table->rows().size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_keys.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return m_table->cellText(index.row(), index.column());
        // Just cells with two or more tags get a tooltip, since their chip shows a count; it lists
        // the labels one per line. A single tag already shows its label in the cell.
        if (role == Qt::ToolTipRole && m_keys[index.column()] == kTags) {
            const auto tags = m_table->tagsOfRow(index.row());
            if (tags.size() > 1) {
                QStringList labels;
                for (const auto &t : tags)
                    labels << t.label;
                return labels.join(QLatin1Char('\n'));
            }
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_keys.size())
            return {};
        const QString &key = m_keys[section];
        if (role == Qt::DisplayRole) {
            if (key == kSelect || key == kActions)
                return QString();
            if (key == kDataTableDateColumn)
                return tx(l10n::pickerDate);
            if (key == kTags)
                return tx(l10n::pickerTags);
            if (key == kRoute)
                return tx(l10n::pickerRoutePreview);
            return formatting::columnTitle(key);
        }
        // The tooltip gives the raw key behind a formatted title. The route column gets one too,
        // while the built-in columns and tags do not.
        if (role == Qt::ToolTipRole && !key.startsWith(QStringLiteral("__")) && key != kTags)
            return key;
        return {};
    }

private:
    VelmoraDataTable *m_table;
    QStringList m_keys;
};

namespace {

/// The header: the title, the chart and remove icons a column offers, the sort chevron.
class DataTableHeader : public QHeaderView
{
public:
    DataTableHeader(VelmoraDataTable *table, VelmoraDataTableModel *model)
        : QHeaderView(Qt::Horizontal, table), m_table(table), m_model(model)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
        setFixedHeight(38);
        setMouseTracking(true);
    }

    // True for columns that hold a plain value, the ones that may offer chart and remove icons.
    // headerTextWidth repeats this test, so the two have to change together.
    bool isMetric(const QString &key) const
    {
        return !key.startsWith(QStringLiteral("__")) && key != kTags && key != kRoute;
    }
    // The chart icon's place in viewport coordinates, or a null rectangle when the column offers
    // none. It moves left by 20 to make room for a remove icon: with the section's right edge at
    // 200 it starts at 178 alone and at 158 beside one. Painting and hit testing both use it, so
    // the icon and its click area stay together.
    QRectF chartRect(int section) const
    {
        const QString key = m_model->keys().value(section);
        if (!isMetric(key) || !m_table->options().onShowChart)
            return {};
        const int right = sectionViewportPosition(section) + sectionSize(section);
        return QRectF(right - 22 - (removeRect(section).isNull() ? 0 : 20), 11, 16, 16);
    }
    // Null unless the owner supplied onRemoveColumn and listed this key in removableColumns, so a
    // column can be shown without being removable.
    QRectF removeRect(int section) const
    {
        const QString key = m_model->keys().value(section);
        if (!isMetric(key) || !m_table->options().onRemoveColumn
            || !m_table->options().removableColumns.contains(key))
            return {};
        const int right = sectionViewportPosition(section) + sectionSize(section);
        return QRectF(right - 22, 11, 16, 16);
    }

protected:
    void paintSection(QPainter *p, const QRect &rect, int section) const override
    {
        const AppTheme theme = velmoraWidgetTheme(this);
        p->save();
        p->fillRect(rect, theme.scheme.surfaceContainer);
        p->setPen(QPen(colorWithAlpha(Qt::white, 0.24), 1.4));
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        const QString text
            = m_model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        // The title keeps 8 px of padding on each side, which headerTextWidth counts as 16.
        QRectF textRect = QRectF(rect).adjusted(8, 0, -8, 0);
        // The icon rectangles are in viewport coordinates; this shifts them into the coordinates
        // of the rectangle being painted, which need not start at the section's viewport position.
        const QRectF chart
            = chartRect(section).translated(-sectionViewportPosition(section) + rect.left(), 0);
        const QRectF remove
            = removeRect(section).translated(-sectionViewportPosition(section) + rect.left(), 0);
        // The arrow is hidden while the owner has requested no columns, even if a sort column is
        // recorded.
        const bool sorted
            = m_table->sortedColumn() == section && !m_table->options().columns.isEmpty();
        // Room taken from the title's right side: 20 per icon and 18 for the arrow, so 58 with all
        // three. headerTextWidth uses the same amounts.
        double reserve = (chart.isNull() ? 0 : 20) + (remove.isNull() ? 0 : 20) + (sorted ? 18 : 0);
        textRect.setRight(textRect.right() - reserve);
        QFont font = velmoraWidgetFont(theme.labelMedium, 600);
        p->setFont(font);
        p->setPen(velmoraWidgetTextColor(theme));
        p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(font).elidedText(text, Qt::ElideRight, int(textRect.width())));
        p->setFont(lucideFont(14));
        p->setPen(velmoraWidgetMutedColor(theme));
        if (!chart.isNull())
            p->drawText(chart, Qt::AlignCenter, lucideGlyph(glyph::chartColumn));
        if (!remove.isNull())
            p->drawText(remove, Qt::AlignCenter, lucideGlyph(glyph::x));
        if (sorted) {
            // Starts 2 px after the shortened title area, inside the 18 px reserved for it.
            const QRectF arrow(textRect.right() + 2, rect.top() + 11, 16, 16);
            // The origin moves to the arrow's centre so that the half turn for a descending order
            // flips the glyph in place. The restore below undoes both transforms.
            p->translate(arrow.center());
            if (!m_table->sortAscending())
                p->rotate(180);
            p->drawText(QRectF(-8, -8, 16, 16), Qt::AlignCenter, lucideGlyph(glyph::chevronsDown));
        }
        p->restore();
    }

    // A left release acts on whatever lies under the pointer: first the chart icon, then the
    // remove icon, and otherwise the section, which sorts. The icons have to be tested before the
    // sort, because they lie inside the section.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const int section = logicalIndexAt(event->position().toPoint());
        if (event->button() != Qt::LeftButton || section < 0) {
            QHeaderView::mouseReleaseEvent(event);
            return;
        }
        const QString key = m_model->keys().value(section);
        // A null rectangle contains no point, so this test also guards the call: the callback runs
        // only if chartRect found it set. The remove branch relies on the same rule.
        if (chartRect(section).contains(event->position())) {
            m_table->options().onShowChart(key);
            return;
        }
        if (removeRect(section).contains(event->position())) {
            m_table->options().onRemoveColumn(key);
            return;
        }
        m_table->tapHeader(section);
    }
    // Swallowed so that the base header never starts its own press handling, such as section
    // clicks or drags. The release alone decides what happens.
    void mousePressEvent(QMouseEvent *) override { }

private:
    VelmoraDataTable *m_table;
    VelmoraDataTableModel *m_model;
};

// Paints each cell from the table's live state, choosing the form by column key. The base class's
// painting is not called, so the background, text and grid lines all come from here.
class DataTableDelegate : public QStyledItemDelegate
{
public:
    explicit DataTableDelegate(VelmoraDataTable *table) : QStyledItemDelegate(table), m_table(table)
    {
    }

    void paint(
        QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const AppTheme theme = velmoraWidgetTheme(m_table);
        const int row = index.row();
        const QString key = m_table->columnKeys().value(index.column());
        const ValueMap &data = m_table->rows()[size_t(row)];
        p->save();
        // Filled before the opacity and offset are set, so the stripe or tint stands still at full
        // strength while the row's content fades in over it.
        const QColor background = m_table->rowBackground(row);
        if (background.isValid())
            p->fillRect(option.rect, background);
        // At an entry value of 0.25 the content is painted at a quarter opacity and 15 px below
        // its place; at 1 both effects are gone.
        const double v = m_table->rowEntryValue(row);
        p->setOpacity(v);
        p->translate(0, (1 - v) * 20);
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF cell = QRectF(option.rect).adjusted(6, 0, -6, 0);
        const QColor text = velmoraWidgetTextColor(theme);
        if (key == kSelect) {
            // A row without an id cannot be selected: its box is drawn in a faint outline and is
            // never filled.
            const auto id = velmoraDataTableRowId(data);
            const bool on = id && m_table->options().selectedIds.contains(*id);
            const QRectF box(cell.center().x() - 8, cell.center().y() - 8, 16, 16);
            p->setPen(QPen(id ? theme.scheme.primary : colorWithAlpha(text, 0.3), 1.5));
            p->setBrush(on ? theme.scheme.primary : Qt::transparent);
            p->drawRoundedRect(box, 3, 3);
        } else if (key == kActions) {
            p->setFont(lucideFont(16));
            p->setPen(velmoraWidgetMutedColor(theme));
            p->drawText(
                QRectF(option.rect.right() - 40, option.rect.top(), 40, option.rect.height()),
                Qt::AlignCenter, lucideGlyph(glyph::ellipsis));
        } else if (key == kTags) {
            // A route cell without usable points skips the next branch and reaches the last one,
            // where cellText supplies "-".
            paintTags(p, cell, row, theme);
        } else if (key == kRoute && !trailOf(data).empty()) {
            const QSizeF size(100, 50);
            // The trail is projected into a box 100 by 30, centred vertically in the cell. The
            // projected points are relative to the box, so its top left corner is added to each.
            const QRectF box(cell.left(), cell.center().y() - 15, 100, 30);
            const CrumbTrailProjection proj = projectCrumbTrail(trailOf(data), QSizeF(box.size()));
            Q_UNUSED(size);
            QPainterPath path;
            for (size_t i = 0; i < proj.points.size(); ++i)
                i == 0 ? path.moveTo(box.topLeft() + proj.points[i])
                       : path.lineTo(box.topLeft() + proj.points[i]);
            p->setPen(QPen(theme.scheme.primary, 1.5));
            p->drawPath(path);
        } else {
            QFont font = velmoraWidgetFont(theme.bodySmall);
            const QString shown = index.data(Qt::DisplayRole).toString();
            const double natural = QFontMetricsF(font).horizontalAdvance(shown);
            // Text too wide for the cell is shrunk in proportion instead of being cut: a 10 pt
            // text measuring 110 in a cell of 88 is drawn at 8 pt. The size stops at 5 pt, so very
            // long text can still run past the cell.
            if (natural > cell.width() && natural > 0) // scaled down to fit
                font.setPointSizeF(std::max(5.0, font.pointSizeF() * cell.width() / natural));
            p->setFont(font);
            p->setPen(text);
            p->drawText(cell, Qt::AlignVCenter | Qt::AlignLeft, shown);
        }
        p->restore();
        // Inner grid lines: white at 24 %, 1.4 px, no outer border.
        p->save();
        // Drawn after the restore, so the grid neither fades nor moves with the row entry. The
        // last column and last row draw no line, which keeps the outer edge open.
        p->setPen(QPen(colorWithAlpha(Qt::white, 0.24), 1.4));
        const QRectF r(option.rect);
        if (index.column() + 1 < index.model()->columnCount())
            p->drawLine(r.topRight(), r.bottomRight());
        if (index.row() + 1 < index.model()->rowCount())
            p->drawLine(r.bottomLeft(), r.bottomRight());
        p->restore();
    }

private:
    // One tag is drawn as a chip with its own label and colour; several become one rounder chip
    // with their count in the primary colour; none gives "-".
    void paintTags(QPainter *p, const QRectF &cell, int row, const AppTheme &theme) const
    {
        const auto tags = m_table->tagsOfRow(row);
        const QColor text = velmoraWidgetTextColor(theme);
        if (tags.empty()) {
            p->setPen(text);
            p->setFont(velmoraWidgetFont(theme.bodySmall));
            p->drawText(cell, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("-"));
            return;
        }
        QFont font(QStringLiteral("JetBrainsMono"));
        font.setPixelSize(9);
        p->setFont(font);
        const QString label
            = tags.size() == 1 ? tags.front().label : tx(l10n::tableTagCount, int64_t(tags.size()));
        const QColor color = tags.size() == 1 ? tags.front().color : theme.scheme.primary;
        // The text's width rounded up plus 16, but never wider than the cell: text of 40.2 gives a
        // chip of 57. With 7 px of inset on each side 43 remain for the text, and a longer label
        // is elided.
        const double w
            = std::min(cell.width(), std::ceil(QFontMetricsF(font).horizontalAdvance(label)) + 16);
        const QRectF chip(cell.left(), cell.center().y() - 9, w, 18);
        p->setPen(QPen(colorWithAlpha(color, 0.5), 1));
        p->setBrush(colorWithAlpha(color, 0.2));
        p->drawRoundedRect(chip, tags.size() == 1 ? 4 : 9, tags.size() == 1 ? 4 : 9);
        p->setPen(text);
        p->drawText(chip.adjusted(7, 0, -7, 0), Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(font).elidedText(label, Qt::ElideRight, int(chip.width() - 14) + 1));
    }

    VelmoraDataTable *m_table;
};

} // namespace

// The options are initialised before the model because the model reads its rows from them as soon
// as setModel asks for counts. The model, header, delegate, animation and timer are all children
// of the table, so Qt frees them with it.
VelmoraDataTable::VelmoraDataTable(VelmoraDataTableOptions options, QWidget *parent)
    : QTableView(parent), m_options(std::move(options)), m_model(new VelmoraDataTableModel(this)),
      m_entry(new QVariantAnimation(this)), m_alive(std::make_shared<bool>(true))
{
    setObjectName(QStringLiteral("velmoraDataTable"));
    setModel(m_model);
    setHorizontalHeader(new DataTableHeader(this, m_model));
    setItemDelegate(new DataTableDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(34);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false); // the delegate draws the 1.4 px inner lines
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    m_entry->setDuration(600);
    m_entry->setStartValue(0.0);
    m_entry->setEndValue(1.0);
    // The animated value itself is not used: each tick requests a repaint, during which the
    // delegate asks rowEntryValue for the progress of its row.
    connect(
        m_entry, &QVariantAnimation::valueChanged, viewport(), [this] { viewport()->update(); });
    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(kLongPressMs);
    // Fires once if the button is still held after kLongPressMs. The flag is set before the menu
    // opens so that the release belonging to this press is not taken for a tap.
    connect(m_longPress, &QTimer::timeout, this, [this] {
        if (m_pressedRow < 0)
            return;
        m_longPressed = true;
        longPressRow(m_pressedRow);
    });
    // Done last, because rebuilding the columns resizes sections of the header installed above and
    // reads the options.
    indexTags();
    rebuildColumns();
    restartEntry();
}

// Stores positions in m_options.tags instead of copies, in ascending order, so a row's tags keep
// the owner's order: session ids A, B, A give A the places 0 and 2. It has to run again whenever
// the tags are replaced, or tagsOfRow would use stale positions.
void VelmoraDataTable::indexTags()
{
    m_tagsById.clear();
    for (int i = 0; i < int(m_options.tags.size()); ++i)
        m_tagsById[m_options.tags[size_t(i)].sessionId].push_back(i);
}

// The row must be a valid index. Rows whose id is not text, or whose id no tag names, give an
// empty list.
std::vector<VelmoraDataTableTag> VelmoraDataTable::tagsOfRow(int row) const
{
    // As dataTableTagsOfRow: only a text id equals a tag's session id.
    const ValueMap &data = m_options.rows[size_t(row)];
    const Value &id = data.value(getIdKey(data));
    std::vector<VelmoraDataTableTag> out;
    if (!id.isString())
        return out;
    const auto places = m_tagsById.constFind(id.toString());
    if (places == m_tagsById.constEnd())
        return out;
    for (int i : *places)
        out.push_back(m_options.tags[size_t(i)]);
    return out;
}

// openRowMenu's callbacks hold just weak references to m_alive. Once the table's members are
// destroyed these expire, and a late answer returns before it touches the table.
VelmoraDataTable::~VelmoraDataTable()
{
    *m_alive = false;
}

bool VelmoraDataTable::isNarrow() const
{
    return isMobileSize(this);
}

QStringList VelmoraDataTable::columnKeys() const
{
    return m_model->keys();
}

// Puts the columns in their fixed order, wherever the owner placed the tags key: tags, a, b in
// selection mode on a wide window become select, date, a, b, tags, actions. Narrow windows get no
// actions column, since a long press opens the menu there. Widths come last because they are set
// by position in the new key list.
void VelmoraDataTable::rebuildColumns()
{
    QStringList keys;
    if (m_options.selectionMode)
        keys << kSelect;
    keys << kDataTableDateColumn;
    for (const QString &c : m_options.columns)
        if (c != kTags)
            keys << c;
    if (m_options.columns.contains(kTags))
        keys << kTags;
    if (!isNarrow())
        keys << kActions;
    m_model->reset(keys);
    applyColumnWidths();
}

// The column count passed here includes the tags key when it is present, and the flag reports it
// separately.
int VelmoraDataTable::requestedWidth() const
{
    return dataTableMinimumWidth(m_options.selectionMode, isNarrow(), int(m_options.columns.size()),
        m_options.columns.contains(kTags));
}

// Zero for the select and actions columns, which have no title, so their preset widths stand.
int VelmoraDataTable::headerTextWidth(int section) const
{
    // As the header paints it: the title between 8 of padding each side, beside the chart and
    // remove icons of a metric column and the sort arrow of the date column (sorted by default).
    const QString key = m_model->keys().value(section);
    const QString title = m_model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
    if (title.isEmpty())
        return 0;
    const bool metric = !key.startsWith(QStringLiteral("__")) && key != kTags && key != kRoute;
    int reserve = 0;
    if (metric && m_options.onShowChart)
        reserve += 20;
    if (metric && m_options.onRemoveColumn && m_options.removableColumns.contains(key))
        reserve += 20;
    // Room for the arrow is kept whether or not the date column is the sorted one, so its width
    // does not jump when the sort moves.
    if (key == kDataTableDateColumn && !m_options.columns.isEmpty())
        reserve += 18;
    const QFont font = velmoraWidgetFont(velmoraWidgetTheme(this).labelMedium, 600);
    // Title width rounded up, plus 16 of padding, the icon room and 2 px to spare: a title of 61.3
    // with a chart icon needs 62 + 16 + 20 + 2 = 100.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(title))) + 16 + reserve + 2;
}

// Gives each column a preset width, widened if its title needs more, and then spreads the
// remaining viewport width over the metric and route columns. These have no preset only on a wide
// window without tags; that case takes the first sharing branch, the others the second.
void VelmoraDataTable::applyColumnWidths()
{
    const bool narrow = isNarrow();
    const bool tags = m_options.columns.contains(kTags);
    QHeaderView *h = horizontalHeader();
    const QStringList keys = m_model->keys();
    int fixed = 0;
    std::vector<int> flexible;
    for (int i = 0; i < keys.size(); ++i) {
        const QString &k = keys[i];
        int w = 0;
        if (k == kSelect)
            w = 48;
        else if (k == kDataTableDateColumn)
            w = narrow ? 70 : 88;
        else if (k == kActions)
            w = 60;
        else if (k == kTags)
            w = 150;
        else if (narrow)
            w = 130;
        else if (tags)
            w = 120;
        h->setSectionResizeMode(i, QHeaderView::Fixed);
        if (w > 0) {
            w = std::max(w, headerTextWidth(i));
            h->resizeSection(i, w);
            fixed += w;
        } else {
            flexible.push_back(i);
        }
    }
    // Columns without a width of their own share what is left, at least 120 each.
    if (!flexible.empty()) {
        // With a viewport of 800 and 148 taken by date and actions, three columns get 217 each. If
        // the fixed columns already exceed the viewport the quotient is negative, the minimum of
        // 120 holds, and the table scrolls sideways.
        const int share = std::max(120, (viewport()->width() - fixed) / int(flexible.size()));
        for (int i : flexible)
            h->resizeSection(i, std::max(share, headerTextWidth(i)));
        return;
    }
    // The table takes at least the available width: the metric columns share what is left.
    std::vector<int> metrics;
    for (int i = 0; i < keys.size(); ++i)
        if (!keys[i].startsWith(QStringLiteral("__")) && keys[i] != kTags
            && keys[i] != kDataTableDateColumn)
            metrics.push_back(i);
    // Here each column already has a width, so the surplus is added on top: 262 left over for two
    // metric columns adds 131 to each. Without a surplus the widths stay, and the integer division
    // may leave a few pixels at the right.
    const int extra = viewport()->width() - fixed;
    if (extra > 0 && !metrics.empty())
        for (int i : metrics)
            h->resizeSection(i, h->sectionSize(i) + extra / int(metrics.size()));
}

// Stops and rewinds first, so that a replay requested in the middle of an entry begins again from
// zero.
void VelmoraDataTable::restartEntry()
{
    m_entry->stop();
    m_entry->setCurrentTime(0);
    m_entry->start();
}

// Progress is taken from the elapsed time, 300 of 600 ms being 0.5, and dataTableRowEntryValue
// turns it into this row's own value. A stopped animation counts as complete, so rows stay fully
// visible outside the entry.
double VelmoraDataTable::rowEntryValue(int row) const
{
    const double t = m_entry->state() == QAbstractAnimation::Running
        ? double(m_entry->currentTime()) / m_entry->duration()
        : 1.0;
    return dataTableRowEntryValue(row, t);
}

void VelmoraDataTable::setOptions(VelmoraDataTableOptions options)
{
    // Compared before any rows are moved, since the moves below would spoil the old count. Kept
    // rows never replay the entry.
    const bool newCount = !options.keepRows && options.rows.size() != m_options.rows.size();
    // With keepRows the current rows, in their sorted order, move into the new options and replace
    // whatever was passed there. Otherwise the old rows go to the releaseRows of the old options,
    // not to the one just supplied.
    if (options.keepRows)
        options.rows = std::move(m_options.rows);
    else if (m_options.releaseRows)
        m_options.releaseRows(std::move(m_options.rows));
    // The flag is a request for this one call. Clearing it means that a copy of options() handed
    // back with new rows does not discard them.
    options.keepRows = false;
    m_options = std::move(options);
    // The tag index and the columns are both derived from the options, so they are renewed after
    // the assignment.
    indexTags();
    rebuildColumns();
    if (newCount)
        restartEntry();
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

// The model serves this as the display text, which the delegate draws for date and metric cells.
// The row must be valid, while an unknown column yields an empty key.
QString VelmoraDataTable::cellText(int row, int column) const
{
    const QString key = m_model->keys().value(column);
    const ValueMap &data = m_options.rows[size_t(row)];
    // A date format in the options wins; an empty one falls back to the format the theme provider
    // holds.
    if (key == kDataTableDateColumn)
        return dataTableDateText(data,
            m_options.dateFormat.isEmpty() ? VelmoraThemeProvider::dateFormatOf(this)
                                           : m_options.dateFormat);
    if (key == kSelect || key == kActions)
        return {};
    if (key == kTags) {
        const auto tags = tagsOfRow(row);
        return tags.empty()    ? QStringLiteral("-")
            : tags.size() == 1 ? tags.front().label
                               : tx(l10n::tableTagCount, int64_t(tags.size()));
    }
    // A drawable trail has no text because the delegate paints it as a line.
    if (key == kRoute)
        return trailOf(data).empty() ? QStringLiteral("-") : QString();
    return dataTableMetricText(data, key);
}

// A tint for a selected row or the row whose menu is open takes precedence over the stripe. It
// uses the owner's colour for that id if there is one, otherwise the primary colour. Untinted rows
// 1, 3, 5 and so on are striped; the others return an invalid colour, which the delegate does not
// fill.
QColor VelmoraDataTable::rowBackground(int row) const
{
    const auto id = velmoraDataTableRowId(m_options.rows[size_t(row)]);
    if (const auto opacity = dataTableRowTintOpacity(id, m_menuRowId, m_options.selectedIds)) {
        QColor tint = id && m_options.selectionColors.contains(*id)
            ? m_options.selectionColors.value(*id)
            : velmoraWidgetTheme(this).scheme.primary;
        tint.setAlphaF(*opacity);
        return tint;
    }
    if (row % 2 == 1)
        return velmoraWidgetTheme(this).scheme.brightness == Brightness::Dark ? QColor(0xFF212121u)
                                                                              : QColor(0xFFEEEEEEu);
    return {};
}

void VelmoraDataTable::tapHeader(int column)
{
    const QString key = m_model->keys().value(column);
    // A position outside the columns gives an empty key and is ignored here, as are the columns
    // that have nothing to sort by. Tags can be sorted.
    if (key.isEmpty() || key == kSelect || key == kActions || key == kRoute)
        return;
    // The first tap on a column sorts up, the second down, the third up again; moving to another
    // column starts with up.
    const bool ascending = m_sortColumn != column || !m_ascending;
    // Sorts the table's own rows in place. The row count is unchanged and the model reads rows
    // live, so a repaint is enough and no model reset follows.
    sortDataTableRows(m_options.rows, key, ascending, DateTime::nowLocal());
    m_sortColumn = column;
    m_ascending = ascending;
    viewport()->update();
    horizontalHeader()->viewport()->update();
    Q_EMIT rowsSorted();
}

void VelmoraDataTable::tapRow(int row)
{
    if (row < 0 || size_t(row) >= m_options.rows.size())
        return;
    const ValueMap &data = m_options.rows[size_t(row)];
    const auto id = velmoraDataTableRowId(data);
    // In selection mode a row with an id reports a toggle and nothing else; a row without one
    // falls through to the ordinary tap. The table does not change selectedIds itself, so the tick
    // appears once the owner passes the new set to setOptions.
    if (m_options.selectionMode && id) {
        if (m_options.onToggleSelection)
            m_options.onToggleSelection(*id);
        return;
    }
    if (m_options.onRowTap)
        m_options.onRowTap(data);
}

// Works in two asynchronous steps: the builder delivers the items, then the menu reports that it
// has closed. The row is tinted from the start through m_menuRowId. Without a builder, or for a
// row out of range, nothing happens.
void VelmoraDataTable::openRowMenu(int row, std::optional<QPoint> globalPosition)
{
    if (row < 0 || size_t(row) >= m_options.rows.size() || !m_options.rowMenuItemsBuilder)
        return;
    // A copy, so the row handed to the builder stays intact if the table's rows are sorted or
    // replaced during the call.
    const ValueMap data = m_options.rows[size_t(row)];
    const auto id = velmoraDataTableRowId(data);
    if (id) {
        m_menuRowId = id;
        viewport()->update();
    }
    std::weak_ptr<bool> alive = m_alive;
    m_options.rowMenuItemsBuilder(
        this, data, [this, alive, id, globalPosition](Result<std::vector<VelmoraMenuItem>> items) {
            if (alive.expired() || !items)
                return; // the tint stays until a menu is next opened, as with a failed build
            if (items.value().empty()) {
                // The tint is cleared only while it still belongs to this row. If a menu for
                // another row was requested meanwhile, that row's tint has to stay; the closing
                // callback below makes the same check.
                if (id && m_menuRowId == id)
                    m_menuRowId.reset();
                viewport()->update();
                return;
            }
            Q_EMIT rowMenuShown(items.value());
            // The menu takes its anchor in window coordinates, so the global point is converted to
            // an empty rectangle there. Without a position the anchor stays unset, which selects
            // the narrow form.
            std::optional<QRect> at;
            if (globalPosition)
                at = QRect(window()->mapFromGlobal(*globalPosition), QSize(0, 0));
            showVelmoraContextMenu(
                this, items.value(), at,
                [this, alive, id](VoidResult) {
                    if (alive.expired())
                        return;
                    if (id && m_menuRowId == id) {
                        m_menuRowId.reset();
                        viewport()->update();
                    }
                },
                std::nullopt, true);
        });
}

// Does nothing on wide windows, where the actions column and the context menu event open the menu
// at a position.
void VelmoraDataTable::longPressRow(int row)
{
    if (isNarrow())
        openRowMenu(row, std::nullopt);
}

void VelmoraDataTable::mousePressEvent(QMouseEvent *event)
{
    // Cleared on each press so that a long press whose release never arrived cannot swallow the
    // next tap.
    m_longPressed = false;
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressedRow = index.isValid() ? index.row() : -1;
    if (event->button() == Qt::LeftButton && index.isValid() && isNarrow())
        m_longPress->start();
    QTableView::mousePressEvent(event);
}

void VelmoraDataTable::mouseMoveEvent(QMouseEvent *event)
{
    m_lastPointer = event->globalPosition().toPoint();
    QTableView::mouseMoveEvent(event);
}

void VelmoraDataTable::mouseReleaseEvent(QMouseEvent *event)
{
    m_lastPointer = event->globalPosition().toPoint();
    // A release before the timeout cancels the long press, which leaves the gesture to be handled
    // as a tap.
    m_longPress->stop();
    if (m_longPressed) { // the press opened the menu; its release is no tap
        m_longPressed = false;
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        QTableView::mouseReleaseEvent(event);
        return;
    }
    // The actions column is tested before the row tap, so pressing its button opens the menu at
    // the pointer without also tapping or toggling the row.
    if (m_model->keys().value(index.column()) == kActions) {
        openRowMenu(index.row(), m_lastPointer);
        return;
    }
    tapRow(index.row());
}

void VelmoraDataTable::contextMenuEvent(QContextMenuEvent *event)
{
    // indexAt expects viewport coordinates, and the viewport lies below the header, so the global
    // point is mapped to the viewport and not to the table.
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    if (index.isValid())
        openRowMenu(index.row(), event->globalPos());
}

void VelmoraDataTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    const bool hasActions = m_model->keys().contains(kActions);
    // The actions column belongs on wide windows only, so the two values should differ. Equal
    // values mean the window crossed the limit: narrow with the column still there, or wide
    // without it. Only then is the model reset; any other resize just redistributes the widths.
    if (hasActions == isNarrow())
        rebuildColumns();
    else
        applyColumnWidths();
}

void VelmoraDataTable::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // Colours are looked up from the theme during painting, so a repaint is enough to pick up new
    // ones.
    if (event->type() == QEvent::PaletteChange)
        viewport()->update();
    // The headers' titles change with the language and take the room they need.
    if (event->type() == QEvent::LanguageChange)
        applyColumnWidths();
}

} // namespace velmora

#include "moc_velmora_data_table.cpp"
