/*
 * Draws a table's chosen columns as removable pills below a picker that adds more. The selector
 * first shows a progress indicator, then a queued call builds the picker and one chip per column
 * in a wrapping layout. Picking a metric reports a new list at once, while a chip's remove button
 * runs the shrink animation first and reports when it ends. The selector's own list stays as
 * constructed, so the owner has to make a new selector from each reported list before the next
 * change.
 */
#include "kit/query_pickers/input/column_selector.h"

#include "core/foundation/l10n/texts/sessions_texts.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace velmora {

namespace {
constexpr int kChipPaddingX = 10;
constexpr int kChipHeight = 28;

// Runs from 0 to 1 as a double, so the chip can use the value as a fraction; curves of the Back
// kind pass outside that range on the way. The parent owns the animation.
QVariantAnimation *makeAnimation(QObject *parent, int ms, QEasingCurve::Type curve)
{
    auto *a = new QVariantAnimation(parent);
    a->setDuration(ms);
    a->setStartValue(0.0);
    a->setEndValue(1.0);
    a->setEasingCurve(curve);
    return a;
}

double valueOf(const QVariantAnimation *a)
{
    return a->currentValue().toDouble();
}
} // namespace

WrapLayout::WrapLayout(QWidget *parent, int spacing) : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

// Frees the layout items only. The widgets behind them belong to their parent widget.
WrapLayout::~WrapLayout()
{
    for (QLayoutItem *item : m_items)
        delete item;
}

void WrapLayout::addItem(QLayoutItem *item)
{
    m_items.push_back(item);
}

// Null past the end is required: Qt walks a layout by raising the index until it gets null.
QLayoutItem *WrapLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[size_t(index)] : nullptr;
}

QLayoutItem *WrapLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem *item = m_items[size_t(index)];
    m_items.erase(m_items.begin() + index);
    return item;
}

// The largest single item rather than a whole row, so the container may shrink until each line
// holds one item; the full height comes from heightForWidth.
QSize WrapLayout::minimumSize() const
{
    QSize size;
    for (QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

void WrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

// Walks the items the same way for measuring and for placing, so heightForWidth and setGeometry
// agree. For example, with width 200, spacing 8 and items of 90, 90 and 60 by 28, the second spans
// 98 to 188, the third would end at 196 + 60 = 256 and moves to y = 36, and the result is 64.
int WrapLayout::place(const QRect &rect, bool apply) const
{
    int x = rect.x(), y = rect.y(), lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        const QSize hint = item->sizeHint();
        // The first item of a line is not wrapped, however wide, or it would leave an empty line
        // above it. QRect::right() is x + width - 1, hence the + 1: an item that ends exactly at
        // the edge still fits.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + (m_runSpacing < 0 ? spacing() : m_runSpacing);
            lineHeight = 0;
        }
        // An item wider than the row is cut to it (a chip elides its name).
        if (apply)
            item->setGeometry(
                QRect(QPoint(x, y), QSize(std::min(hint.width(), rect.width()), hint.height())));
        x += hint.width() + spacing();
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y();
}

ColumnChip::ColumnChip(
    QString label, std::function<void()> onRemove, bool isRequired, QWidget *parent)
    : QWidget(parent), m_label(std::move(label)), m_onRemove(std::move(onRemove)),
      m_required(isRequired), m_entry(makeAnimation(this, kChipEntryMs, QEasingCurve::OutBack)),
      m_exit(makeAnimation(this, kChipExitMs, QEasingCurve::InBack)),
      m_hover(makeAnimation(this, kChipHoverMs, QEasingCurve::OutCubic))
{
    setObjectName(QStringLiteral("ColumnChip"));
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::Medium);
    setFont(f);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kChipPaddingX, 0, 6, 0);
    row->setSpacing(0);
    row->addStretch(1);
    // A remove callback wins over the required flag; with neither, the chip has no button or
    // marker and sizeHint keeps no room for one.
    if (m_onRemove) {
        m_remove = new VelmoraIconButton(
            glyph::x, [this] { startExit(); }, QString(), 10, this);
        m_remove->setObjectName(QStringLiteral("column_chip_remove"));
        m_remove->setBorderless(true);
        row->addWidget(m_remove, 0, Qt::AlignVCenter);
    } else if (m_required) {
        auto *marker = new QLabel(this);
        marker->setObjectName(QStringLiteral("column_chip_required"));
        marker->setToolTip(tx(l10n::pickerRequiredColumn));
        marker->setPixmap(
            lucideIcon(glyph::lock, 10, kitThemeOf(this).mutedForeground).pixmap(10, 10));
        m_marker = marker;
        row->addWidget(marker, 0, Qt::AlignVCenter);
    }
    for (QVariantAnimation *a : {m_entry, m_exit, m_hover})
        connect(a, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // The removal is reported at the end of the shrink. The exit value then stays at 1, so the
    // chip keeps scale 0 and shows nothing until the owner replaces it.
    connect(m_exit, &QVariantAnimation::finished, this, [this] {
        if (m_onRemove)
            m_onRemove();
    });
    m_entry->start();
}

// Must stay the inverse of labelWidth: a 60 px name with a button asks for 20 + 60 + 22 = 102, and
// labelWidth gives 102 - 20 - 22 = 60, so the name is not elided.
QSize ColumnChip::sizeHint() const
{
    const int extra = m_remove || m_marker ? 4 + 18 : 0;
    return QSize(
        kChipPaddingX * 2 + QFontMetrics(font()).horizontalAdvance(m_label) + extra, kChipHeight);
}

double ColumnChip::scale() const
{
    return columnChipScale(valueOf(m_entry), valueOf(m_exit), valueOf(m_hover));
}

void ColumnChip::startExit()
{
    if (m_exit->state() == QAbstractAnimation::Running)
        return;
    // The buttons are not drawn scaled, so they leave with the first frame of the shrink.
    if (m_remove)
        m_remove->hide();
    m_exit->start();
}

// Turning the direction of a running animation continues from its current value, so a quick enter
// and leave does not jump. A stopped one has to be started: forward from 0, backward from the end.
void ColumnChip::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    m_hover->setDirection(QAbstractAnimation::Forward);
    if (m_hover->state() != QAbstractAnimation::Running)
        m_hover->start();
}

void ColumnChip::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    m_hover->setDirection(QAbstractAnimation::Backward);
    if (m_hover->state() != QAbstractAnimation::Running)
        m_hover->start();
}

void ColumnChip::paintEvent(QPaintEvent *)
{
    const AppTheme theme = appThemeOf(this);
    const ComponentKitTheme kit = kitThemeOf(this);
    const double hover = valueOf(m_hover);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double s = scale();
    p.translate(centre);
    p.scale(s, s);
    p.translate(-centre);
    // The inset leaves room for the shadow and the hover growth inside the widget, which clips
    // painting: at height 28 the shadow reaches (11.5 + 1.5) * 1.05 = 13.65 of the 14 px from the
    // centre.
    const QRectF pill = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    // OutCubic stays within 0 to 1, so hover is valid as an alpha and a colour fraction. The brush
    // set here is still active when the outline is drawn below, and that call paints the
    // background.
    if (hover > 0) {
        QColor shadow(0, 0, 0, int(30 * hover));
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawRoundedRect(pill.translated(0, 1.5), pill.height() / 2, pill.height() / 2);
        QColor fill = theme.scheme.surfaceContainerHigh;
        fill.setAlphaF(hover);
        p.setBrush(fill);
    } else {
        p.setBrush(Qt::NoBrush);
    }
    const QColor border = QColor::fromRgbF(
        kit.border.redF() + (theme.scheme.primary.redF() - kit.border.redF()) * hover,
        kit.border.greenF() + (theme.scheme.primary.greenF() - kit.border.greenF()) * hover,
        kit.border.blueF() + (theme.scheme.primary.blueF() - kit.border.blueF()) * hover);
    p.setPen(QPen(border, 1));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    p.setPen(theme.scheme.onSurface);
    p.drawText(QRectF(kChipPaddingX, 0, labelWidth(), height()), Qt::AlignVCenter | Qt::AlignLeft,
        shownLabel());
}

int ColumnChip::labelWidth() const
{
    return std::max(0, width() - kChipPaddingX * 2 - (m_remove || m_marker ? 4 + 18 : 0));
}

QString ColumnChip::shownLabel() const
{
    // Measured as sizeHint measures, so a chip given its asked width keeps its whole name.
    const QFontMetrics metrics(font());
    if (metrics.horizontalAdvance(m_label) <= labelWidth())
        return m_label;
    return metrics.elidedText(m_label, Qt::ElideRight, labelWidth());
}

void ColumnChip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A name cut to the chip's width is read whole in its tooltip.
    setToolTip(shownLabel() == m_label ? QString() : m_label);
}

IntegrationAwareColumnSelector::IntegrationAwareColumnSelector(DomainType domainType,
    QStringList selectedColumns, std::function<void(const QStringList &)> onColumnsChanged,
    QStringList requiredColumns, QWidget *parent)
    : QWidget(parent), m_domain(domainType), m_selected(std::move(selectedColumns)),
      m_onChanged(std::move(onColumnsChanged)), m_required(std::move(requiredColumns))
{
    setObjectName(QStringLiteral("IntegrationAwareColumnSelector"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_loading = new VelmoraProgressIndicator(QString(), 0, this);
    m_loading->setObjectName(QStringLiteral("column_selector_loading"));
    layout->addWidget(m_loading, 0, Qt::AlignCenter);
    // The integration list is a result that is already complete; it arrives after this frame.
    QPointer<IntegrationAwareColumnSelector> self = this;
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->build(columnSelectorIntegrations());
        },
        Qt::QueuedConnection);
}

// Empty until build has run. The sort uses the "order" property set there, so the result follows
// the shown order.
std::vector<ColumnChip *> IntegrationAwareColumnSelector::chips() const
{
    std::vector<ColumnChip *> all;
    for (ColumnChip *c : findChildren<ColumnChip *>())
        all.push_back(c);
    std::sort(all.begin(), all.end(), [](ColumnChip *a, ColumnChip *b) {
        return a->property("order").toInt() < b->property("order").toInt();
    });
    return all;
}

void IntegrationAwareColumnSelector::build(const std::vector<IntegrationWithMethod> &integrations)
{
    delete m_loading;
    m_loading = nullptr;
    m_offered = getAvailableColumns(m_domain, integrations);
    // Sorted after the tags metric was appended, so that one is placed by name as well.
    std::stable_sort(m_offered.begin(), m_offered.end(),
        [](const auto &a, const auto &b) { return a.variable < b.variable; });
    QHash<QString, VelmoraQuerableMetric> byVariable;
    for (const auto &m : m_offered)
        byVariable.insert(m.variable, m);

    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    QuerableMetricsDropdownOptions picker;
    picker.label = tx(l10n::pickerAddColumnLower);
    picker.showLabel = true;
    picker.metrics = m_offered;
    picker.onMetricSelected = [this](const VelmoraQuerableMetric &m) {
        if (const auto next = columnsWithAdded(m_selected, m.variable); next && m_onChanged)
            m_onChanged(*next);
    };
    m_picker = new QuerableMetricsDropdown2(picker, this);
    layout->addWidget(m_picker, 0, Qt::AlignLeft);
    layout->addSpacing(12);
    if (m_selected.isEmpty())
        return;
    auto *chips = new QWidget(this);
    chips->setObjectName(QStringLiteral("column_chips"));
    auto *wrap = new WrapLayout(chips, 8);
    int order = 0;
    // Only the display is reordered: removal works on m_selected, so the owner gets its own order
    // back. With [c, a, b] and b required the chips read b, a, c, and removing a reports [c, b].
    for (const QString &column : chipColumnOrder(m_selected, m_required)) {
        const bool required = m_required.contains(column);
        // Left empty for a required column, which makes the chip show its lock marker in place of
        // the button.
        std::function<void()> remove;
        if (!required)
            remove = [this, column] {
                if (m_onChanged)
                    m_onChanged(columnsWithRemoved(m_selected, column));
            };
        auto *chip = new ColumnChip(columnChipLabel(column, byVariable), remove, required, chips);
        chip->setProperty("order", order++);
        chip->setProperty("column", column);
        wrap->addWidget(chip);
    }
    layout->addWidget(chips);
    layout->addSpacing(12);
}

} // namespace velmora

#include "moc_column_selector.cpp"
