/*
 * Builds the collapsible sidebar with its destination rows, nested group rows, account block and
 * version label. A single number, m_v, runs from 0 (collapsed) to 1 (expanded): the animation
 * moves it, and applyFrame turns it into widths, paddings and opacities through sidebarFrameAt.
 * While the frame doesn't show children, a group's entries are reached through a popup that opens
 * on hover. Clicks on destinations, the account buttons and the collapsed bar leave as signals;
 * the selection, session and collapsed state change only when the owner calls the matching setter.
 */
#include "navigation/desktop_sidebar_navigation.h"

#include "navigation/sidebar_row.h"
#include "navigation/sub_navigation_popup.h"
#include "ui_library/theme/theme_style.h"
#include "ui_library/theme/ui_fonts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velmora {

namespace {

// Called on every animation frame, so the effect is created once and then reused. An effect of
// another type on the widget would be replaced, since a widget holds only one.
void setOpacity(QWidget *widget, double opacity)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
    // A layer that cannot be seen must not take the pointer either.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, opacity <= 0);
    // A hidden widget also gives up its place in the layout. At opacity 0 the version label
    // therefore frees its height for the list, and an invisible account block takes no room from
    // the other one.
    widget->setVisible(opacity > 0);
}

} // namespace

// m_v is set straight to its end value, so the sidebar appears in its initial state without an
// animation.
DesktopSidebarNavigation::DesktopSidebarNavigation(
    int selectedIndex, bool isCollapsed, QWidget *parent)
    : QWidget(parent), m_selectedIndex(selectedIndex), m_isCollapsed(isCollapsed),
      m_v(isCollapsed ? 0.0 : 1.0)
{
    setObjectName(QStringLiteral("DesktopSidebarNavigation"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 16);
    outer->setSpacing(0);

    auto *scroll = new QScrollArea(this);
    // Lets the list follow the width that applyFrame sets on the sidebar; with the horizontal
    // scroll bar off, nothing else would bring wider content into view.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listBox = new QWidget(scroll);
    m_listBox->setObjectName(QStringLiteral("SidebarList"));
    auto *list = new QVBoxLayout(m_listBox);
    list->setContentsMargins(4, 12, 4, 12);
    list->setSpacing(2);
    // Rows are stored in table order, and the position i serves as the destination index
    // everywhere else in this class. destinations() must therefore keep its order and size while
    // the sidebar lives.
    const auto &table = destinations();
    for (int i = 0; i < int(table.size()); ++i) {
        const auto &destination = table[size_t(i)];
        GroupRows rows;
        rows.row = new SidebarRow(destination.icon, destination.label, m_listBox);
        rows.row->setObjectName(QStringLiteral("sidebar_row_%1").arg(i));
        connect(rows.row, &SidebarRow::clicked, this, [this, i] { onRowClicked(i); });
        connect(rows.row, &SidebarRow::hoverChanged, this,
            [this, i](bool inside) { onRowHover(i, inside); });
        list->addWidget(rows.row);
        if (destination.hasChildren()) {
            // A group starts open only when it contains the selected page. Later calls to
            // setSelectedIndex move the highlight but don't open or close groups.
            m_expandedGroups[i] = hasSelectedSubDestination(i, selectedIndex);
            rows.nestedBox = new QWidget(m_listBox);
            auto *nestedLayout = new QVBoxLayout(rows.nestedBox);
            nestedLayout->setContentsMargins(0, 0, 0, 0);
            nestedLayout->setSpacing(2);
            for (int k = 0; k < int(destination.subDestinations.size()); ++k) {
                const auto &sub = destination.subDestinations[size_t(k)];
                auto *nested = new SidebarRow(sub.icon, sub.label, rows.nestedBox);
                nested->setObjectName(QStringLiteral("sidebar_row_%1_%2").arg(i).arg(k));
                // Worked out once and captured by value: nested rows emit a page index directly
                // and don't pass through onRowClicked.
                const int pageIndex = subDestinationPage(i, k);
                connect(nested, &SidebarRow::clicked, this,
                    [this, pageIndex] { Q_EMIT destinationSelected(pageIndex); });
                nestedLayout->addWidget(nested);
                rows.nested.push_back(nested);
            }
            list->addWidget(rows.nestedBox);
        }
        m_rows.push_back(rows);
    }
    list->addSpacing(24);
    list->addStretch(1);
    scroll->setWidget(m_listBox);
    outer->addWidget(scroll, 1);
    buildAccountSection(outer);

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(sidebarAnimationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_v = value.toDouble();
        applyFrame();
    });
    // Has to come last: applyFrame touches the list, the rows, both account blocks and the version
    // label, so all of them must exist by now.
    applyFrame();
}

DesktopSidebarNavigation::~DesktopSidebarNavigation()
{
    // The popup is a child of the window, not of the sidebar, so Qt would not delete it along with
    // this object. It also holds a callback that reads a member of the sidebar.
    closePopup();
}

void DesktopSidebarNavigation::buildAccountSection(QVBoxLayout *outer)
{
    auto *account = new QWidget(this);
    // The fixed height keeps the list above from moving while the collapsed and expanded blocks
    // trade places. The stretch below pushes whichever is visible to the bottom.
    account->setFixedHeight(84);
    auto *stack = new QVBoxLayout(account);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addStretch(1);

    m_collapsedAccount = new QWidget(account);
    auto *collapsedLayout = new QVBoxLayout(m_collapsedAccount);
    collapsedLayout->setContentsMargins(0, 0, 0, 0);
    m_collapsedAccountIcon = new QLabel(m_collapsedAccount);
    m_collapsedAccountIcon->setObjectName(QStringLiteral("sidebar_collapsed_account"));
    m_collapsedAccountIcon->setAlignment(Qt::AlignCenter);
    m_collapsedAccountIcon->setCursor(Qt::PointingHandCursor);
    collapsedLayout->addWidget(m_collapsedAccountIcon);
    stack->addWidget(m_collapsedAccount);

    m_expandedAccount = new QWidget(account);
    auto *expanded = new QVBoxLayout(m_expandedAccount);
    expanded->setContentsMargins(12, 8, 12, 8);
    expanded->setSpacing(8);
    auto *status = new QHBoxLayout();
    m_accountIcon = new QLabel(m_expandedAccount);
    m_accountStatus = new QLabel(m_expandedAccount);
    m_accountStatus->setObjectName(QStringLiteral("sidebar_account_status"));
    status->addWidget(m_accountIcon);
    status->addWidget(m_accountStatus, 1);
    expanded->addLayout(status);
    m_signInButton = new QPushButton(QStringLiteral("Sign In"), m_expandedAccount);
    m_signInButton->setObjectName(QStringLiteral("desktop_nav_sign_in_button"));
    m_signInButton->setProperty("kind", QStringLiteral("filled"));
    connect(
        m_signInButton, &QPushButton::clicked, this, &DesktopSidebarNavigation::signInRequested);
    m_signOutButton = new QPushButton(QStringLiteral("Sign out"), m_expandedAccount);
    m_signOutButton->setObjectName(QStringLiteral("desktop_nav_sign_out_button"));
    m_signOutButton->setProperty("kind", QStringLiteral("outlined"));
    connect(
        m_signOutButton, &QPushButton::clicked, this, &DesktopSidebarNavigation::signOutRequested);
    expanded->addWidget(m_signInButton);
    expanded->addWidget(m_signOutButton);
    stack->addWidget(m_expandedAccount);
    outer->addWidget(account);

    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("sidebar_version"));
    m_version->setFixedHeight(18);
    m_version->setAlignment(Qt::AlignCenter);
    QFont versionFont = m_version->font();
    versionFont.setPointSizeF(10);
    m_version->setFont(versionFont);
    outer->addWidget(m_version);
    // The platform's application information arrives after the sidebar is built.
    QTimer::singleShot(0, this, [this] {
        // Cuts everything from the first plus sign: "1.4.2+87" is shown as "v1.4.2". An empty
        // version gives an empty label rather than a lone "v".
        const QString version
            = QCoreApplication::applicationVersion().section(QLatin1Char('+'), 0, 0);
        m_version->setText(version.isEmpty() ? QString() : QStringLiteral("v") + version);
    });
    refreshAccount();
}

// Derives everything in the account block from m_signedIn and m_email, so it can be run again at
// any time. The email may be empty while signed in: the tooltip then says "Signed in as user" and
// the status line "Signed in".
void DesktopSidebarNavigation::refreshAccount()
{
    const QColor colour = m_signedIn ? getGreen(this) : getRed(this);
    m_collapsedAccountIcon->setPixmap(lucideIcon(glyph::account, 20, colour).pixmap(20, 20));
    m_collapsedAccountIcon->setToolTip(m_signedIn ? QStringLiteral("Signed in as ")
                + (m_email.isEmpty() ? QStringLiteral("user") : m_email)
                                                  : QStringLiteral("Not signed in"));
    m_accountIcon->setPixmap(lucideIcon(glyph::account, 16, colour).pixmap(16, 16));
    m_accountStatus->setText(m_signedIn
            ? (m_email.isEmpty() ? QStringLiteral("Signed in") : m_email)
            : QStringLiteral("Not signed in"));
    m_accountStatus->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 500;").arg(cssColor(colour)));
    // Opposite conditions, so one of the two buttons is offered at a time.
    m_signInButton->setVisible(!m_signedIn);
    m_signOutButton->setVisible(m_signedIn);
}

void DesktopSidebarNavigation::setSessionUser(bool signedIn, const QString &email)
{
    m_signedIn = signedIn;
    m_email = email;
    refreshAccount();
}

void DesktopSidebarNavigation::setSelectedIndex(int index)
{
    // Selecting the same page again does nothing. The setter emits no signal either, so an owner
    // can call it in reply to destinationSelected without causing a loop.
    if (m_selectedIndex == index)
        return;
    m_selectedIndex = index;
    refreshHighlights();
}

void DesktopSidebarNavigation::setCollapsed(bool collapsed)
{
    if (m_isCollapsed == collapsed)
        return;
    m_isCollapsed = collapsed;
    // Once expanded, the nested rows take over from the popup. Resetting the group as well leaves
    // no stale group marked as open.
    if (!collapsed) {
        closePopup();
        m_openPopupGroup.reset();
    }
    m_animation->stop();
    // Starts from the current value, not from 0 or 1, so a change of direction midway doesn't
    // jump. Expanding again at m_v = 0.4 runs from 0.4 to 1, over the full duration.
    m_animation->setStartValue(m_v);
    m_animation->setEndValue(collapsed ? 0.0 : 1.0);
    m_animation->start();
}

SidebarRow *DesktopSidebarNavigation::row(int destinationIndex) const
{
    // at() checks the range: an index outside the table throws std::out_of_range instead of
    // reading past the end.
    return m_rows.at(size_t(destinationIndex)).row;
}

SidebarRow *DesktopSidebarNavigation::nestedRow(int destinationIndex, int position) const
{
    // Throws for a destination without children too, as its nested list is empty.
    return m_rows.at(size_t(destinationIndex)).nested.at(size_t(position));
}

bool DesktopSidebarNavigation::isGroupExpanded(int destinationIndex) const
{
    // Uses find because this method is const and must not insert; a group without an entry counts
    // as closed.
    auto it = m_expandedGroups.find(destinationIndex);
    return it != m_expandedGroups.end() && it->second;
}

SubNavigationPopup *DesktopSidebarNavigation::popup() const
{
    // Null when no popup is open; closePopup clears the pointer at once, before the popup is
    // really deleted.
    return m_popup.data();
}

QString DesktopSidebarNavigation::versionText() const
{
    return m_version->text();
}

// Brings the whole sidebar in line with m_v. It sets absolute values and keeps nothing from the
// previous frame, so it can run on each animation step and after a group is toggled.
void DesktopSidebarNavigation::applyFrame()
{
    const SidebarFrame frame = sidebarFrameAt(m_v);
    setFixedWidth(int(std::round(frame.widthPx)));
    // Follows the target state, not m_v, and so agrees with mouseReleaseEvent, which tests the
    // same flag.
    setCursor(m_isCollapsed ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (auto *layout = qobject_cast<QVBoxLayout *>(m_listBox->layout())) {
        const int h = int(std::round(frame.style.groupPaddingPx));
        layout->setContentsMargins(h, 12, h, 12);
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        GroupRows &rows = m_rows[i];
        rows.row->setLabelProgress(frame.labelProgress);
        rows.row->setPaddings(
            frame.style.rowPaddingHPx, frame.style.rowPaddingVPx, frame.style.iconLabelGapPx, 0);
        if (rows.nestedBox) {
            // Two conditions: the frame is wide enough for children and the user has the group
            // open. Collapsing doesn't touch m_expandedGroups, so groups that were open come back
            // when the sidebar expands.
            const bool open = frame.showChildren && isGroupExpanded(int(i));
            rows.row->setChevron(frame.showChildren, open);
            rows.nestedBox->setVisible(open);
            for (SidebarRow *nested : rows.nested) {
                nested->setLabelProgress(frame.labelProgress);
                nested->setPaddings(frame.style.rowPaddingHPx, frame.style.rowPaddingVPx,
                    frame.style.iconLabelGapPx, frame.style.nestedIndentPx);
            }
        }
    }
    setOpacity(m_collapsedAccount, frame.collapsedAccountOpacity);
    setOpacity(m_expandedAccount, frame.expandedAccountOpacity);
    setOpacity(m_version, frame.versionOpacity);
    // showChildren can flip partway through the animation, and the highlight of group rows is
    // computed from it.
    refreshHighlights();
}

// Works out every highlight from m_selectedIndex and the current frame. Nested rows compare page
// indexes, while main rows pass their table position, so the two kinds of index must not be mixed.
void DesktopSidebarNavigation::refreshHighlights()
{
    const bool showChildren = sidebarFrameAt(m_v).showChildren;
    const auto &table = destinations();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const bool hasChildren = table[i].hasChildren();
        m_rows[i].row->setSelected(
            isSidebarRowHighlighted(int(i), hasChildren, showChildren, m_selectedIndex));
        for (size_t k = 0; k < m_rows[i].nested.size(); ++k)
            m_rows[i].nested[k]->setSelected(subDestinationPage(int(i), int(k)) == m_selectedIndex);
    }
}

void DesktopSidebarNavigation::onRowClicked(int index)
{
    const auto &destination = destinations().at(size_t(index));
    if (!destination.hasChildren()) {
        // The signal carries a page index, not the row's position in the table, hence the
        // conversion.
        Q_EMIT destinationSelected(destinationToPage(index));
        return;
    }
    if (sidebarFrameAt(m_v).showChildren) {
        // The read goes through isGroupExpanded, so a group without an entry counts as closed and
        // becomes open.
        m_expandedGroups[index] = !isGroupExpanded(index);
        applyFrame();
    }
    // Below the threshold a group row does nothing: its entries are reached through the popup.
}

void DesktopSidebarNavigation::onRowHover(int index, bool inside)
{
    const bool group = destinations().at(size_t(index)).hasChildren();
    const bool showChildren = sidebarFrameAt(m_v).showChildren;
    if (!group) {
        if (inside) {
            // Entering a plain row closes an open popup at once, since the pointer has moved on to
            // another destination.
            closePopup();
            m_openPopupGroup.reset();
        }
        return;
    }
    if (!showChildren) {
        if (inside) {
            // Set before the popup exists because the popup reads this flag through the callback
            // given to it in showPopup.
            m_pointerOnGroup = true;
            showPopup(index);
        } else {
            m_pointerOnGroup = false;
            QPointer<DesktopSidebarNavigation> self(this);
            QTimer::singleShot(100, this, [self, index] {
                if (self && self->m_openPopupGroup != index)
                    self->closePopup();
            });
        }
    } else if (!inside) {
        closePopup();
        m_openPopupGroup.reset();
    }
}

void DesktopSidebarNavigation::showPopup(int index)
{
    if (sidebarFrameAt(m_v).showChildren)
        return;
    // Hovering over the same group again keeps the existing popup instead of building a new one.
    // The m_popup check matters: after an entry was chosen the group is still remembered, but the
    // popup is gone and has to be opened again.
    if (m_openPopupGroup == index && m_popup)
        return;
    m_openPopupGroup = index;
    closePopup();
    SidebarRow *groupRow = row(index);
    if (!groupRow->isVisible() || groupRow->width() <= 0)
        return;
    // As a child of the window the popup can extend past the narrow sidebar, which would clip a
    // child of its own. Its position is therefore mapped to window coordinates: for a row 48
    // pixels wide, it starts 56 pixels from the row's left edge.
    QWidget *overlay = window();
    const QPoint topLeft = groupRow->mapTo(overlay, QPoint(groupRow->width() + 8, 0));
    auto *popup = new SubNavigationPopup(
        destinations().at(size_t(index)), index, m_selectedIndex,
        [this] { return m_pointerOnGroup; }, overlay);
    connect(popup, &SubNavigationPopup::selected, this, [this](int pageIndex) {
        Q_EMIT destinationSelected(pageIndex);
        closePopup();
    });
    connect(popup, &SubNavigationPopup::dismissRequested, this, [this] {
        m_openPopupGroup.reset();
        closePopup();
    });
    // Placed before it is shown so that it doesn't flash in the window's corner, then raised above
    // the sibling widgets it overlaps.
    popup->move(topLeft);
    popup->show();
    popup->raise();
    m_popup = popup;
}

// Closing can be triggered by the popup's own signals, so deleting it right away would destroy the
// sender while it is still emitting. Hiding takes effect at once, and deleteLater waits for the
// event loop. Calling this with no popup open does nothing.
void DesktopSidebarNavigation::closePopup()
{
    if (m_popup) {
        m_popup->hide();
        m_popup->deleteLater();
        m_popup = nullptr;
    }
}

// Only releases that the child widgets leave unhandled arrive here. A left click on the collapsed
// bar asks for a toggle but changes nothing itself; the owner has to answer with setCollapsed.
void DesktopSidebarNavigation::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_isCollapsed && event->button() == Qt::LeftButton) {
        event->accept();
        Q_EMIT toggleRequested();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void DesktopSidebarNavigation::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Glyph icons are drawn in the palette's colours, so a theme switch redraws them.
    if (event->type() == QEvent::PaletteChange)
        refreshAccount();
}

} // namespace velmora
