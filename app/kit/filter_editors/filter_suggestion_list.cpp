/*
 * Draws a floating suggestion box below an anchor widget and reports the row chosen in it. The
 * setters store their state and end in refresh(), which finds the anchor's window, decides what is
 * visible, and places the box before showing it. An event filter on the anchor and its window
 * repeats the placing when either changes size or the anchor moves. Rows, highlight and row
 * colours live in a list model that a delegate paints, and new rows clear the highlight, so set
 * the suggestions first and the highlight after them.
 */
#include "kit/filter_editors/filter_suggestion_list.h"

#include "core/foundation/l10n/texts/tile_editor_texts.h"

#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/theme/theme_style.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

// The model, the delegate and place() share this height, so the box height can be computed from
// the row count alone.
constexpr int kRowHeightPx = 32;
constexpr int kPaddingPx = 4;
constexpr int kLoadMoreHeightPx = 32;
// Height of the whole box while loading, padding included.
constexpr int kLoadingHeightPx = 48;
constexpr int kGapPx = 2;

const QColor kHighlightBlue(0x21, 0x96, 0xF3);

class SuggestionRowDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect.adjusted(2, 1, -2, -1);
        // UserRole carries the model's highlight flag. The view's own selection is switched off
        // and plays no part here.
        if (index.data(Qt::UserRole).toBool()) {
            QColor fill = kHighlightBlue;
            fill.setAlphaF(0.35f);
            p->setPen(Qt::NoPen);
            p->setBrush(fill);
            p->drawRoundedRect(r, 4, 4);
        }
        p->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        QFont f = option.font;
        f.setPixelSize(12);
        p->setFont(f);
        // The 18 px taken from the width are the text's insets, 10 on the left and 8 on the right.
        p->drawText(r.adjusted(10, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
            option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, r.width() - 18));
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {100, kRowHeightPx};
    }
};

} // namespace

/// The rows: texts, the highlighted row and each row's domain colour.
class SuggestionListModel final : public QAbstractListModel
{
public:
    explicit SuggestionListModel(QWidget *owner) : QAbstractListModel(owner), m_owner(owner) { }

    void setRows(const QStringList &rows)
    {
        beginResetModel();
        m_rows = rows;
        // An old index would point at an unrelated row of the new list.
        m_highlight = -1;
        m_colours.clear();
        endResetModel();
    }
    void setHighlight(int index)
    {
        // Both the old and the new row are reported, so the view repaints just these two. An index
        // outside the rows, such as -1, leaves no row highlighted.
        const int old = std::exchange(m_highlight, index);
        if (old >= 0 && old < m_rows.size())
            Q_EMIT dataChanged(this->index(old), this->index(old));
        if (index >= 0 && index < m_rows.size())
            Q_EMIT dataChanged(this->index(index), this->index(index));
    }
    const QStringList &rows() const { return m_rows; }
    int highlight() const { return m_highlight; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat list: a row has no children.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return m_rows[index.row()];
        case Qt::ForegroundRole:
            return colourOf(m_rows[index.row()]);
        case Qt::UserRole:
            return index.row() == m_highlight;
        case Qt::SizeHintRole:
            return QSize(100, kRowHeightPx);
        default:
            return {};
        }
    }

private:
    // Worked out when a row is first drawn, so a long list costs only what shows.
    QColor colourOf(const QString &text) const
    {
        // The cache is mutable because data() is const. It is keyed by the text and emptied by
        // setRows().
        auto it = m_colours.constFind(text);
        if (it == m_colours.constEnd())
            it = m_colours.insert(text, getColorForVariable(text, brightnessOf(m_owner)));
        return *it;
    }

    QWidget *m_owner;
    QStringList m_rows;
    int m_highlight = -1;
    mutable QHash<QString, QColor> m_colours;
};

// The parent is the anchor's window and not the anchor, so the box can reach past the field's
// edges without being clipped.
FilterSuggestionList::FilterSuggestionList(QWidget *anchor)
    : QWidget(anchor ? anchor->window() : nullptr), m_anchor(anchor),
      m_window(anchor ? anchor->window() : nullptr)
{
    setObjectName(QStringLiteral("FilterSuggestionList"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPaddingPx, kPaddingPx, kPaddingPx, kPaddingPx);
    layout->setSpacing(0);

    m_progress = new VelmoraProgressIndicator(QString(), 0, this);
    m_progress->setObjectName(QStringLiteral("filter_suggestions_loading"));
    // The layout adds the padding above and below, which brings the loading box to 48 px.
    m_progress->setFixedHeight(kLoadingHeightPx - 2 * kPaddingPx);
    m_progress->hide();
    layout->addWidget(m_progress);

    m_model = new SuggestionListModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("filter_suggestions_rows"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SuggestionRowDelegate(m_list));
    // Holds because sizeHint() gives the same size for every row; rows of differing height would
    // need this off.
    m_list->setUniformItemSizes(true);
    m_list->setFocusPolicy(Qt::NoFocus);
    // Mouse presses land on the viewport, so it needs the policy as well as the view.
    m_list->viewport()->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the rounded background from paintEvent() show through behind the rows.
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    // Chosen on the press: the press takes the field's focus, and the choice gives it back.
    connect(m_list, &QListView::pressed, this,
        [this](const QModelIndex &index) { choose(index.row()); });
    layout->addWidget(m_list, 1);

    m_loadMore = new VelmoraTextButton(
        tx(l10n::tkLoadMore),
        [this] {
            // Looked up at the click, so the callback may be set after construction or not at all.
            if (m_onLoadMore)
                m_onLoadMore();
        },
        this);
    m_loadMore->setObjectName(QStringLiteral("filter_suggestions_load_more"));
    m_loadMore->setFocusPolicy(Qt::NoFocus);
    m_loadMore->hide();
    layout->addWidget(m_loadMore, 0, Qt::AlignLeft);

    // An anchor without a parent is its own window. m_window then stays null until followWindow()
    // finds a real one, and place() does nothing meanwhile.
    if (m_window && m_window != m_anchor)
        m_window->installEventFilter(this);
    else
        m_window = nullptr;
    if (m_anchor)
        m_anchor->installEventFilter(this);
    hide();
}

void FilterSuggestionList::setSuggestions(const QStringList &suggestions)
{
    m_model->setRows(suggestions);
    m_list->scrollToTop();
    refresh();
}

void FilterSuggestionList::setHighlight(int index)
{
    m_model->setHighlight(index);
    // Clearing the highlight with -1 leaves the scroll position alone.
    if (index >= 0 && index < m_model->rows().size())
        m_list->scrollTo(m_model->index(index));
}

void FilterSuggestionList::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    // The rows stay in the model while loading and show again when it ends.
    m_loading = loading;
    refresh();
}

void FilterSuggestionList::setLoadMoreVisible(bool visible)
{
    if (visible == m_loadMoreVisible)
        return;
    m_loadMoreVisible = visible;
    refresh();
}

void FilterSuggestionList::setMaxSize(std::optional<int> maxWidth, int maxHeight)
{
    m_maxWidth = maxWidth;
    m_maxHeight = maxHeight;
    refresh();
}

void FilterSuggestionList::setWanted(bool wanted)
{
    // Unlike setLoading(), this has no shortcut for an equal value, so a repeated call checks the
    // anchor's visibility again.
    m_wanted = wanted;
    refresh();
}

QStringList FilterSuggestionList::suggestions() const
{
    return m_model->rows();
}

int FilterSuggestionList::highlight() const
{
    return m_model->highlight();
}

void FilterSuggestionList::choose(int row)
{
    if (row >= 0 && row < m_model->rows().size() && m_onChosen)
        m_onChosen(row);
}

void FilterSuggestionList::followWindow()
{
    // The field may have moved into another window (or into its first one) since.
    QWidget *window = m_anchor ? m_anchor->window() : nullptr;
    if (!window || window == m_window || window == m_anchor)
        return;
    // The old window's filter goes first, so its resizes no longer place a box that lives
    // elsewhere.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    // Qt hides a widget when its parent changes. refresh() calls this before its visibility test
    // and so shows the box again.
    setParent(window);
    m_window->installEventFilter(this);
}

void FilterSuggestionList::refresh()
{
    followWindow();
    const bool hasRows = !m_model->rows().isEmpty();
    // A visible "Load more" button alone does not open the box; it takes rows or loading.
    const bool shown = m_wanted && m_anchor && m_anchor->isVisible() && (hasRows || m_loading);
    m_progress->setVisible(m_loading);
    m_list->setVisible(!m_loading && hasRows);
    m_loadMore->setVisible(!m_loading && m_loadMoreVisible);
    if (!shown) {
        hide();
        return;
    }
    // Placed before show(), so the box does not appear first at an old position.
    place();
    if (!isVisible()) {
        show();
        // Puts the box above its siblings in the window, which may have been created later.
        raise();
    }
}

void FilterSuggestionList::place()
{
    if (!m_anchor || !m_window)
        return;
    // mapTo() needs m_window to be an ancestor of the anchor, which followWindow() sees to during
    // refresh().
    const QPoint topLeft = m_anchor->mapTo(m_window, QPoint(0, m_anchor->height() + kGapPx));
    // With a limit of 300, a 150 px field gets a 200 px box and a 500 px field a 300 px one.
    const int width
        = m_maxWidth ? std::min(*m_maxWidth, std::max(m_anchor->width(), 200)) : m_anchor->width();
    // Three rows and the button give 8 + 96 + 32 = 136 px. Ten rows give 328 and are cut to the
    // height limit, and the list scrolls. However little room the window leaves, the height does
    // not drop below one row.
    int height = 2 * kPaddingPx;
    if (m_loading)
        height += kLoadingHeightPx - 2 * kPaddingPx;
    else
        height += int(m_model->rows().size()) * kRowHeightPx
            + (m_loadMoreVisible ? kLoadMoreHeightPx : 0);
    height = std::min(height, m_maxHeight);
    // A field near the bottom of the window keeps its box inside the window.
    height = std::max(kRowHeightPx, std::min(height, m_window->height() - topLeft.y()));
    setGeometry(QRect(topLeft, QSize(width, height)));
}

bool FilterSuggestionList::eventFilter(QObject *watched, QEvent *event)
{
    // The window's height limits the box, so a resize matters even when the field stays put.
    if (watched == m_window && event->type() == QEvent::Resize && isVisible())
        place();
    if (watched == m_anchor) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (isVisible())
                place();
            break;
        case QEvent::Hide:
            // m_wanted is left as it is, so a later refresh() can show the box again once the
            // anchor is visible.
            hide();
            break;
        default:
            break;
        }
    }
    // The base class returns false, so the anchor and the window still handle their own events.
    return QWidget::eventFilter(watched, event);
}

void FilterSuggestionList::paintEvent(QPaintEvent *)
{
    const ComponentKitTheme kit = kitThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kit.border, 1));
    p.setBrush(kit.popover);
    // The half-pixel inset centres the 1 px border on whole pixels and keeps it inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace velmora

#include "moc_filter_suggestion_list.cpp"
