/*
 * Draws a sidebar of grouped, foldable entries whose looks come from style objects handed down the
 * widget tree. A sidebar and a group each carry a style and announce a new one through changed();
 * groups and items search their ancestors for these carriers, connect to them and fall back to the
 * theme when no style is found. An item passes its selected, hovered and pressed state to the
 * style's functions and hands the results to icon, label, arrow and background. Since children
 * exist before the parent that takes them, the search runs again on reparenting and, while
 * incomplete, at polish.
 */
#include "kit/shell_kit/sidebar/f_sidebar.h"

#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/kit_form.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace velmora {

namespace {
// The row's corners and the gap under each sub-entry are fixed, whatever a style says.
constexpr double rowRadiusPx = 6;
constexpr int subEntryGapPx = 2;

// Rounds to the nearest pixel with halves away from zero, so 2.5 becomes 3 where a plain cast
// would give 2.
int px(double value)
{
    return int(std::lround(value));
}

QMargins rounded(const QMarginsF &m)
{
    return QMargins(px(m.left()), px(m.top()), px(m.right()), px(m.bottom()));
}

template<typename T> T *nearestAbove(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *found = qobject_cast<T *>(w))
            return found;
    return nullptr;
}

} // namespace

// Compares the pointers, not the contents: a second style object with equal values still counts as
// new and makes the connected groups and items restyle.
void FSidebarData::setStyle(std::shared_ptr<const FSidebarStyle> style)
{
    if (style == m_style)
        return;
    m_style = std::move(style);
    Q_EMIT changed();
}

FSidebarData *FSidebarData::maybeOf(const QWidget *widget)
{
    if (auto *self = qobject_cast<FSidebarData *>(const_cast<QWidget *>(widget)))
        return self;
    return nearestAbove<FSidebarData>(widget);
}

void FSidebarGroupData::setGroupStyle(std::shared_ptr<const FSidebarGroupStyle> style)
{
    if (style == m_style)
        return;
    m_style = std::move(style);
    Q_EMIT changed();
}

FSidebarGroupData *FSidebarGroupData::maybeOf(const QWidget *widget)
{
    if (auto *self = qobject_cast<FSidebarGroupData *>(const_cast<QWidget *>(widget)))
        return self;
    return nearestAbove<FSidebarGroupData>(widget);
}

// ---- icon and label -----------------------------------------------------------------------

FSidebarIcon::FSidebarIcon(char32_t glyph, QWidget *parent) : QWidget(parent), m_glyph(glyph)
{
    // Mouse events fall through to the row, whose event filter handles hover and clicks for the
    // whole entry.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_look.color = palette().color(QPalette::WindowText);
}

void FSidebarIcon::applyIconLook(const FSidebarIconLook &look)
{
    const bool resized = look.sizePx != m_look.sizePx;
    const bool repaint = resized || look.color != m_look.color;
    m_look = look;
    if (resized) {
        setFixedSize(look.sizePx, look.sizePx);
        updateGeometry();
    }
    if (repaint)
        update();
}

// One turn here is a quarter circle: paintEvent() multiplies by 90 degrees, so the arrow pointing
// right at fold 0 points down at fold 1.
void FSidebarIcon::setTurns(double turns)
{
    if (turns == m_turns)
        return;
    m_turns = turns;
    update();
}

QSize FSidebarIcon::sizeHint() const
{
    return QSize(m_look.sizePx, m_look.sizePx);
}

void FSidebarIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double s = m_look.sizePx;
    p.translate(width() / 2.0, height() / 2.0);
    if (m_turns != 0)
        p.rotate(90.0 * m_turns);
    p.setPen(m_look.color);
    p.setFont(lucideFont(m_look.sizePx));
    p.drawText(QRectF(-s / 2, -s / 2, s, s), Qt::AlignCenter, lucideGlyph(m_glyph));
}

FSidebarLabel::FSidebarLabel(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Ignoring the hinted width lets the layout make the label narrower than its text, which
    // paintEvent() then cuts with an ellipsis.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAccessibleName(text);
    m_look.font = font();
    m_look.color = palette().color(QPalette::WindowText);
}

void FSidebarLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void FSidebarLabel::applyTextLook(const FSidebarTextLook &look)
{
    const bool fontChanged = look.font != m_look.font;
    if (!fontChanged && look.color == m_look.color)
        return;
    m_look = look;
    if (fontChanged)
        updateGeometry();
    update();
}

QSize FSidebarLabel::sizeHint() const
{
    const QFontMetrics metrics(m_look.font);
    return QSize(metrics.horizontalAdvance(m_text), metrics.height());
}

void FSidebarLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(m_look.font);
    p.setPen(m_look.color);
    const QString shown = p.fontMetrics().elidedText(m_text, Qt::ElideRight, width());
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, shown);
}

// ---- sidebar and group ----------------------------------------------------------------------

FSidebar::FSidebar(std::vector<QWidget *> children, QWidget *footer,
    std::shared_ptr<const FSidebarStyle> style, double width, QWidget *parent)
    : FSidebarData(parent), m_footer(footer)
{
    setObjectName(QStringLiteral("FSidebar"));
    // Set before the children are added: a group resolves on being reparented and then already
    // finds this style.
    setStyle(std::move(style));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 16);
    column->setSpacing(0);
    m_content = new QScrollArea(this);
    m_content->setWidgetResizable(true);
    m_content->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget(m_content);
    list->setObjectName(QStringLiteral("FSidebarContent"));
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    for (QWidget *child : children)
        listLayout->addWidget(child);
    listLayout->addStretch(1);
    m_content->setWidget(list);
    column->addWidget(m_content, 1);
    column->addSpacing(12);
    if (footer)
        column->addWidget(footer);
    setWidth(width);
}

void FSidebar::setWidth(double width)
{
    setFixedWidth(px(width));
}

FSidebarGroup::FSidebarGroup(std::vector<QWidget *> children, QWidget *parent)
    : FSidebarGroupData(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    // Two entries of 36 px come to 2 + 36 + 2 + 36 + 2 + 24 = 102 px, before the insets that
    // apply() sets.
    m_layout->addSpacing(2);
    for (QWidget *child : children) {
        m_layout->addWidget(child);
        m_layout->addSpacing(2);
    }
    m_layout->addSpacing(24);
    // Comes after the children: items reparented above found this group without a style, and the
    // changed() sent from here makes them restyle.
    resolve();
}

// A ParentChange event reaches only the widget that is moved itself, not those below it, so a
// group whose ancestor was put into a sidebar looks again at Polish. Every event still goes on to
// the base class.
bool FSidebarGroup::event(QEvent *event)
{
    // A group made before its sidebar finds it when it is reparented or first shown.
    if (event->type() == QEvent::ParentChange || (event->type() == QEvent::Polish && !m_data))
        resolve();
    else if (event->type() == QEvent::PaletteChange && !m_data)
        apply(); // the theme's fallback follows a theme switch
    return FSidebarGroupData::event(event);
}

void FSidebarGroup::resolve()
{
    FSidebarData *data = FSidebarData::maybeOf(parentWidget());
    if (data != m_data) {
        // Without this the group would go on following the sidebar it left.
        disconnect(m_connection);
        m_data = data;
        if (data)
            m_connection = connect(data, &FSidebarData::changed, this, &FSidebarGroup::apply);
    }
    apply();
}

void FSidebarGroup::apply()
{
    std::shared_ptr<const FSidebarGroupStyle> style;
    if (m_data && m_data->style() && m_data->style()->groupStyle)
        style = m_data->style()->groupStyle;
    else
        style = FSidebarGroupStyle::fromTheme(kitTheme(this));
    // The insets are read before the move below empties the pointer.
    m_layout->setContentsMargins(rounded(style->insets));
    setGroupStyle(std::move(style));
}

// ---- item -----------------------------------------------------------------------------------

FSidebarItem::FSidebarItem(Options options, QWidget *parent)
    : QWidget(parent), m_icon(options.icon), m_label(options.label), m_selected(options.selected),
      m_expanded(options.startsOpen), m_fold(options.startsOpen ? 1.0 : 0.0),
      m_onClick(std::move(options.onClick)), m_onHover(std::move(options.onHover))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("FSidebarItemRow"));
    m_row->setCursor(Qt::PointingHandCursor);
    m_row->setAttribute(Qt::WA_Hover);
    m_row->installEventFilter(this);
    auto *rowLayout = new QHBoxLayout(m_row);
    rowLayout->setSpacing(0);
    if (!m_icon)
        m_icon = new QWidget(m_row);
    if (!m_label)
        m_label = new QWidget(m_row);
    m_icon->setParent(m_row);
    m_label->setParent(m_row);
    m_arrow = new FSidebarIcon(glyph::chevronRight, m_row);
    // The layout holds icon, gap, label, gap, arrow at positions 0 to 4. applyStyle() and
    // setSubEntries() reach the gaps by itemAt(1) and itemAt(3), so a missing icon or label is
    // replaced by an empty widget, and a new part must not shift these numbers.
    rowLayout->addWidget(m_icon, 0, Qt::AlignVCenter);
    rowLayout->addSpacing(12);
    rowLayout->addWidget(m_label, 1);
    rowLayout->addSpacing(8);
    rowLayout->addWidget(m_arrow, 0, Qt::AlignVCenter);
    outer->addWidget(m_row);

    // The sub-entries are shown through a clip whose height follows the fold value.
    m_clip = new QWidget(this);
    m_clip->setObjectName(QStringLiteral("FSidebarSubEntries"));
    m_clip->installEventFilter(this);
    m_column = new QWidget(m_clip);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setSpacing(0);
    // Keeps the column at least as tall as its entries need, so folding cuts them off at the
    // clip's edge instead of squashing them.
    m_columnLayout->setSizeConstraint(QLayout::SetMinimumSize);
    outer->addWidget(m_clip);

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(foldDurationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_fold = value.toDouble();
        layoutSubEntries();
    });

    // Hidden beforehand because setSubEntries() returns at once for an empty list, which equals
    // the empty member, and so would not hide them.
    m_arrow->hide();
    m_clip->hide();
    setSubEntries(std::move(options.subEntries));
    // Comes last, since it styles the parts made above and sets the arrow gap, which
    // setSubEntries() left at 0 for want of a style.
    resolve();
}

FSidebarItem::~FSidebarItem()
{
    // As a child object the animation is deleted only after the item's own members are gone;
    // stopped here, it no longer calls into them.
    m_animation->stop();
}

FSidebarItemStates FSidebarItem::states() const
{
    FSidebarItemStates states;
    if (m_selected)
        states |= FSidebarItemState::selected;
    if (m_hovered)
        states |= FSidebarItemState::hovered;
    if (m_pressed)
        states |= FSidebarItemState::pressed;
    return states;
}

void FSidebarItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    applyLook();
}

// Puts a new list of nested widgets under the row. Dropped ones are hidden, not deleted, and
// remain children of the column; the same list in the same order changes nothing.
void FSidebarItem::setSubEntries(std::vector<QWidget *> subEntries)
{
    if (subEntries == m_subEntries)
        return;
    for (QWidget *old : m_subEntries) {
        m_columnLayout->removeWidget(old);
        old->hide();
    }
    // With the widgets removed only the spacers are left; takeAt() hands over their ownership,
    // hence the delete.
    while (QLayoutItem *spacer = m_columnLayout->takeAt(0))
        delete spacer;
    m_subEntries = std::move(subEntries);
    for (QWidget *entry : m_subEntries) {
        entry->setParent(m_column);
        m_columnLayout->addWidget(entry);
        m_columnLayout->addSpacing(subEntryGapPx);
        // setParent() hides a widget, and an entry kept from the old list was hidden above, so
        // each has to be shown again.
        entry->show();
    }
    m_arrow->setVisible(hasSubEntries());
    if (auto *rowLayout = qobject_cast<QHBoxLayout *>(m_row->layout()))
        if (QLayoutItem *gap = rowLayout->itemAt(3); gap && gap->spacerItem())
            gap->spacerItem()->changeSize(
                hasSubEntries() && m_style ? px(m_style->arrowGap) : 0, 0);
    layoutSubEntries();
}

// Applies m_fold to the arrow and the clip. Three entries of 30 px with their 2 px gaps make a
// column of 96 px, insets aside; at a fold of 0.25 the clip shows the top 24 px of it. At 0 the
// clip is hidden altogether, so Tab does not reach the folded entries.
void FSidebarItem::layoutSubEntries()
{
    m_arrow->setTurns(m_fold);
    if (!hasSubEntries()) {
        m_clip->setFixedHeight(0);
        m_clip->hide();
        return;
    }
    m_column->adjustSize();
    const int full = m_columnLayout->sizeHint().height();
    const int shown = px(m_fold * full);
    m_clip->setFixedHeight(shown);
    m_clip->setVisible(shown > 0);
    m_column->setGeometry(0, 0, m_clip->width(), full);
}

void FSidebarItem::toggle()
{
    m_expanded = !m_expanded;
    m_animation->stop();
    m_animation->setStartValue(m_fold);
    m_animation->setEndValue(m_expanded ? 1.0 : 0.0);
    // The time is foldDurationMs times the distance between m_fold and the target: from 0.75 to 1
    // it is a quarter. A result of 0 sets the end state directly below.
    m_animation->setDuration(
        int(std::lround(foldDurationMs * std::abs((m_expanded ? 1.0 : 0.0) - m_fold))));
    if (m_animation->duration() <= 0) {
        m_fold = m_expanded ? 1.0 : 0.0;
        layoutSubEntries();
        return;
    }
    m_animation->start();
}

// Finds the nearest group and sidebar and follows their changes. A nested item sits below another
// item's column and still reaches the same group, so both take their style from one place.
void FSidebarItem::resolve()
{
    FSidebarGroupData *group = FSidebarGroupData::maybeOf(parentWidget());
    if (group != m_groupData) {
        disconnect(m_groupConnection);
        m_groupData = group;
        if (group)
            m_groupConnection
                = connect(group, &FSidebarGroupData::changed, this, &FSidebarItem::applyStyle);
    }
    FSidebarData *data = FSidebarData::maybeOf(parentWidget());
    if (data != m_data) {
        disconnect(m_dataConnection);
        m_data = data;
        if (data)
            m_dataConnection
                = connect(data, &FSidebarData::changed, this, &FSidebarItem::applyStyle);
    }
    applyStyle();
}

// The group's item style wins, then the one inside the sidebar's group style, then the theme's.
// The second case serves items placed in a sidebar without a group.
void FSidebarItem::applyStyle()
{
    std::shared_ptr<const FSidebarItemStyle> style;
    if (m_groupData && m_groupData->groupStyle() && m_groupData->groupStyle()->itemStyle)
        style = m_groupData->groupStyle()->itemStyle;
    else if (m_data && m_data->style() && m_data->style()->groupStyle
        && m_data->style()->groupStyle->itemStyle)
        style = m_data->style()->groupStyle->itemStyle;
    else
        style = FSidebarItemStyle::fromTheme(kitTheme(this));
    m_style = std::move(style);
    if (auto *rowLayout = qobject_cast<QHBoxLayout *>(m_row->layout())) {
        rowLayout->setContentsMargins(rounded(m_style->insets));
        if (QLayoutItem *gap = rowLayout->itemAt(1); gap && gap->spacerItem())
            gap->spacerItem()->changeSize(px(m_style->iconGap), 0);
        if (QLayoutItem *gap = rowLayout->itemAt(3); gap && gap->spacerItem())
            gap->spacerItem()->changeSize(hasSubEntries() ? px(m_style->arrowGap) : 0, 0);
        // changeSize() does not tell the layout that holds the spacer, so without this the old
        // gaps could stay.
        rowLayout->invalidate();
    }
    // These margins count towards the column's height, so they are set before layoutSubEntries()
    // measures it.
    m_columnLayout->setContentsMargins(rounded(m_style->subEntryInsets));
    applyLook();
    layoutSubEntries();
}

void FSidebarItem::applyLook()
{
    if (!m_style)
        return;
    const FSidebarItemStates s = states();
    // Icon and label may be any widget, so only those that implement the view interface are
    // restyled; a style function left empty keeps the present look.
    if (m_style->iconLook)
        if (auto *view = dynamic_cast<FSidebarIconView *>(m_icon))
            view->applyIconLook(m_style->iconLook(s));
    if (m_style->textStyle)
        if (auto *view = dynamic_cast<FSidebarTextView *>(m_label))
            view->applyTextLook(m_style->textStyle(s));
    if (m_style->arrowLook)
        m_arrow->applyIconLook(m_style->arrowLook(s));
    const QColor background = m_style->backgroundColor ? m_style->backgroundColor(s) : QColor();
    if (background != m_background) {
        m_background = background;
        m_row->update();
    }
}

void FSidebarItem::setHovered(bool hovered)
{
    // Every entry and exit is reported, so the owner sees each one even when the events repeat.
    if (hovered != m_hovered) {
        m_hovered = hovered;
        applyLook();
    }
    if (m_onHover)
        m_onHover(hovered);
}

bool FSidebarItem::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        resolve();
        break;
    case QEvent::Polish:
        // An item placed in a group before the group found its sidebar.
        if (!m_data || !m_groupData)
            resolve();
        break;
    case QEvent::PaletteChange:
        // With neither group nor sidebar the style came from the theme, so it has to be fetched
        // again for the new palette.
        if (!m_data && !m_groupData)
            applyStyle();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool FSidebarItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_clip) {
        // The column is in no layout, so it is given the clip's new width by hand; its height
        // stays, as the clip decides how much is seen.
        if (event->type() == QEvent::Resize)
            m_column->setGeometry(0, 0, m_clip->width(), m_column->height());
        return false;
    }
    if (watched != m_row)
        return false;
    switch (event->type()) {
    case QEvent::Paint: {
        // Runs before the row's own painting; returning false lets that go on, and icon, label and
        // arrow are drawn over the background as child widgets. An invalid colour, from a style
        // without a background function, paints nothing.
        if (m_background.isValid() && m_background.alpha() > 0) {
            QPainter p(m_row);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(m_row->rect()), rowRadiusPx, rowRadiusPx);
            p.fillPath(path, m_background);
        }
        return false;
    }
    case QEvent::Enter:
        setHovered(true);
        return false;
    case QEvent::Leave:
        setHovered(false);
        return false;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressed = true;
        applyLook();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_pressed)
            return false;
        m_pressed = false;
        applyLook();
        // Letting go outside the row cancels the click. Inside it, an entry with sub-entries first
        // folds or unfolds and then still calls m_onClick, so the callback runs with m_expanded
        // already switched.
        if (m_row->rect().contains(mouse->position().toPoint())) {
            if (hasSubEntries())
                toggle();
            if (m_onClick)
                m_onClick();
        }
        return true;
    }
    case QEvent::Hide:
        // A press that the row never saw end (the row went away) no longer lasts.
        if (m_pressed) {
            m_pressed = false;
            applyLook();
        }
        return false;
    default:
        return false;
    }
}

} // namespace velmora

#include "moc_f_sidebar.cpp"
