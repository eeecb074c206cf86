/*
 * Builds the window's top bar and lays it out by hand. The constructor creates two fixed-height
 * rows and, with a window manager, a tab strip; the rows' contents then get their places from
 * layoutRows(), which asks the top_bar_geometry functions for rectangles based on the row width
 * and m_offset. The setters change m_inputs or m_offset and call layoutRows() again, as do row
 * resizes and the sync indicator's show and hide events. The resulting m_firstLayout also decides
 * which points of the first row drag or maximize the window. WindowButtonScaffold puts the same
 * bar, without a sidebar toggle, above a single page.
 */
#include "kit/shell_frame/top_bar/desktop_window_top_bar.h"

#include "core/foundation/l10n/texts/navigation_texts.h"
#include "core/foundation/l10n/texts/shell_texts.h"
#include "kit/shell_frame/top_bar/desktop_window_top_bar_sync_status.h"
#include "kit/shell_kit/navigation/navigation_texts.h"
#include "kit/shell_kit/tabs/window_tab_bar_widget.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/banded_style.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/kit_form.h"

#include <QEasingCurve>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

namespace velmora {

namespace {

// Rounds the fractional layout rectangles to the whole pixels that widget geometry needs; an x of
// 12.6, as can occur in mid-animation, becomes 13.
QRect toRect(const QRectF &r)
{
    return r.toRect();
}

} // namespace

// ---- search box -----------------------------------------------------------------------------

TopBarSearchBox::TopBarSearchBox(std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("top_bar_search"));
    // The size is fixed because layoutRows() only moves the box and never resizes it.
    setFixedSize(kTopBarSearchBoxSize.toSize());
    // Focus comes from a click only, so the window does not open with the box outlined.
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
    followUiLanguage(this, [this] {
        setToolTip(tx(l10n::shellOpenCommandDialog));
        setAccessibleName(hintText());
        update();
    });
}

QString TopBarSearchBox::hintText() const
{
    return tx(l10n::navSearchPlaceholder);
}

void TopBarSearchBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme &theme = kitTheme(this);
    const QColor onSurface = theme.scheme.onSurface;
    const bool focused = hasFocus();
    const double border = focused ? 1.4 : 1.0;
    // A pen draws centred on its path, so the box is inset by half the border: 0.7 px on each side
    // when focused, 0.5 px otherwise. Without this the outer half of the outline would be cut off
    // at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    // In bands: the box's antialiased fill would go to Qt's painting pool and wait for it.
    paintInBands(p, rect(), BandedStyle::kFillBandRows, [&] {
        p.fillPath(path,
            theme.scheme.surfaceContainerHigh.isValid() ? theme.scheme.surfaceContainerHigh
                                                        : theme.scheme.surface);
        p.setPen(QPen(focused ? theme.scheme.primary : withAlpha(onSurface, 0.2), border));
        p.drawPath(path);
    });
    const QColor hint = withAlpha(onSurface, 0.6);
    p.setPen(hint);
    p.setFont(lucideFont(16));
    const QRectF glyph(8, (height() - 16) / 2.0, 16, 16);
    p.drawText(glyph, Qt::AlignCenter, lucideGlyph(glyph::command));
    QFont font(theme.fontFamily);
    font.setPixelSize(12);
    p.setFont(font);
    // The glyph covers x from 8 to 24, so the text starts at 32; its width is the box's width
    // minus 40, which leaves 8 px free on the right.
    p.drawText(QRectF(glyph.right() + 8, 0, width() - glyph.right() - 16, height()),
        Qt::AlignVCenter | Qt::AlignLeft, hintText());
}

// Only arms the box; the callback waits for the release. Other buttons go to the base class.
void TopBarSearchBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// The callback runs only for a left press that began here and is also released inside, so dragging
// off the box before letting go cancels the tap. m_pressed is cleared before the callback, which
// therefore finds the box at rest whatever it opens.
void TopBarSearchBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// Accepting a plain character keeps it from travelling on to the parent widgets. Keys without
// text, such as the arrows, and anything typed with a modifier, Shift included, go to the base
// class.
void TopBarSearchBox::keyPressEvent(QKeyEvent *event)
{
    // The field takes no typing; Tab and the window's shortcuts still pass.
    if (!event->text().isEmpty() && event->modifiers() == Qt::NoModifier)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

// ---- top bar --------------------------------------------------------------------------------

DesktopWindowTopBar::DesktopWindowTopBar(DesktopWindowTopBarInputs inputs,
    std::shared_ptr<const DesktopWindowTopBarServices> services, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)),
      m_services(
          services ? std::move(services) : std::make_shared<const DesktopWindowTopBarServices>()),
      m_offset(topBarLeftOffset(bool(m_inputs.onToggleSidebar), m_inputs.isSidebarExpanded))
{
    // From here on m_services is not null: a null argument was replaced by an empty struct, so the
    // rest of the class tests only the individual members.
    setObjectName(QStringLiteral("DesktopWindowTopBar"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_firstRow = new QWidget(this);
    m_firstRow->setObjectName(QStringLiteral("TopBarFirstRow"));
    m_firstRow->setFixedHeight(int(kTopBarFirstRowHeightPx));
    // The rows are plain widgets, so the bar handles their resizes and the first row's mouse
    // events itself, in eventFilter().
    m_firstRow->installEventFilter(this);
    column->addWidget(m_firstRow);
    m_search = new TopBarSearchBox(
        [this] {
            if (m_inputs.onOpenCommandDialog)
                m_inputs.onOpenCommandDialog();
        },
        m_firstRow);
    m_sync = new DesktopWindowTopBarSyncStatus(m_services->sync, m_firstRow);
    // Showing or hiding the indicator changes the width it needs, so the bar watches for both
    // events.
    m_sync->installEventFilter(this);
    m_help = new VelmoraIconButton(
        glyph::info, [this] { openHelp(); }, QString(), 16, m_firstRow);
    m_help->setObjectName(QStringLiteral("top_bar_help"));
    followUiLanguage(m_help, [this] {
        m_help->setTooltipText(tx(l10n::navHelpAndGettingStarted));
        // The sidebar button is created further down, so a call that comes during construction
        // finds it null; its tooltip is then set by the refreshSidebarButton() call after its
        // creation.
        if (m_sidebarButton)
            refreshSidebarButton();
    });
    m_theme = new VelmoraIconButton(
        glyph::sun,
        [this] {
            if (m_services->theme)
                m_services->theme->toggleTheme();
        },
        QString(), 16, m_firstRow);
    m_theme->setObjectName(QStringLiteral("top_bar_theme"));
    if (m_services->theme)
        connect(m_services->theme.get(), &ThemeController::isDarkModeChanged, this,
            &DesktopWindowTopBar::refreshThemeButton);
    refreshThemeButton();

    m_secondRow = new QWidget(this);
    m_secondRow->setObjectName(QStringLiteral("TopBarSecondRow"));
    m_secondRow->setFixedHeight(int(kTopBarSecondRowHeightPx));
    m_secondRow->installEventFilter(this);
    column->addWidget(m_secondRow);
    // The button is created even without a toggle callback and merely hidden, so a later
    // setOnToggleSidebar() can bring it up. layoutRows() takes a non-null m_sidebarButton as the
    // sign that the widgets it needs exist, so any other widget it places unconditionally must be
    // created before this point.
    m_sidebarButton = new VelmoraIconButton(
        glyph::panelLeftOpen,
        [this] {
            if (m_inputs.onToggleSidebar)
                m_inputs.onToggleSidebar();
        },
        QString(), 16, m_secondRow);
    m_sidebarButton->setObjectName(QStringLiteral("sidebar_toggle"));
    refreshSidebarButton();

    if (m_services->windows) {
        m_tabs = new WindowTabBarWidget(m_services->windows, this);
        column->addWidget(m_tabs);
    }

    m_offsetAnimation = new QVariantAnimation(this);
    m_offsetAnimation->setDuration(kTopBarOffsetAnimationMs);
    m_offsetAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    // Each animation step stores the intermediate offset and lays out both rows, so m_offset is
    // the offset now on screen and targetLeftOffset() the one it is heading for.
    connect(m_offsetAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_offset = v.toDouble();
        layoutRows();
    });
    setPageActions(m_inputs.pageActions);
    // Needed even after setPageActions(), which returns early without a layout when the page
    // actions are null.
    layoutRows();
}

DesktopWindowTopBar::~DesktopWindowTopBar()
{
    // The animation is a child object that outlives this class's own members during destruction,
    // so it is stopped while m_offset and the layout are still there.
    if (m_offsetAnimation)
        m_offsetAnimation->stop();
}

double DesktopWindowTopBar::targetLeftOffset() const
{
    return topBarLeftOffset(bool(m_inputs.onToggleSidebar), m_inputs.isSidebarExpanded);
}

// The button itself always exists; callers get null whenever it is hidden for want of a callback.
VelmoraIconButton *DesktopWindowTopBar::sidebarToggle() const
{
    return m_inputs.onToggleSidebar ? m_sidebarButton : nullptr;
}

void DesktopWindowTopBar::setSidebarExpanded(bool expanded, bool animated)
{
    if (expanded == m_inputs.isSidebarExpanded)
        return;
    m_inputs.isSidebarExpanded = expanded;
    refreshSidebarButton();
    const double target = targetLeftOffset();
    // Stopping first freezes m_offset where it stands, and a new run starts from there. If the
    // offset is at 40 on its way from 0 to 100 when the sidebar collapses again, it returns from
    // 40 without a jump.
    m_offsetAnimation->stop();
    if (target == m_offset)
        return;
    // Off screen, or beside a sidebar that takes its form at once (the window's first width),
    // the offset does too: each frame moves the page's actions and repaints the whole row.
    if (!animated || !isVisible()) {
        m_offset = target;
        layoutRows();
        return;
    }
    m_offsetAnimation->setStartValue(m_offset);
    m_offsetAnimation->setEndValue(target);
    m_offsetAnimation->start();
}

// Swapping one callback for another needs no refresh, since the button's handler reads
// m_inputs.onToggleSidebar at the moment of the click. Only a change between having and lacking a
// callback alters the layout.
void DesktopWindowTopBar::setOnToggleSidebar(std::function<void()> onToggleSidebar)
{
    const bool had = bool(m_inputs.onToggleSidebar);
    m_inputs.onToggleSidebar = std::move(onToggleSidebar);
    if (had == bool(m_inputs.onToggleSidebar))
        return;
    // Gaining or losing the button is a new layout, not a movement.
    m_offsetAnimation->stop();
    m_offset = targetLeftOffset();
    refreshSidebarButton();
    layoutRows();
}

// Moves the widget into the second row, which becomes its parent and deletes it along with the bar
// unless it is reparented. The previous actions are only hidden and remain a child of the row; if
// they were deleted elsewhere, the QPointer is already null.
void DesktopWindowTopBar::setPageActions(QWidget *pageActions)
{
    if (m_pageActions == pageActions)
        return;
    if (m_pageActions)
        m_pageActions->hide();
    m_pageActions = pageActions;
    if (pageActions) {
        pageActions->setParent(m_secondRow);
        pageActions->show();
    }
    layoutRows();
}

void DesktopWindowTopBar::refreshSidebarButton()
{
    const bool expanded = m_inputs.isSidebarExpanded;
    m_sidebarButton->setVisible(bool(m_inputs.onToggleSidebar));
    m_sidebarButton->setGlyph(expanded ? glyph::panelLeftClose : glyph::panelLeftOpen);
    m_sidebarButton->setTooltipText(
        expanded ? tx(l10n::navCollapseSidebar) : tx(l10n::navExpandSidebar));
}

void DesktopWindowTopBar::refreshThemeButton()
{
    // Without a theme controller the bar counts as dark and shows the sun. The glyph stands for
    // the theme a click leads to, not the current one.
    const bool dark = m_services->theme ? m_services->theme->isDarkMode() : true;
    m_theme->setGlyph(dark ? glyph::sun : glyph::moon);
}

void DesktopWindowTopBar::openHelp()
{
    WelcomeDialog::show(this, m_services, false);
}

// Answers from the last layoutRows() result, so the point must be in the first row's coordinates
// and the answer matches what is on screen.
TopBarHit DesktopWindowTopBar::hitAt(QPoint firstRowPoint) const
{
    return topBarHitAt(m_firstLayout, firstRowPoint);
}

void DesktopWindowTopBar::layoutRows()
{
    if (!m_sidebarButton)
        return; // still being built

    // A first row without a width falls back to the bar's own. The second row uses the same
    // number, as both fill the same column without margins.
    const double width = m_firstRow->width() > 0 ? m_firstRow->width() : this->width();
    const QSizeF button = m_help->sizeHint();
    // isHidden() is true only for a widget that is itself hidden, not for one whose window is not
    // shown yet, so an active indicator gets its space before the window opens. When hidden it
    // takes zero width but keeps its height.
    const QSizeF sync = m_sync->isHidden() ? QSizeF(0, DesktopWindowTopBarSyncStatus::kSizePx)
                                           : QSizeF(m_sync->size());
    m_firstLayout = topBarFirstRowLayout(width, m_offset, sync, button);
    m_search->move(toRect(m_firstLayout.searchBox).topLeft());
    m_sync->move(toRect(m_firstLayout.syncStatus).topLeft());
    m_help->setGeometry(toRect(m_firstLayout.help));
    m_theme->setGeometry(toRect(m_firstLayout.theme));
    // Raised so that both stay on top of their siblings where a narrow row makes them overlap.
    m_search->raise();
    m_sync->raise();

    const TopBarSecondRowLayout second = topBarSecondRowLayout(
        width, m_offset, bool(m_inputs.onToggleSidebar), QSizeF(m_sidebarButton->sizeHint()));
    if (m_inputs.onToggleSidebar)
        m_sidebarButton->setGeometry(toRect(second.sidebarButton));
    if (m_pageActions)
        m_pageActions->setGeometry(toRect(second.pageActions));
}

// Returns true only for a drag or a maximize toggle that it has handled; everything else returns
// false and continues to the watched widget.
bool DesktopWindowTopBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sync && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        // The indicator takes no space while hidden; the gap before help stays.
        layoutRows();
        return false;
    }
    if (watched == m_firstRow || watched == m_secondRow) {
        if (event->type() == QEvent::Resize) {
            layoutRows();
            return false;
        }
    }
    if (watched != m_firstRow)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton
            || hitAt(mouse->position().toPoint()) != TopBarHit::windowDrag)
            return false;
        // The native window handle can be null before the window has been created; the press is
        // consumed all the same.
        if (QWindow *handle = window()->windowHandle())
            handle->startSystemMove();
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (hitAt(mouse->position().toPoint()) != TopBarHit::windowDrag)
            return false;
        QWidget *top = window();
        if (top->isMaximized())
            top->showNormal();
        else
            top->showMaximized();
        return true;
    }
    default:
        return false;
    }
}

void DesktopWindowTopBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const ColorScheme &s = kitTheme(this).scheme;
    p.fillRect(rect(), s.surfaceContainerHighest.isValid() ? s.surfaceContainerHighest : s.surface);
}

// ---- page frame -----------------------------------------------------------------------------

WindowButtonScaffold::WindowButtonScaffold(
    QWidget *child, std::shared_ptr<const DesktopWindowTopBarServices> services, QWidget *parent)
    : QWidget(parent), m_child(child)
{
    setObjectName(QStringLiteral("WindowButtonScaffold"));
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    DesktopWindowTopBarInputs inputs;
    // The palette callback is copied out before services is moved into the bar below; read after
    // that move, the pointer would be null. With no services or no palette, a tap on the search
    // box does nothing.
    const auto palette = services ? services->openCommandPalette : std::function<void()> {};
    inputs.onOpenCommandDialog = [palette] {
        if (palette)
            palette();
    };
    inputs.isSidebarExpanded = false;
    m_topBar = new DesktopWindowTopBar(std::move(inputs), std::move(services), this);
    column->addWidget(m_topBar);
    if (child) {
        child->setParent(this);
        // The stretch of 1 gives the page all the height that the bar leaves over.
        column->addWidget(child, 1);
    }
}

} // namespace velmora

#include "moc_desktop_window_top_bar.cpp"
