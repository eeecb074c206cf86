/*
 * Lets a person pick one metric from a searchable list, shown as a popover under the trigger in
 * wide windows and as a bottom sheet in mobile-sized ones. In the popover, typed text filters the
 * metrics, the result becomes display rows, and a list model hands these to a delegate that paints
 * them. Display rows, positions in the filtered list and highlight positions are three different
 * indexes. The sheet works on its own copy of the metrics. A pick closes the layer first and is
 * then reported; the trigger shows it once the owner sets it as the selection.
 */
#include "kit/query_pickers/input/queryable_metrics_dropdown.h"

#include "kit/ui_kit/utils/ui_language.h"

#include "core/foundation/l10n/texts/query_picker_texts.h"
#include "core/foundation/l10n/texts/sessions_texts.h"
#include "kit/query_pickers/input/queryable_metrics_source.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "kit/ui_kit/dialog/dialog_geometry.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/width_classes.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <utility>

namespace velmora {

namespace {

// Both list models use these roles, and the numbers start above Qt::UserRole so that they don't
// collide with Qt's own. The sheet's model answers just the ones that need no headers or
// highlight.
enum Role {
    KindRole = Qt::UserRole + 1,
    DividerRole,
    ColorRole,
    SelectedRole,
    HighlightRole,
    DescriptionRole,
    NameRole
};

QString localized(const LocalizedText &text)
{
    return AppLocalizations::current().text(text);
}

// Filled by position, so the order here must follow the fields of Texts: a swap of two strings
// would still compile and show the wrong text. The lookup happens on each call, so a newly opened
// picker uses the language current at that time.
MobileBottomSheetContent::Texts pickerTexts()
{
    return {localized(l10n::metricPickerSearchLabel), localized(l10n::metricPickerSearchHint),
        localized(l10n::metricPickerEmptyTitle), localized(l10n::metricPickerEmptyMessage),
        localized(l10n::metricPickerNoMatchTitle), localized(l10n::metricPickerNoMatchMessage)};
}

/// Icon, title and message of an empty list.
QWidget *makeEmptyState(QWidget *parent, QLabel *&title, QLabel *&message)
{
    const AppTheme theme = appThemeOf(parent);
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("metric_picker_empty"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 24, 16, 24);
    layout->setSpacing(6);
    // This stretch and the one at the end share the spare height, which keeps the icon and texts
    // in the middle of the list area.
    layout->addStretch(1);
    auto *icon = new QLabel(box);
    icon->setPixmap(lucideIcon(glyph::search, 28, theme.iconColor).pixmap(28, 28));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    // Both labels go back to the caller through the reference parameters. They stay blank here
    // until setEmptyTexts fills them.
    title = new QLabel(box);
    title->setObjectName(QStringLiteral("metric_picker_empty_title"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(title);
    message = new QLabel(box);
    message->setObjectName(QStringLiteral("metric_picker_empty_message"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;")
                               .arg(cssColor(kitThemeOf(parent).mutedForeground)));
    layout->addWidget(message);
    layout->addStretch(1);
    return box;
}

// The choice between the two pairs of texts rests on the query alone, not on whether the
// unfiltered list held metrics.
void setEmptyTexts(QLabel *title, QLabel *message, const QString &query,
    const MobileBottomSheetContent::Texts &texts)
{
    const bool noMatch = showsNoMatchTexts(query);
    title->setText(noMatch ? texts.noMatchTitle : texts.emptyTitle);
    message->setText(noMatch ? texts.noMatchMessage : texts.emptyMessage);
}

// Selection and focus are off because the models mark the selected row themselves and the keyboard
// stays with the search field. Mouse tracking lets the entered signal fire without a pressed
// button. Scrolling per pixel makes the scroll bar count pixels instead of rows, which is the unit
// of the offset remembered between openings.
QListView *makeListView(QWidget *parent, const QString &name)
{
    auto *list = new QListView(parent);
    list->setObjectName(name);
    list->setFrameShape(QFrame::NoFrame);
    list->setMouseTracking(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    return list;
}

} // namespace

/// The popover's rows: group headers and metric rows over the filtered list.
class MetricListModel : public QAbstractListModel
{
public:
    explicit MetricListModel(QObject *parent) : QAbstractListModel(parent) { }

    // Keeps a pointer to the caller's filtered list, not a copy, and the rows hold positions in
    // that list. The list must outlive the model's use of it, and whoever replaces its contents
    // must call this again right after. The highlight is dropped here, so a caller that wants to
    // keep it sets it again.
    void setContent(const MetricList *filtered, std::vector<MetricListRow> rows,
        std::optional<QString> selected, Brightness brightness)
    {
        beginResetModel();
        m_filtered = filtered;
        m_rows = std::move(rows);
        m_selected = std::move(selected);
        m_brightness = brightness;
        m_highlightRow = -1;
        endResetModel();
    }
    // Takes a display row, headers counted, or -1 for no highlight. The new value is stored before
    // the signals go out, so the old row repaints without its highlight. Signalling just these two
    // rows avoids a full reset, which would disturb the view at each arrow key.
    void setHighlightRow(int row)
    {
        const int old = std::exchange(m_highlightRow, row);
        if (old >= 0 && old < rowCount())
            Q_EMIT dataChanged(index(old), index(old));
        if (row >= 0 && row < rowCount())
            Q_EMIT dataChanged(index(row), index(row));
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        // The pointer is null for header rows, so the roles below that describe a metric test it
        // and answer with an empty value.
        const MetricListRow &row = m_rows[size_t(index.row())];
        const VelmoraQuerableMetric *metric
            = row.kind == MetricRowKind::metric ? &(*m_filtered)[size_t(row.metric)] : nullptr;
        switch (role) {
        case Qt::DisplayRole:
            if (row.kind == MetricRowKind::allSourcesHeader)
                return tx(l10n::pickerAllSources);
            if (row.kind == MetricRowKind::byIntegrationHeader)
                return tx(l10n::pickerByIntegration);
            // Both header kinds have returned by now, so the row is taken to be a metric. A new
            // kind of row needs its own case above, or this would read through a null pointer.
            return metric->variable;
        case KindRole:
            return int(row.kind);
        case DividerRole:
            return row.divider;
        case ColorRole:
            return metric ? getColorForVariable(metric->variable, m_brightness) : QColor();
        case SelectedRole:
            // Matched by variable name, so a metric listed in more than one row is marked in each
            // of them.
            return metric && m_selected && *m_selected == metric->variable;
        case HighlightRole:
            return index.row() == m_highlightRow;
        case DescriptionRole:
            return metric ? metricDescriptionShown(*metric) : QString();
        case NameRole:
            return metric ? metricNameShown(metric->variable) : QString();
        case Qt::SizeHintRole:
            // The popover's height is summed from the same rowHeight, so the panel and its rows
            // agree. The width of 0 leaves the row as wide as the view makes it.
            return QSize(0, rowHeight(row));
        default:
            return {};
        }
    }

private:
    const MetricList *m_filtered = nullptr;
    std::vector<MetricListRow> m_rows;
    std::optional<QString> m_selected;
    Brightness m_brightness = Brightness::Light;
    int m_highlightRow = -1;
};

namespace {

/// Draws the popover's headers and metric rows at the heights the rules give.
class MetricRowDelegate : public QStyledItemDelegate
{
public:
    MetricRowDelegate(const AppTheme &theme, const ComponentKitTheme &kit, QObject *parent)
        : QStyledItemDelegate(parent), m_theme(theme), m_kit(kit)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        return index.data(Qt::SizeHintRole).toSize();
    }

    // Draws the whole row without calling the base class, so the style's own hover and selection
    // looks don't appear. The save and restore pair keeps pens, brushes and fonts from leaking
    // into the next row.
    void paint(
        QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        const auto kind = MetricRowKind(index.data(KindRole).toInt());
        QFont font = option.font;
        if (kind == MetricRowKind::metric) {
            QColor background;
            // The highlight wins over the selection tint, so the row that Enter would pick stands
            // out even when it is the selected one. With neither, the colour stays invalid and no
            // background is drawn.
            if (index.data(HighlightRole).toBool())
                background = m_theme.hoverColor;
            else if (index.data(SelectedRole).toBool())
                background = colorWithAlpha(m_theme.scheme.primary, 0.12);
            if (background.isValid()) {
                p->setPen(Qt::NoPen);
                p->setBrush(background);
                p->drawRoundedRect(QRectF(r).adjusted(2, 2, -2, -2), 6, 6);
            }
            // The name a person reads, the key under it in grey; the domain's colour only as a
            // mark, since a coloured name reads as an error.
            const QRect text = r.adjusted(24, 3, -12, -3);
            p->setPen(Qt::NoPen);
            p->setBrush(index.data(ColorRole).value<QColor>());
            p->drawEllipse(QRectF(r.left() + 10, r.center().y() - 3, 6, 6));
            font.setPixelSize(13);
            p->setFont(font);
            p->setPen(m_kit.foreground);
            // The two lines share the text area without overlap. For a row 36 px high the area is
            // 30 px: the upper part takes 30 / 2 + 1 = 16 and the lower one the remaining 14. The
            // name sits at the bottom of its part and the key at the top of its own, so they meet
            // in the middle.
            const QRect upper(text.left(), text.top(), text.width(), text.height() / 2 + 1);
            p->drawText(upper, Qt::AlignBottom | Qt::AlignLeft,
                QFontMetrics(font).elidedText(
                    index.data(NameRole).toString(), Qt::ElideRight, text.width()));
            QFont small = font;
            small.setPixelSize(11);
            p->setFont(small);
            p->setPen(m_kit.mutedForeground);
            const QRect lower(
                text.left(), upper.bottom() + 1, text.width(), text.bottom() - upper.bottom());
            p->drawText(lower, Qt::AlignTop | Qt::AlignLeft,
                QFontMetrics(small).elidedText(
                    index.data().toString(), Qt::ElideRight, text.width()));
        } else {
            QRect area = r.adjusted(12, 0, -12, 0);
            // The line runs 4 px below the row's top and the text area starts 9 px down, so the
            // heading is centred in what is left below the line.
            if (index.data(DividerRole).toBool()) {
                p->setPen(m_kit.border);
                p->drawLine(r.left() + 4, r.top() + 4, r.right() - 4, r.top() + 4);
                area.setTop(area.top() + 9);
            }
            font.setPixelSize(12);
            font.setWeight(QFont::DemiBold);
            p->setFont(font);
            p->setPen(m_kit.foreground);
            if (kind == MetricRowKind::allSourcesHeader) {
                // This header has two lines in one row: the title hangs from the top and the note
                // stands on the bottom, each 6 px in. The row height must leave room for both, as
                // nothing here keeps them apart.
                p->drawText(area.adjusted(0, 6, 0, 0), Qt::AlignTop | Qt::AlignLeft,
                    index.data().toString());
                QFont small = option.font;
                small.setPixelSize(11);
                p->setFont(small);
                p->setPen(m_kit.mutedForeground);
                p->drawText(area.adjusted(0, 0, 0, -6), Qt::AlignBottom | Qt::AlignLeft,
                    tx(l10n::pickerMetricsFromAll));
            } else {
                p->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
            }
        }
        p->restore();
    }

private:
    // Theme values are copied when the popover is built, so an open popover keeps its colours
    // until it is opened again.
    AppTheme m_theme;
    ComponentKitTheme m_kit;
};

} // namespace

QuerableMetricsDropdown2::QuerableMetricsDropdown2(
    QuerableMetricsDropdownOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)),
      m_scrollTimer(std::make_unique<QtToastTimer>())
{
    setObjectName(QStringLiteral("QuerableMetricsDropdown2"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (m_options.showLabel && !m_options.label.isEmpty()) {
        m_labelAbove = new QLabel(m_options.label, this);
        m_labelAbove->setObjectName(QStringLiteral("metric_picker_label"));
        m_labelAbove->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 500;"));
        layout->addWidget(m_labelAbove);
    }
    m_trigger = new QFrame(this);
    m_trigger->setObjectName(QStringLiteral("metric_picker_trigger"));
    m_trigger->setCursor(Qt::PointingHandCursor);
    m_trigger->installEventFilter(this);
    auto *row = new QHBoxLayout(m_trigger);
    row->setContentsMargins(10, 0, 8, 0);
    row->setSpacing(6);
    m_triggerText = new QLabel(m_trigger);
    m_triggerText->setObjectName(QStringLiteral("metric_picker_trigger_text"));
    // Ignored lets the label become narrower than its text. With a preferred width a long metric
    // name would widen the trigger instead of being cut with an ellipsis.
    m_triggerText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_triggerText, 1);
    m_triggerIcon = new QLabel(m_trigger);
    m_triggerIcon->setObjectName(QStringLiteral("metric_picker_trigger_icon"));
    row->addWidget(m_triggerIcon);
    layout->addWidget(m_trigger);
    // An infinite width means "fill the space". It is tested before the cast, since infinity has
    // no int value, and the trigger and the whole widget must get the same kind of policy.
    const double width = m_options.width.value_or(kDefaultTriggerWidthPx);
    if (std::isfinite(width))
        m_trigger->setFixedWidth(int(width));
    else
        m_trigger->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setSizePolicy(
        std::isfinite(width) ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The list is filtered here because attachSource returns early when a fixed list was given.
    // Without one, attachSource connects to a source and filters once more with its metrics. The
    // form comes last, as it needs the finished trigger.
    updateFilteredItems(QString());
    attachSource();
    updateForm();
}

// The closing callback uses members of this object, so it is removed before the layer is deleted.
// The source is disconnected first, which keeps a late change from reaching a widget that is being
// taken apart.
QuerableMetricsDropdown2::~QuerableMetricsDropdown2()
{
    detachSource();
    if (m_popover)
        m_popover->setOnClosed({});
    delete m_popover.data();
    // A sheet left open would hand a pick to an owner that is going away.
    if (m_sheet)
        m_sheet->closeOverlay();
}

// Shows a selection without reporting it through onMetricSelected. The filtered list doesn't
// depend on the selection, so rebuilding the rows is enough, and the highlight keeps its place.
void QuerableMetricsDropdown2::setSelectedMetric(const std::optional<VelmoraQuerableMetric> &metric)
{
    m_options.selectedMetric = metric;
    refreshTrigger();
    refreshList();
}

// No value means the metrics come from a source again. Attaching goes first because it decides
// where the list is read from; the filter then runs in any case, since attachSource skips it for a
// fixed list or an unchanged source.
void QuerableMetricsDropdown2::setMetrics(const std::optional<MetricList> &metrics)
{
    m_options.metrics = metrics;
    attachSource();
    updateFilteredItems(m_searchText);
}

// Null goes back to the application-wide source. While a fixed list is set, the source is just
// remembered and comes into use when setMetrics clears that list.
void QuerableMetricsDropdown2::setMetricsSource(QueryableMetricsSource *source)
{
    m_source = source;
    attachSource();
}

// Takes ownership and destroys the previous timer. The timer must not be null, because opening and
// closing the popover call it without a test.
void QuerableMetricsDropdown2::setScrollTimer(std::unique_ptr<ToastTimer> timer)
{
    m_scrollTimer = std::move(timer);
}

// Brings the connection in line with the options: none for a fixed list, otherwise one to the
// given or application-wide source. It can be called again at any time, and at most one source is
// connected afterwards.
void QuerableMetricsDropdown2::attachSource()
{
    if (m_options.metrics) {
        detachSource();
        return;
    }
    QueryableMetricsSource *wanted = m_source ? m_source : &QueryableMetricsSource::application();
    // Connecting twice to the same source would run the filter twice for each change.
    if (m_attached == wanted)
        return;
    detachSource();
    m_attached = wanted;
    connect(wanted, &QueryableMetricsSource::changed, this,
        &QuerableMetricsDropdown2::handleSourceChange);
    updateFilteredItems(m_rememberedQuery);
}

// Drops every connection from the source to this widget, whichever signal it uses. With the
// pointer cleared, the next filter run sees no source.
void QuerableMetricsDropdown2::detachSource()
{
    if (m_attached)
        disconnect(m_attached, nullptr, this, nullptr);
    m_attached = nullptr;
}

// Filters with the text typed so far, so metrics that arrive while the popover is open don't undo
// the person's search.
void QuerableMetricsDropdown2::handleSourceChange()
{
    if (m_options.metrics)
        return;
    updateFilteredItems(m_searchText);
}

// Every change of query or metrics comes through here. The query is stored so the next popover
// opens with it, and this works with no popover open: the list widgets are then null and just the
// data is refreshed.
void QuerableMetricsDropdown2::updateFilteredItems(const QString &query)
{
    m_rememberedQuery = query;
    m_filtered
        = filterMetrics(resolveMetricsOnOffer(m_options.metrics, m_attached.data()), query, true);
    // Must happen before refreshList, which looks the highlight up in the new rows. A highlight of
    // 5 kept over a list that shrank to two metrics would read past the end.
    m_highlight.reset();
    if (m_sidePanel)
        m_sidePanel->clear();
    refreshList();
    if (m_list)
        m_list->scrollToTop();
}

// Rebuilds the rows and the map from highlight position to display row. Rows of header, metric,
// header, metric, metric give the map 1, 3, 4, so highlight 2 means display row 4. Highlight code
// goes through this map, which is how the arrow keys skip headers.
void QuerableMetricsDropdown2::refreshList()
{
    m_rows = popoverRows(m_filtered);
    m_metricRows.clear();
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[size_t(i)].kind == MetricRowKind::metric)
            m_metricRows.push_back(i);
    // With no popover open there is no model to fill. The rows are still kept up to date for the
    // code that reads them later.
    if (!m_model)
        return;
    const auto selected = m_options.selectedMetric
        ? std::optional<QString>(m_options.selectedMetric->variable)
        : std::nullopt;
    m_model->setContent(&m_filtered, m_rows, selected, appThemeOf(this).scheme.brightness);
    // setContent has just cleared the highlight, so it is put back. The position still fits,
    // because a change of the filtered list resets it beforehand.
    if (m_highlight)
        m_model->setHighlightRow(m_metricRows[size_t(*m_highlight)]);
    const bool empty = m_rows.empty();
    m_listOrEmpty->setCurrentIndex(empty ? 1 : 0);
    if (empty)
        setEmptyTexts(m_emptyTitle, m_emptyMessage, m_searchText, pickerTexts());
    if (m_pendingScroll && m_list->isVisible())
        applyOpeningScroll();
}

// The label was passed in as finished text, so it is mapped to the new language here. The result
// is stored because the trigger falls back to it when nothing is selected.
void QuerableMetricsDropdown2::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    m_options.label = retranslatedText(m_options.label);
    if (m_labelAbove)
        m_labelAbove->setText(m_options.label);
    refreshTrigger();
}

// Gives the raw variable, which serves as the tooltip, while shownTriggerText gives the readable
// name of the same metric. With no selection both fall back to the label.
QString QuerableMetricsDropdown2::triggerText() const
{
    return m_options.selectedMetric ? m_options.selectedMetric->variable : m_options.label;
}

QString QuerableMetricsDropdown2::shownTriggerText() const
{
    return m_options.selectedMetric ? metricNameShown(m_options.selectedMetric->variable)
                                    : m_options.label;
}

// Rebuilds the trigger's look from the current theme, form and selection. It has to run after each
// change of width as well, because the shown text is cut to the label's width. A given decoration
// replaces the default border and background altogether.
void QuerableMetricsDropdown2::refreshTrigger()
{
    const AppTheme theme = appThemeOf(this);
    const ComponentKitTheme kit = kitThemeOf(this);
    const QString text = shownTriggerText();
    m_trigger->setFixedHeight(triggerHeight(m_mobile));
    m_trigger->setToolTip(triggerText());
    m_trigger->setAttribute(Qt::WA_StyledBackground);
    m_trigger->setStyleSheet(m_options.decoration.isEmpty()
            ? QStringLiteral("#metric_picker_trigger { border: 1px solid %1; border-radius: 8px;"
                             " background: %2; }")
                  .arg(cssColor(kit.border), cssColor(kit.background))
            : QStringLiteral("#metric_picker_trigger { %1 }").arg(m_options.decoration));
    m_triggerText->setStyleSheet(
        QStringLiteral("color: %1; font-size: 13px;").arg(cssColor(kit.foreground)));
    // A width of 0 would reduce the text to an ellipsis. Until the label has some width, 10000
    // lets the text through uncut, and the next resize cuts it to fit.
    const int available = std::max(0, m_triggerText->width());
    m_triggerText->setText(m_triggerText->fontMetrics().elidedText(
        text, Qt::ElideRight, available > 0 ? available : 10000));
    const int icon = triggerIconSize(m_mobile);
    m_triggerIcon->setPixmap(
        lucideIcon(glyph::chevronDown, icon, theme.iconColor).pixmap(icon, icon));
}

// The stored form decides just the trigger's height and icon size. Opening a picker asks for the
// window's size class again, so a stale value can't bring up the wrong layer.
void QuerableMetricsDropdown2::updateForm()
{
    m_mobile = isShellMobileSize(this);
    refreshTrigger();
}

// The final window is known once the widget is shown, so the filter goes on here and not in the
// constructor. Installing the same filter again on a later show doesn't double the calls. The form
// is measured anew, as the constructor may have run outside that window.
void QuerableMetricsDropdown2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    window()->installEventFilter(this);
    updateForm();
}

void QuerableMetricsDropdown2::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshTrigger();
}

// Serves three objects: the trigger for taps and resizes, the window for a change of form, and the
// search editor for keys. Returning true swallows the event, and false lets the watched object
// handle it.
bool QuerableMetricsDropdown2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_trigger) {
        // The tap counts on release, and just when the pointer is still inside, so dragging off
        // the trigger cancels it. Releases of the other buttons are swallowed without effect.
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton
                && m_trigger->rect().contains(e->position().toPoint()))
                tapTrigger();
            return true;
        }
        // The filter sees the resize before the trigger's layout has moved the label, so measuring
        // now would use the old width. The queued call runs after the layout, and Qt drops it if
        // this widget is destroyed first.
        if (event->type() == QEvent::Resize)
            QMetaObject::invokeMethod(
                this, [this] { refreshTrigger(); }, Qt::QueuedConnection);
        return false;
    }
    if (watched == window() && event->type() == QEvent::Resize) {
        // Most steps of a window resize stay within one size class, so the trigger is rebuilt here
        // just when the class changes.
        if (isShellMobileSize(this) != m_mobile)
            updateForm();
        return false;
    }
    if (m_searchField && watched == m_searchField->editor() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool arrow = key->key() == Qt::Key_Down || key->key() == Qt::Key_Up;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!arrow && !enter)
            return false;
        // A held key moves the highlight one step or picks once. The repeats are swallowed, not
        // passed on to the editor.
        if (key->isAutoRepeat())
            return true;
        if (arrow) {
            setHighlight(
                moveHighlight(m_highlight, int(m_metricRows.size()), key->key() == Qt::Key_Down));
        } else if (m_highlight) {
            // Three lookups lead to the metric: highlight position to display row, row to position
            // in the filtered list, and that to the metric itself. Enter with no highlight is
            // swallowed and picks nothing.
            selectMetric(
                m_filtered[size_t(m_rows[size_t(m_metricRows[size_t(*m_highlight)])].metric)]);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void QuerableMetricsDropdown2::tapTrigger()
{
    if (isShellMobileSize(this)) {
        openSheet();
        return;
    }
    if (isPopoverOpen())
        closePopover();
    else
        openPopover();
}

// The layer object can still exist after it has closed, so the pointer alone doesn't answer the
// question.
bool QuerableMetricsDropdown2::isPopoverOpen() const
{
    return m_popover && !m_popover->isClosed();
}

// Finds the panel by the object name that buildPopover gives it. If the name changes there, this
// returns null with no error.
QWidget *QuerableMetricsDropdown2::popover() const
{
    return isPopoverOpen()
        ? m_popover->findChild<QWidget *>(QStringLiteral("metric_picker_popover"))
        : nullptr;
}

QString QuerableMetricsDropdown2::sidePanelText() const
{
    return m_sidePanel ? m_sidePanel->text() : QString();
}

// Order matters. The widgets must exist before the query is put back, and the rows must be filled
// before the layer opens, because the panel's height is summed from them. The search text and
// filter are set directly, so nothing depends on whether setText reports a change. Focus goes to
// the editor at the end so typing and arrow keys work at once.
void QuerableMetricsDropdown2::openPopover()
{
    if (isPopoverOpen())
        return;
    buildPopover();
    m_searchField->setText(m_rememberedQuery);
    m_searchText = m_rememberedQuery;
    updateFilteredItems(m_rememberedQuery);
    m_popover->open();
    m_searchField->editor()->setFocus();
    scheduleOpeningScroll();
}

void QuerableMetricsDropdown2::closePopover()
{
    if (isPopoverOpen())
        m_popover->closeOverlay();
}

// Builds a new layer for each opening and points the members at its inner widgets. The layer owns
// these widgets; handlePopoverClosed clears the pointers, and code that can run between openings
// tests for null.
void QuerableMetricsDropdown2::buildPopover()
{
    const AppTheme theme = appThemeOf(this);
    const ComponentKitTheme kit = kitThemeOf(this);
    const bool mobile = isShellMobileSize(this);
    const auto texts = pickerTexts();

    auto *overlay = new ModalOverlay(this, Qt::transparent, true);
    overlay->setObjectName(QStringLiteral("metric_picker_layer"));
    m_popover = overlay;
    // A dismissal is just a request from the layer. Sending it through closeOverlay gives it the
    // same clean-up as a pick or a second tap on the trigger.
    connect(overlay, &ModalOverlay::dismissRequested, overlay, &ModalOverlay::closeOverlay);
    overlay->setOnClosed([this] { handlePopoverClosed(); });

    auto *panel = new ModalPanel(QStringLiteral("metric_picker_popover"), overlay);
    panel->setStyleSheet(
        QStringLiteral("#metric_picker_popover { background: %1; border: 1px solid %2;"
                       " border-radius: 8px; }")
            .arg(cssColor(kit.popover), cssColor(kit.border)));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);

    auto *left = new QWidget(panel);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    TextInputOptions search;
    search.label = texts.searchLabel;
    search.hint = texts.searchHint;
    search.width = std::numeric_limits<double>::infinity();
    // The text is stored before filtering, because refreshList reads it when it chooses the texts
    // for an empty list.
    search.onChanged = [this](const QString &text) {
        m_searchText = text;
        updateFilteredItems(text);
    };
    m_searchField = new VelmoraDenseTextField(search, left);
    m_searchField->setObjectName(QStringLiteral("metric_picker_search"));
    if (m_searchField->lineEdit())
        m_searchField->lineEdit()->addAction(
            lucideIcon(glyph::search, 14, theme.iconColor), QLineEdit::LeadingPosition);
    // The editor holds the keyboard focus while the popover is open, so arrow keys and Enter are
    // caught there and steer the list from the search field.
    m_searchField->editor()->installEventFilter(this);
    column->addWidget(m_searchField);

    m_listOrEmpty = new QStackedWidget(left);
    m_list = makeListView(m_listOrEmpty, QStringLiteral("metric_picker_list"));
    m_model = new MetricListModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new MetricRowDelegate(theme, kit, m_list));
    // The order of the two pages is fixed: refreshList shows page 0 for the list and page 1 for
    // the empty state.
    m_listOrEmpty->addWidget(m_list);
    m_listOrEmpty->addWidget(makeEmptyState(m_listOrEmpty, m_emptyTitle, m_emptyMessage));
    column->addWidget(m_listOrEmpty, 1);
    row->addWidget(left, 1);

    // The description panel and the hover highlight exist just in the wide form. In the narrow one
    // m_sidePanel stays null, and its users test for that.
    if (!mobile) {
        auto *divider = new QFrame(panel);
        divider->setObjectName(QStringLiteral("metric_picker_divider"));
        divider->setFixedWidth(1);
        divider->setAttribute(Qt::WA_StyledBackground);
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(kit.border)));
        row->addWidget(divider);
        m_sidePanel = new QLabel(panel);
        m_sidePanel->setObjectName(QStringLiteral("metric_picker_description"));
        m_sidePanel->setFixedWidth(kPopoverSidePanelWidthPx - 12);
        m_sidePanel->setWordWrap(true);
        m_sidePanel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        m_sidePanel->setStyleSheet(
            QStringLiteral("color: %1; font-size: 12px;").arg(cssColor(kit.mutedForeground)));
        row->addWidget(m_sidePanel);
        // The view reports a display row, while the highlight counts metrics, so the map is
        // searched backwards: with the map 1, 3, 4, entering row 3 sets highlight 1. A header is
        // not in the map and leaves the highlight as it was.
        connect(m_list, &QListView::entered, this, [this](const QModelIndex &index) {
            for (size_t i = 0; i < m_metricRows.size(); ++i)
                if (m_metricRows[i] == index.row())
                    setHighlight(int(i));
        });
    }
    connect(m_list, &QListView::clicked, this,
        [this](const QModelIndex &index) { selectFromDisplayRow(index.row()); });

    QPointer<QWidget> trigger = m_trigger;
    // The content height is summed on each call, so the panel is sized for the rows present at
    // that moment. The anchor lies 4 px under the trigger in window coordinates, matching the
    // window size that is passed in.
    overlay->addPanel(panel, [trigger, mobile, this](QSize window, QWidget *) {
        int content = 0;
        for (const auto &r : m_rows)
            content += rowHeight(r);
        const QSize wanted(popoverWidth(mobile), popoverHeight(content));
        const QPoint below = trigger
            ? trigger->mapTo(trigger->window(), QPoint(0, trigger->height() + 4))
            : QPoint();
        return anchoredPanelRect(window, below, wanted);
    });
}

// The scroll position is read before the list pointer is dropped, as the next opening may return
// to it. The query, filtered list and rows stay as they are. Stopping the timer matters when the
// popover is reopened quickly: the old wait would otherwise fire for the new list.
void QuerableMetricsDropdown2::handlePopoverClosed()
{
    if (m_list)
        m_rememberedOffset = m_list->verticalScrollBar()->value();
    m_pendingScroll = false;
    m_scrollTimer->stop();
    m_list = nullptr;
    m_model = nullptr;
    m_searchField = nullptr;
    m_sidePanel = nullptr;
    m_listOrEmpty = nullptr;
    m_emptyTitle = m_emptyMessage = nullptr;
    m_highlight.reset();
}

void QuerableMetricsDropdown2::scheduleOpeningScroll()
{
    // After the frame that shows the list, then the short wait, as the list settles first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The popover can close before this queued call runs, and again during the wait that
            // follows, so both steps check that it is still open.
            if (!isPopoverOpen())
                return;
            m_scrollTimer->start(kScrollWaitMs, [this] {
                if (!isPopoverOpen())
                    return;
                m_pendingScroll = true;
                if (m_list && m_list->isVisible())
                    applyOpeningScroll();
            });
        },
        Qt::QueuedConnection);
}

// The rule gets both the selection and the offset from the last opening and may return no offset,
// in which case the list stays where it is. The scroll bar limits a value beyond its range, so an
// offset saved from a longer list is cut to the end.
void QuerableMetricsDropdown2::applyOpeningScroll()
{
    m_pendingScroll = false;
    const auto selected = m_options.selectedMetric
        ? std::optional<QString>(m_options.selectedMetric->variable)
        : std::nullopt;
    if (const auto offset = openingScrollOffset(m_filtered, selected, m_rememberedOffset))
        m_list->verticalScrollBar()->setValue(*offset);
}

// The index counts metrics, not display rows, and must be below the size of m_metricRows; no value
// clears the highlight. Keys and mouse both come through here, so the row, the scroll position and
// the description stay in step. scrollTo moves the list just far enough to show the row, and a
// fully visible one doesn't move.
void QuerableMetricsDropdown2::setHighlight(std::optional<int> index)
{
    m_highlight = index;
    if (!m_model)
        return;
    m_model->setHighlightRow(index ? m_metricRows[size_t(*index)] : -1);
    if (index) {
        const QModelIndex row = m_model->index(m_metricRows[size_t(*index)]);
        m_list->scrollTo(row);
        if (m_sidePanel)
            m_sidePanel->setText(row.data(DescriptionRole).toString());
    }
}

// Clicks arrive as display rows, so a click on a header ends here without effect and leaves the
// popover open.
void QuerableMetricsDropdown2::selectFromDisplayRow(int displayRow)
{
    if (displayRow < 0 || displayRow >= int(m_rows.size()))
        return;
    const MetricListRow &row = m_rows[size_t(displayRow)];
    if (row.kind == MetricRowKind::metric)
        selectMetric(m_filtered[size_t(row.metric)]);
}

// The popover closes before the report, so the owner's callback can open another dialog or replace
// the metrics without a list still on screen. The selection itself isn't changed here: the trigger
// keeps its old text until the owner calls setSelectedMetric.
void QuerableMetricsDropdown2::selectMetric(const VelmoraQuerableMetric &metric)
{
    const VelmoraQuerableMetric picked = metric; // the list goes with the popover
    closePopover();
    if (m_options.onMetricSelected)
        m_options.onMetricSelected(picked);
    if (m_sidePanel)
        m_sidePanel->clear();
    m_highlight.reset();
}

// The sheet gets copies of the metrics and the selection as they are now, so a later change of the
// source doesn't alter an open sheet. It starts with the popover's last search text, but what is
// typed in the sheet isn't written back.
void QuerableMetricsDropdown2::openSheet()
{
    auto *overlay = new ModalOverlay(this, QColor(0, 0, 0, 138), true);
    overlay->setObjectName(QStringLiteral("metric_picker_sheet_layer"));
    m_sheet = overlay;
    connect(overlay, &ModalOverlay::dismissRequested, overlay, &ModalOverlay::closeOverlay);
    auto *panel = new ModalPanel(QStringLiteral("metric_picker_sheet"), overlay);
    const AppTheme theme = appThemeOf(this);
    panel->setStyleSheet(
        QStringLiteral("#metric_picker_sheet { background: %1; border: 1px solid %2;"
                       " border-bottom: none; border-top-left-radius: 16px;"
                       " border-top-right-radius: 16px; }")
            .arg(cssColor(theme.scheme.surfaceContainerLow), cssColor(kitThemeOf(this).border)));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 10, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(makeDragHandle(panel), 0, Qt::AlignHCenter);
    QPointer<ModalOverlay> sheet = overlay;
    // The callback is copied, so the pick handler needs nothing from this widget. As in the
    // popover, the layer closes first and the pick is reported after.
    auto onSelected = m_options.onMetricSelected;
    auto *content = new MobileBottomSheetContent(
        m_options.label, resolveMetricsOnOffer(m_options.metrics, m_attached.data()),
        m_options.selectedMetric,
        [sheet, onSelected](const VelmoraQuerableMetric &metric) {
            const VelmoraQuerableMetric picked = metric;
            if (sheet)
                sheet->closeOverlay();
            if (onSelected)
                onSelected(picked);
        },
        m_searchText, pickerTexts(), panel);
    layout->addWidget(content, 1);
    // The sheet is as high as its content asks for, within a limit taken from the window's height.
    overlay->addPanel(panel, [](QSize window, QWidget *sheetPanel) {
        return bottomSheetRect(
            window, sheetPanel->sizeHint().height(), sheetMaxHeight(window.height()));
    });
    overlay->open();
    content->searchField()->editor()->setFocus();
}

// ---------------------------------------------------------------------------------------------

class SheetListModel : public QAbstractListModel
{
public:
    explicit SheetListModel(QObject *parent) : QAbstractListModel(parent) { }
    // Like the popover's model, this keeps a pointer to the caller's list, which must be set again
    // whenever that list is replaced. There are no headers here, so a row number is also the
    // metric's position.
    void setContent(
        const MetricList *metrics, std::optional<QString> selected, Brightness brightness)
    {
        beginResetModel();
        m_metrics = metrics;
        m_selected = std::move(selected);
        m_brightness = brightness;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Before the first setContent the list pointer is null, which counts as an empty list.
        return parent.isValid() || !m_metrics ? 0 : int(m_metrics->size());
    }
    // No height is offered here, because it depends on how the description wraps at the view's
    // width. The delegate measures that itself.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const auto &m = (*m_metrics)[size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            return m.variable;
        case NameRole:
            return metricNameShown(m.variable);
        case DescriptionRole:
            return metricDescriptionShown(m);
        case ColorRole:
            return getColorForVariable(m.variable, m_brightness);
        case SelectedRole:
            return m_selected && *m_selected == m.variable;
        default:
            return {};
        }
    }

private:
    const MetricList *m_metrics = nullptr;
    std::optional<QString> m_selected;
    Brightness m_brightness = Brightness::Light;
};

namespace {

/// The sheet's rows: the variable, up to four lines of description, a check on the selected one.
class SheetRowDelegate : public QStyledItemDelegate
{
public:
    SheetRowDelegate(const AppTheme &theme, const ComponentKitTheme &kit, QListView *view)
        : QStyledItemDelegate(view), m_theme(theme), m_kit(kit), m_view(view)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Must equal the text width used in paint, which takes 12 px off the left and 12 + 28 off
        // the right. For a viewport of 360 px both give 308. If they differed, text would wrap
        // into another number of lines than the row has room for. The floor of 100 covers a view
        // not laid out yet.
        const int width = std::max(100, m_view->viewport()->width()) - 24 - 28;
        int height = 12 + QFontMetrics(nameFont(option)).height();
        const QString description = index.data(DescriptionRole).toString();
        if (!description.isEmpty())
            height += 2 + descriptionHeight(option, description, width);
        // A 17 px name with two description lines of 15 px needs 12 + 17 + 2 + 30 + 12 = 73 px,
        // unless the minimum is higher.
        return QSize(0, std::max(kSheetRowMinHeightPx, height + 12));
    }

    void paint(
        QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect.adjusted(0, 1, 0, -1);
        const bool selected = index.data(SelectedRole).toBool();
        if (selected) {
            p->setPen(Qt::NoPen);
            p->setBrush(colorWithAlpha(m_theme.scheme.primary, 0.10));
            p->drawRoundedRect(QRectF(r), 8, 8);
        }
        // The 28 px for the check mark are kept free in unselected rows too, so text wraps the
        // same way and the row height doesn't depend on the selection.
        QRect text = r.adjusted(12, 6, -12 - 28, -6);
        const QFont name = nameFont(option);
        p->setFont(name);
        p->setPen(m_kit.foreground);
        const int nameHeight = QFontMetrics(name).height();
        p->drawText(QRect(text.left(), text.top(), text.width(), nameHeight),
            Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(name).elidedText(
                index.data(NameRole).toString(), Qt::ElideRight, text.width()));
        const QString description = index.data(DescriptionRole).toString();
        if (!description.isEmpty()) {
            // Has to match smallFont, which the wrapping and height code measures with. Another
            // size here would overflow the lines or leave gaps.
            QFont small = option.font;
            small.setPixelSize(12);
            p->setFont(small);
            p->setPen(m_kit.mutedForeground);
            const int h = descriptionHeight(option, description, text.width());
            p->drawText(QRect(text.left(), text.top() + nameHeight + 2, text.width(), h),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                clipped(option, description, text.width()));
        }
        if (selected)
            lucideIcon(glyph::check, 18, m_theme.scheme.primary)
                .paint(p, QRect(r.right() - 30, r.center().y() - 9, 18, 18));
        p->restore();
    }

private:
    static QFont nameFont(const QStyleOptionViewItem &option)
    {
        QFont f = option.font;
        f.setPixelSize(14);
        return f;
    }
    static QFont smallFont(const QStyleOptionViewItem &option)
    {
        QFont f = option.font;
        f.setPixelSize(12);
        return f;
    }
    // At most four lines, the last one cut with an ellipsis.
    static QString clipped(const QStyleOptionViewItem &option, const QString &text, int width)
    {
        // Each line starts with all the remaining text and steps back to the previous space until
        // it fits. If "alpha beta gamma" is too wide, it is cut at position 10 to "alpha beta",
        // and "gamma" starts the next line. A single word that is too wide loses one character at
        // a time, and at least one character is taken per line, so the loop moves on even at a
        // tiny width.
        const QFontMetrics fm(smallFont(option));
        QString rest = text;
        QStringList lines;
        while (!rest.isEmpty() && lines.size() < 4) {
            int fit = rest.size();
            while (fit > 1 && fm.horizontalAdvance(rest.left(fit)) > width) {
                const int space = rest.left(fit).lastIndexOf(QLatin1Char(' '));
                fit = space > 0 ? space : fit - 1;
            }
            // On the fourth line the whole remainder is cut, not just the part that fits, since
            // that part alone would show no ellipsis. A remainder that fits is added as it is
            // below.
            if (lines.size() == 3 && fit < rest.size()) {
                lines << fm.elidedText(rest, Qt::ElideRight, width);
                rest.clear();
                break;
            }
            lines << rest.left(fit);
            rest = rest.mid(fit).trimmed();
        }
        return lines.join(QLatin1Char('\n'));
    }
    // Counts the line breaks of the text that is really drawn: three breaks mean four lines, or 60
    // px at a spacing of 15. Empty text would count as one line, so callers test for it first.
    static int descriptionHeight(const QStyleOptionViewItem &option, const QString &text, int width)
    {
        const QFontMetrics fm(smallFont(option));
        const int lines = int(clipped(option, text, width).count(QLatin1Char('\n'))) + 1;
        return lines * fm.lineSpacing();
    }

    AppTheme m_theme;
    ComponentKitTheme m_kit;
    // Not owned: the view is this delegate's parent and so lives longer. It is needed for the
    // width of its viewport.
    QListView *m_view;
};

} // namespace

MobileBottomSheetContent::MobileBottomSheetContent(QString title, MetricList metrics,
    std::optional<VelmoraQuerableMetric> selectedMetric,
    std::function<void(const VelmoraQuerableMetric &)> onMetricSelected, QString initialQuery,
    Texts texts, QWidget *parent)
    : QWidget(parent), m_metrics(std::move(metrics)), m_selected(std::move(selectedMetric)),
      m_onSelected(std::move(onMetricSelected)), m_texts(std::move(texts))
{
    setObjectName(QStringLiteral("MobileBottomSheetContent"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    if (!title.isEmpty())
        layout->addWidget(makeTitleLabel(title, this));
    TextInputOptions search;
    search.label = m_texts.searchLabel;
    search.hint = m_texts.searchHint;
    search.width = std::numeric_limits<double>::infinity();
    search.onChanged = [this](const QString &text) { filter(text); };
    m_searchField = new VelmoraDenseTextField(search, this);
    m_searchField->setObjectName(QStringLiteral("metric_sheet_search"));
    m_searchField->setText(initialQuery);
    layout->addWidget(m_searchField);
    m_listOrEmpty = new QStackedWidget(this);
    m_list = makeListView(m_listOrEmpty, QStringLiteral("metric_sheet_list"));
    m_model = new SheetListModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SheetRowDelegate(appThemeOf(this), kitThemeOf(this), m_list));
    connect(m_list, &QListView::clicked, this,
        [this](const QModelIndex &index) { tapRow(index.row()); });
    m_listOrEmpty->addWidget(m_list);
    m_listOrEmpty->addWidget(makeEmptyState(m_listOrEmpty, m_emptyTitle, m_emptyMessage));
    layout->addWidget(m_listOrEmpty, 1);
    // Comes after the list, model and empty page exist, since it writes to all three, and before
    // the measuring below, which needs the rows in place.
    filter(initialQuery);
    // The sheet takes the height of its first rows (within its limit) and keeps it while the
    // search narrows the list, so it does not jump under the user's fingers.
    int content = 0;
    // Measuring a row wraps its description, so the count stops once 2000 px are reached: with
    // rows of 50 px, after 40 of them.
    for (int i = 0; i < m_model->rowCount() && content < 2000; ++i)
        content += m_list->sizeHintForRow(i);
    // The floor of 160 px leaves room for the empty state when the first search finds nothing.
    m_listOrEmpty->setMinimumHeight(std::max(content, 160));
}

// The model points at m_filtered, so it is reset right after the list is replaced. The empty texts
// are set even when there are rows; they sit on the hidden page and do no harm. The selection
// stays the one given at the start.
void MobileBottomSheetContent::filter(const QString &query)
{
    m_filtered = filterMetrics(m_metrics, query, false);
    m_model->setContent(&m_filtered,
        m_selected ? std::optional<QString>(m_selected->variable) : std::nullopt,
        appThemeOf(this).scheme.brightness);
    m_listOrEmpty->setCurrentIndex(m_filtered.empty() ? 1 : 0);
    setEmptyTexts(m_emptyTitle, m_emptyMessage, query, m_texts);
    m_list->scrollToTop();
}

// The label holds text even while the list is showing, so the visible page decides whether there
// is a title to report.
QString MobileBottomSheetContent::emptyTitle() const
{
    return m_listOrEmpty->currentIndex() == 1 ? m_emptyTitle->text() : QString();
}

// The row number is used directly as the position in the filtered list. The metric is copied
// because the callback closes the sheet, and the filtered list belongs to this widget. Without a
// callback a tap does nothing.
void MobileBottomSheetContent::tapRow(int index)
{
    if (index < 0 || index >= int(m_filtered.size()) || !m_onSelected)
        return;
    const VelmoraQuerableMetric picked = m_filtered[size_t(index)];
    m_onSelected(picked);
}

} // namespace velmora

#include "moc_queryable_metrics_dropdown.cpp"
