/*
 * Puts one dashboard widget in a frame whose controls float over the content, and turns a tap on
 * the action button into a menu. Hovering, a long press and the editing flag feed one visibility
 * rule; a change of hover or reveal refreshes the overlay first and then signals. The entries are
 * requested from the owner's builder when the button is tapped, bound to the button's place, and
 * handed to the owner's menu or, without one, to the kit's. A helper builds the usual entries, and
 * a centred placeholder stands in for an empty dashboard.
 */
#include "kit/ui_kit/dashboard/lanes/dashboard_widget_frame.h"

#include "core/foundation/l10n/texts/chart_texts.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/context_menu/velmora_context_menu.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/theme_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

namespace {

DashboardActionButtonMenuItem entry(
    const char *id, const LocalizedText &label, char32_t icon, std::function<void()> onTap)
{
    DashboardActionButtonMenuItem item;
    item.id = QString::fromUtf8(id);
    item.label = tx(label);
    item.icon = icon;
    item.onTap = std::move(onTap);
    return item;
}
} // namespace

// An item with neither callback is allowed; tapping it does nothing.
void DashboardActionButtonMenuItem::invokeTap(QRect position) const
{
    if (onTapWithPosition)
        onTapWithPosition(position);
    else if (onTap)
        onTap();
}

QString DashboardActionButtonMenuItem::toString() const
{
    // The three values go into one arg() call, which fills all places in a single pass, so a "%1"
    // inside an id or label stays as text.
    return QStringLiteral("DashboardActionButtonMenuItem(id: %1, label: %2, isDestructive: %3)")
        .arg(id, label, isDestructive ? QStringLiteral("true") : QStringLiteral("false"));
}

std::vector<DashboardActionButtonMenuItem> DashboardMenuHelper::buildCommonItems(
    bool isMobile, const Actions &a, const VelmoraWidgetSpecV2 &document)
{
    // Each handler holds its own copy of the document, so an entry stays usable after the caller's
    // document is gone. An unset action still gives an entry, whose tap does nothing.
    auto with = [&document](const std::function<void(const VelmoraWidgetSpecV2 &)> &action) {
        return std::function<void()>([action, document] {
            if (action)
                action(document);
        });
    };
    std::vector<DashboardActionButtonMenuItem> items;
    items.push_back(entry("refresh", l10n::tileRefresh, glyph::refreshCw, with(a.onRefresh)));
    items.push_back(entry("edit", l10n::tileEdit, glyph::pencil, with(a.onEdit)));
    // Other views get no full-screen entry, and export then follows edit directly.
    const WidgetView view = document.view();
    if (view == WidgetView::chart || view == WidgetView::trainingSessionSamples
        || view == WidgetView::table || view == WidgetView::sessionMap
        || view == WidgetView::basicCalendar)
        items.push_back(
            entry("fullscreen", l10n::tileFullScreen, glyph::maximize2, with(a.onFullScreen)));
    items.push_back(entry("export", l10n::tileExport, glyph::download, with(a.onExport)));
    if (!isMobile) {
        items.push_back(entry("copy", l10n::tileCopy, glyph::copy, with(a.onCopy)));
        items.push_back(entry("copy-with-changes", l10n::tileCopyWithChanges, glyph::pencil,
            with(a.onCopyWithChanges)));
    }
    // Removal captures just the id, not the whole document as the other entries do.
    const QString id = document.id();
    auto remove = a.onRemove;
    DashboardActionButtonMenuItem removeItem
        = entry("remove", l10n::tileRemove, glyph::trash2, [remove, id] {
              if (remove)
                  remove(id);
          });
    removeItem.isDestructive = true;
    items.push_back(std::move(removeItem));
    return items;
}

bool isActionOverlayVisible(bool isRevealed, bool isEditing, bool isMobile, bool isHovered)
{
    // Hover is ignored on mobile: with isMobile and isHovered true and the other two false, the
    // result is false.
    return isRevealed || isEditing || (!isMobile && isHovered);
}

DashboardWidgetWithActionButtons::DashboardWidgetWithActionButtons(VelmoraWidgetSpecV2 document,
    QWidget *content, DashboardMenuItemsBuilder menuItems, DashboardContextMenuBuilder contextMenu,
    ArrowBarBuilder arrowBar, bool isMobile, bool isEditing, int64_t laneIndex,
    int64_t sectionIndex, QWidget *parent)
    : QWidget(parent), m_document(std::move(document)), m_content(content),
      m_menuItems(std::move(menuItems)), m_contextMenu(std::move(contextMenu)),
      m_isMobile(isMobile), m_isEditing(isEditing), m_laneIndex(laneIndex),
      m_sectionIndex(sectionIndex)
{
    setObjectName(QStringLiteral("DashboardWidgetWithActionButtons"));
    setAttribute(Qt::WA_Hover);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_content)
        layout->addWidget(m_content);
    // The arrow bar is a child of the frame but stays out of the layout, so it covers the content
    // instead of pushing it down. An empty builder leaves m_arrowBar null.
    if (arrowBar)
        m_arrowBar = arrowBar(this);
    QPointer<DashboardWidgetWithActionButtons> self(this);
    m_actionButton = new VelmoraIconButton(
        glyph::ellipsisVertical,
        [self] {
            if (self)
                self->showActionsMenu();
        },
        tx(l10n::tileActions), isMobile ? 16 : 14, this);
    m_actionButton->setObjectName(QStringLiteral("widget_actions_button"));
    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(kLongPressMs);
    connect(m_longPress, &QTimer::timeout, this, [this] { setRevealed(true); });
    // Presses on the content count for the long press and the tap that hides the actions.
    installEventFilter(this);
    if (m_content)
        m_content->installEventFilter(this);
    // This has to come last, since it uses the action button and the arrow bar made above.
    refreshOverlay();
}

void DashboardWidgetWithActionButtons::setHovered(bool hovered)
{
    if (m_isHovered == hovered)
        return;
    // The flag is stored before the signal goes out, so a listener that reads isHovered() gets the
    // new value. The check above keeps repeated calls from signalling.
    m_isHovered = hovered;
    refreshOverlay();
    Q_EMIT flagsChanged();
}

void DashboardWidgetWithActionButtons::setRevealed(bool revealed)
{
    if (m_isRevealed == revealed)
        return;
    m_isRevealed = revealed;
    refreshOverlay();
    Q_EMIT flagsChanged();
}

void DashboardWidgetWithActionButtons::refreshOverlay()
{
    m_actionButton->setVisible(
        isActionOverlayVisible(m_isRevealed, m_isEditing, m_isMobile, m_isHovered));
    // Placing happens even while the button is hidden, so it is already in its corner when it next
    // shows.
    place();
}

void DashboardWidgetWithActionButtons::place()
{
    const QSize button = m_actionButton->sizeHint();
    // The button keeps 8 pixels from the top and right edges: in a frame 300 wide, a button 30
    // wide starts at x = 262.
    m_actionButton->setGeometry(width() - 8 - button.width(), 8, button.width(), button.height());
    m_actionButton->raise();
    if (m_arrowBar) {
        m_arrowBar->adjustSize();
        m_arrowBar->move(8, 8);
        // Raised after the action button, so the arrow bar lies on top where a narrow frame makes
        // the two overlap.
        m_arrowBar->raise();
    }
}

void DashboardWidgetWithActionButtons::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the two overlays, so without this call the action button would stay at the
    // old right edge.
    place();
}

void DashboardWidgetWithActionButtons::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void DashboardWidgetWithActionButtons::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

bool DashboardWidgetWithActionButtons::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A press hides a revealed button; otherwise it starts the long-press timer, which a
        // release or a movement stops before it can reveal anything.
        if (m_isRevealed)
            setRevealed(false);
        else
            m_longPress->start();
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        m_longPress->stop();
        break;
    default:
        break;
    }
    // Returning false passes the event on, so the content still gets its own clicks.
    return false;
}

void DashboardWidgetWithActionButtons::showActionsMenu()
{
    if (!m_menuItems)
        return;
    const auto items
        = m_menuItems(m_document, m_isEditing, m_isMobile, m_laneIndex, m_sectionIndex);
    if (items.empty())
        return;
    // The button's rectangle against the window, as left, top, right and bottom insets.
    QWidget *overlay = window();
    const QRect button(m_actionButton->mapTo(overlay, QPoint(0, 0)), m_actionButton->size());
    // QRect::right() is left + width - 1, hence the extra -1. In an 800 by 600 window, a 30 by 30
    // button at (700, 20) gives the insets 700, 20, 70 and 550.
    const QRect position(button.left(), button.top(), overlay->width() - button.right() - 1,
        overlay->height() - button.bottom() - 1);
    std::vector<DashboardActionButtonMenuItem> copies;
    for (const auto &item : items) {
        DashboardActionButtonMenuItem copy = item;
        // The position is folded into onTap, so a menu only has to call that one callback. The
        // original item is captured whole, and invokeTap still prefers its positioned callback.
        copy.onTapWithPosition = {};
        copy.onTap = [item, position] { item.invokeTap(position); };
        copies.push_back(std::move(copy));
    }
    if (m_contextMenu) {
        m_contextMenu(this, std::move(copies), position);
        return;
    }
    std::vector<VelmoraMenuItem> menu;
    for (const auto &copy : copies) {
        VelmoraMenuItem entry;
        entry.icon = copy.icon;
        entry.label = copy.label;
        entry.onTap = copy.onTap;
        // Red for a destructive entry wins over any colour the item sets itself.
        entry.iconColor = copy.isDestructive ? std::optional<QColor>(getRed(this)) : copy.iconColor;
        entry.labelColor
            = copy.isDestructive ? std::optional<QColor>(getRed(this)) : copy.labelColor;
        menu.push_back(std::move(entry));
    }
    showVelmoraContextMenu(this, std::move(menu), button, [](VoidResult) {});
}

EmptyDashboardState::EmptyDashboardState(QWidget *content, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EmptyDashboardState"));
    auto *row = new QHBoxLayout(this);
    row->addStretch(1);
    auto *column = new QVBoxLayout;
    column->addStretch(1);
    // Without content only the stretches remain, and the state is blank.
    if (content) {
        // Up to 600 wide and centred: the creator's text box needs the room.
        content->setMaximumWidth(600);
        content->setSizePolicy(QSizePolicy::Expanding, content->sizePolicy().verticalPolicy());
        column->addWidget(content);
    }
    column->addStretch(1);
    // The factor of 100 against 1 on each side gives the column nearly all the width until the
    // content reaches its maximum; the side stretches share the rest equally.
    row->addLayout(column, 100);
    row->addStretch(1);
}

} // namespace velmora

#include "moc_dashboard_widget_frame.cpp"
