/*
 * Builds the sidebar rows from the destination table and derives the whole look from one number,
 * m_v, which runs from 0 (collapsed) to 1 (expanded). Each new value goes through applyFrame,
 * which asks sidebarFrameAt for the matching geometry and hands it to the rows, the column and the
 * footer. Clicks on leaf rows, nested rows and popup entries leave as destinationSelected; the
 * highlight moves when setSelectedIndex is called in return. Groups unfold inline while the frame
 * shows children and use a popup otherwise.
 */
#include "shell/navigation/desktop_sidebar_navigation.h"

#include "core/foundation/l10n/texts/shell_texts.h"
#include "kit/shell_kit/navigation/navigation_texts.h"
#include "kit/shell_kit/sidebar/f_sidebar.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/kit_form.h"
#include "shell/navigation/sidebar_styles.h"
#include "shell/navigation/sub_navigation_popup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velmora {

namespace {

// From 1 up the widget is drawn plainly, between 0 and 1 through an opacity effect, and at 0 or
// below it is hidden. At 0.5 it is half transparent and still takes clicks.
void setOpacity(QWidget *widget, double opacity)
{
    // Fully shown: no effect at all. The effect paints from a copy of the widget taken while it
    // faded in, small, which left the collapsed account icon a sliver of itself.
    if (opacity >= 1) {
        // The widget owns its effect, so passing null deletes it; the next value below 1 finds
        // none and creates a fresh one.
        widget->setGraphicsEffect(nullptr);
        widget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        widget->setVisible(true);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
    // A layer that cannot be seen must not take the pointer either.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, opacity <= 0);
    widget->setVisible(opacity > 0);
}

} // namespace

// m_v starts at the end value of the requested form, so no animation runs at construction. Rows
// come first because the column takes them, and applyFrame comes last because it touches rows,
// column and footer.
DesktopSidebarNavigation::DesktopSidebarNavigation(
    int selectedIndex, bool isCollapsed, QWidget *parent)
    : QWidget(parent), m_selectedIndex(selectedIndex), m_isCollapsed(isCollapsed),
      m_v(isCollapsed ? 0.0 : 1.0)
{
    setObjectName(QStringLiteral("DesktopSidebarNavigation"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    const auto &table = destinations();
    std::vector<QWidget *> items;
    for (int i = 0; i < int(table.size()); ++i) {
        const auto &destination = table[size_t(i)];
        GroupRows rows;
        if (destination.hasChildren()) {
            // The group that holds the selected page starts open. Destinations without children
            // get no entry, which isGroupExpanded reads as folded.
            m_expandedGroups[i] = hasSelectedSubDestination(i, selectedIndex);
            for (int k = 0; k < int(destination.subDestinations.size()); ++k) {
                const auto &sub = destination.subDestinations[size_t(k)];
                // Resolved once and captured by value, because the click handler outlives the loop
                // and its k.
                const int pageIndex = subDestinationPage(i, k);
                auto *label = new AnimatedSidebarLabel(sub.label);
                FSidebarItem::Options options;
                options.icon = new FSidebarIcon(sub.icon);
                options.label = label;
                options.selected = pageIndex == selectedIndex;
                options.onClick = [this, pageIndex] { Q_EMIT destinationSelected(pageIndex); };
                auto *nested = new FSidebarItem(std::move(options), this);
                nested->setObjectName(QStringLiteral("sidebar_row_%1_%2").arg(i).arg(k));
                // Shown only while its group row holds it.
                nested->hide();
                // Both vectors grow together, so position k in either one matches sub-destination
                // k of the table; retranslate and refreshHighlights count on that.
                rows.nested.push_back(nested);
                rows.nestedLabels.push_back(label);
            }
        }
        rows.label = new AnimatedSidebarLabel(destination.label);
        FSidebarItem::Options options;
        options.icon = new FSidebarIcon(destination.icon);
        options.label = rows.label;
        options.startsOpen = destination.hasChildren() && m_expandedGroups[i];
        options.onClick = [this, i] { onRowClicked(i); };
        options.onHover = [this, i](bool inside) { onRowHover(i, inside); };
        rows.row = new FSidebarItem(std::move(options), this);
        rows.row->setObjectName(QStringLiteral("sidebar_row_%1").arg(i));
        rows.row->setAccessibleName(destination.label);
        items.push_back(rows.row);
        // Pushed in table order, so an index into m_rows is also a destination index. The click
        // and hover handlers rely on it.
        m_rows.push_back(rows);
    }
    auto *group = new FSidebarGroup(std::move(items));
    group->setObjectName(QStringLiteral("SidebarList"));
    // buildFooter runs within this call and creates the account and version widgets that
    // applyFrame needs below.
    m_column = new FSidebar({group}, buildFooter(),
        desktopSidebarStyle(sidebarFrameAt(m_v), kitTheme(this)), sidebarFrameAt(m_v).widthPx,
        this);
    outer->addWidget(m_column, 1);

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(sidebarAnimationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_v = value.toDouble();
        applyFrame();
    });
    // The nested rows were hidden above; this first pass hands them to their group rows if the
    // starting form shows children.
    applyFrame();
}

// Swaps the texts in place, so the rows themselves stay. Captions are looked up from the table's
// labels and not from the text on screen, so repeated language changes do not build on each other.
void DesktopSidebarNavigation::retranslate(const QString &languageCode)
{
    const auto &table = destinations();
    for (size_t i = 0; i < m_rows.size() && i < table.size(); ++i) {
        GroupRows &rows = m_rows[i];
        const QString caption = destinationCaption(table[i].label, languageCode);
        rows.label->setText(caption);
        rows.row->setAccessibleName(caption);
        for (size_t k = 0; k < rows.nestedLabels.size() && k < table[i].subDestinations.size(); ++k)
            rows.nestedLabels[k]->setText(
                destinationCaption(table[i].subDestinations[k].label, languageCode));
    }
    refreshAccount();
}

DesktopSidebarNavigation::~DesktopSidebarNavigation()
{
    // The popup is a child of the window, not of the sidebar, so it would not go away with the
    // sidebar's own children.
    closePopup();
}

// Both account forms are built once and share one box of fixed height; applyFrame fades between
// them instead of rebuilding.
QWidget *DesktopSidebarNavigation::buildFooter()
{
    auto *footer = new QWidget(this);
    auto *outer = new QVBoxLayout(footer);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *account = new QWidget(footer);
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
    // Leaves 2 px on each side of the 20 px icon and gives the layout a floor it does not squeeze
    // the label below.
    m_collapsedAccountIcon->setMinimumSize(24, 24);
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
    m_signInButton = new QPushButton(m_expandedAccount);
    m_signInButton->setObjectName(QStringLiteral("desktop_nav_sign_in_button"));
    m_signInButton->setProperty("kind", QStringLiteral("filled"));
    connect(
        m_signInButton, &QPushButton::clicked, this, &DesktopSidebarNavigation::signInRequested);
    m_signOutButton = new QPushButton(m_expandedAccount);
    m_signOutButton->setObjectName(QStringLiteral("desktop_nav_sign_out_button"));
    m_signOutButton->setProperty("kind", QStringLiteral("outlined"));
    connect(
        m_signOutButton, &QPushButton::clicked, this, &DesktopSidebarNavigation::signOutRequested);
    expanded->addWidget(m_signInButton);
    expanded->addWidget(m_signOutButton);
    stack->addWidget(m_expandedAccount);
    outer->addWidget(account);

    m_version = new QLabel(footer);
    m_version->setObjectName(QStringLiteral("sidebar_version"));
    m_version->setFixedHeight(18);
    m_version->setAlignment(Qt::AlignCenter);
    QFont versionFont = m_version->font();
    versionFont.setPointSizeF(10);
    m_version->setFont(versionFont);
    outer->addWidget(m_version);
    // The platform's application information arrives after the sidebar is built.
    QTimer::singleShot(0, this, [this] {
        // Cuts everything from the first plus sign: 1.4.2+37 is shown as v1.4.2. An empty version
        // leaves the line blank instead of showing a lone v.
        const QString version
            = QCoreApplication::applicationVersion().section(QLatin1Char('+'), 0, 0);
        m_version->setText(version.isEmpty() ? QString() : QStringLiteral("v") + version);
    });
    // Has to come after the icons, labels and buttons exist, as it writes to them without a null
    // check.
    refreshAccount();
    return footer;
}

// Works from m_signedIn and m_email with the theme and language of the moment, so a session
// change, retranslate and a palette change can share it. The colour ends up fixed in pixmaps and a
// style sheet, which is why a new theme needs another run.
void DesktopSidebarNavigation::refreshAccount()
{
    const QColor colour = m_signedIn ? getGreen(this) : getRed(this);
    m_collapsedAccountIcon->setPixmap(lucideIcon(glyph::user, 20, colour).pixmap(20, 20));
    m_collapsedAccountIcon->setToolTip(m_signedIn
            ? tx(l10n::shellSignedInAs).arg(m_email.isEmpty() ? tx(l10n::shellUser) : m_email)
            : tx(l10n::shellNotSignedIn));
    m_accountIcon->setPixmap(lucideIcon(glyph::user, 16, colour).pixmap(16, 16));
    m_accountStatus->setText(m_signedIn ? (m_email.isEmpty() ? tx(l10n::shellSignedIn) : m_email)
                                        : tx(l10n::shellNotSignedIn));
    m_signInButton->setText(tx(l10n::shellSignInButton));
    m_signOutButton->setText(tx(l10n::shellSignOutButton));
    m_accountStatus->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 500;").arg(cssColor(colour)));
    m_signInButton->setVisible(!m_signedIn);
    m_signOutButton->setVisible(m_signedIn);
}

void DesktopSidebarNavigation::setSessionUser(bool signedIn, const QString &email)
{
    m_signedIn = signedIn;
    m_email = email;
    refreshAccount();
}

// Moves the highlight without emitting destinationSelected, so a listener can call it in answer to
// that signal without causing a loop.
void DesktopSidebarNavigation::setSelectedIndex(int index)
{
    if (m_selectedIndex == index)
        return;
    m_selectedIndex = index;
    refreshHighlights();
}

// Records the target form at once while m_v catches up. The cursor and the toggle click follow the
// target, the geometry follows m_v.
void DesktopSidebarNavigation::setCollapsed(bool collapsed)
{
    if (m_isCollapsed == collapsed)
        return;
    m_isCollapsed = collapsed;
    if (!collapsed) {
        closePopup();
        m_openPopupGroup.reset();
    }
    m_animation->stop();
    // Not on screen yet (the window's first width at start-up): the form is taken at once, as
    // frames nobody sees would relayout and repaint the whole window while the pages build.
    if (!isVisible()) {
        m_v = collapsed ? 0.0 : 1.0;
        applyFrame();
        return;
    }
    // Starts from the current value and not from an end: a collapse turned back at 0.4 runs from
    // 0.4 to 1, so the width carries on from where it is.
    m_animation->setStartValue(m_v);
    m_animation->setEndValue(collapsed ? 0.0 : 1.0);
    m_animation->start();
}

double DesktopSidebarNavigation::labelProgress() const
{
    return sidebarFrameAt(m_v).labelProgress;
}

FSidebarItem *DesktopSidebarNavigation::row(int destinationIndex) const
{
    return m_rows.at(size_t(destinationIndex)).row;
}

FSidebarItem *DesktopSidebarNavigation::nestedRow(int destinationIndex, int position) const
{
    return m_rows.at(size_t(destinationIndex)).nested.at(size_t(position));
}

// Looks up with find because operator[] would insert an entry and cannot be used in a const
// method.
bool DesktopSidebarNavigation::isGroupExpanded(int destinationIndex) const
{
    auto it = m_expandedGroups.find(destinationIndex);
    return it != m_expandedGroups.end() && it->second;
}

SubNavigationPopup *DesktopSidebarNavigation::popup() const
{
    return m_popup.data();
}

QString DesktopSidebarNavigation::versionText() const
{
    return m_version->text();
}

// Turns m_v into the visible form for construction, animation ticks and off-screen jumps alike.
// Width, labels and footer are read from one frame, so they cannot drift apart within a tick.
void DesktopSidebarNavigation::applyFrame()
{
    const SidebarFrame frame = sidebarFrameAt(m_v);
    // One rounded value serves both the widget and the column: a frame width of 152.6 gives 153 to
    // each.
    const int width = int(std::round(frame.widthPx));
    setFixedWidth(width);
    m_column->setWidth(width);
    setCursor(m_isCollapsed ? Qt::PointingHandCursor : Qt::ArrowCursor);
    for (GroupRows &rows : m_rows) {
        rows.label->setProgress(frame.labelProgress);
        for (AnimatedSidebarLabel *label : rows.nestedLabels)
            label->setProgress(frame.labelProgress);
        // Below the threshold a group has neither chevron nor nested rows.
        rows.row->setSubEntries(frame.showChildren
                ? std::vector<QWidget *>(rows.nested.begin(), rows.nested.end())
                : std::vector<QWidget *> {});
    }
    m_column->setStyle(desktopSidebarStyle(frame, kitTheme(this)));
    setOpacity(m_collapsedAccount, frame.collapsedAccountOpacity);
    setOpacity(m_expandedAccount, frame.expandedAccountOpacity);
    // A form that does not show leaves the footer's room to the other, so the collapsed icon is
    // never pressed to a sliver under the expanded rows.
    m_collapsedAccount->setVisible(frame.collapsedAccountOpacity > 0);
    m_expandedAccount->setVisible(frame.expandedAccountOpacity > 0);
    setOpacity(m_version, frame.versionOpacity);
    // The frame may just have crossed the threshold for nested rows, which is an input to the
    // highlight of the group rows.
    refreshHighlights();
}

// Recomputes each highlight from m_selectedIndex, so no row has to be told that it lost the
// selection. When the index goes from 3 to 4, the nested row of page 3 gets false and that of page
// 4 gets true in the same pass.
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
        // Rows count destinations while listeners expect pages, so the index is translated before
        // it leaves.
        Q_EMIT destinationSelected(destinationToPage(index));
        return;
    }
    // The row folds its nested rows itself; the map remembers the state for the popups'
    // threshold and the next expansion.
    if (sidebarFrameAt(m_v).showChildren)
        m_expandedGroups[index] = !isGroupExpanded(index);
    // Below the threshold a group row does nothing: its entries are reached through the popup.
}

// Entering a leaf row closes an open popup. Entering a group row opens one while nested rows are
// not shown; when they are shown, leaving the row clears a leftover popup.
void DesktopSidebarNavigation::onRowHover(int index, bool inside)
{
    const bool group = destinations().at(size_t(index)).hasChildren();
    const bool showChildren = sidebarFrameAt(m_v).showChildren;
    if (!group) {
        if (inside) {
            closePopup();
            m_openPopupGroup.reset();
        }
        return;
    }
    if (!showChildren) {
        if (inside) {
            // The popup gets a callable that reads this flag, so it is set before the popup is
            // made.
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
    // Entering the same row again keeps the live popup. The m_popup test is needed because the
    // remembered group can outlast its popup, for instance after an entry was chosen.
    if (m_openPopupGroup == index && m_popup)
        return;
    m_openPopupGroup = index;
    closePopup();
    QWidget *groupRow = row(index)->row();
    if (!groupRow->isVisible() || groupRow->width() <= 0)
        return;
    // Inside the sidebar the popup would be clipped to the narrow column, so the window becomes
    // its parent and the position is mapped into window coordinates.
    QWidget *overlay = window();
    // The gap is 8 px: a 40 px wide row that starts at x = 8 puts the popup at x = 56.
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
    popup->move(topLeft);
    popup->show();
    popup->raise();
    m_popup = popup;
}

// Does nothing when no popup is open. It leaves m_openPopupGroup alone, because showPopup has
// already stored the new group there by the time it calls this.
void DesktopSidebarNavigation::closePopup()
{
    if (m_popup) {
        m_popup->hide();
        // Deletion is deferred because this can run inside a signal of the popup itself; hide()
        // takes it off the screen meanwhile.
        m_popup->deleteLater();
        m_popup = nullptr;
    }
}

// Gets the releases that no child widget accepted. In the collapsed form a left release just asks
// for a toggle; the form changes when setCollapsed is called.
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
    if (event->type() == QEvent::PaletteChange) {
        refreshAccount();
        // Uses the current m_v, so a theme switch in mid-animation keeps the geometry of that
        // moment.
        m_column->setStyle(desktopSidebarStyle(sidebarFrameAt(m_v), kitTheme(this)));
    }
}

} // namespace velmora

#include "moc_desktop_sidebar_navigation.cpp"
