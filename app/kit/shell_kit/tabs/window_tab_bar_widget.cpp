#include "kit/shell_kit/tabs/window_tab_bar_widget.h"
#include "core/foundation/l10n/texts/window_texts.h"

#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/button/button_geometry.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/banded_style.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/utils/elided_text.h"
#include "kit/ui_kit/utils/width_classes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace velmora {

namespace {
// A few pixels the label's drawing may take beyond the text's advance (the last glyph's
// overhang), so that it is never cut.
constexpr int kTitleSlackPx = 3;

} // namespace

WindowTabView::WindowTabView(const QString &id, const QString &title, TabLook look,
    std::shared_ptr<VelmoraWindowManagerController> controller, QWidget *parent)
    : QWidget(parent), m_id(id), m_look(look), m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("WindowTabView"));
    setMinimumWidth(120);
    setMaximumWidth(220);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8 + 2, 2, 8 + 2, 2);
    row->setSpacing(4);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("window_tab_title"));
    m_title->setMinimumWidth(0);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_title, 1);
    QPointer<WindowTabView> self(this);
    m_close = new VelmoraIconButton(
        glyph::x,
        [self] {
            if (self)
                self->m_controller->removeTab(self->m_id);
        },
        tx(l10n::winCloseTab), 16, this);
    m_close->setObjectName(QStringLiteral("window_tab_close"));
    row->addWidget(m_close);
    m_title->setProperty("fullText", title);
    applyTextStyle();
    // Room for the whole title in the font it is drawn in (the bold of the active look, the
    // widest) up to the 220-pixel cap; the label elides the rest.
    QFont widest = m_title->font();
    widest.setWeight(QFont::DemiBold);
    const int wanted = QFontMetrics(widest).horizontalAdvance(title) + kTitleSlackPx + (8 + 2) * 2
        + 4 + m_close->sizeHint().width();
    setFixedWidth(std::clamp(wanted, 120, 220));
    applyTextStyle();
}

void WindowTabView::applyTextStyle()
{
    const auto kit = kitThemeOf(this);
    QFont font = m_title->font();
    font.setPixelSize(12);
    switch (m_look) {
    case TabLook::visibleActive:
        font.setWeight(QFont::DemiBold);
        break;
    case TabLook::visible:
    case TabLook::hiddenSelected:
        font.setWeight(QFont::Medium);
        break;
    case TabLook::hidden:
        font.setWeight(QFont::Normal);
        break;
    }
    m_title->setFont(font);
    QPalette palette = m_title->palette();
    palette.setColor(
        QPalette::WindowText, m_look == TabLook::hidden ? kit.mutedForeground : kit.foreground);
    m_title->setPalette(palette);
    // The font goes into the sheet too: the window's sheet would otherwise set the label's font
    // when it is polished, and the text, elided for this font, would be cut.
    m_title->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
            .arg(cssColor(m_look == TabLook::hidden ? kit.mutedForeground : kit.foreground))
            .arg(font.pixelSize())
            .arg(int(font.weight())));
    m_title->ensurePolished();
    font = m_title->font();
    const QString full = m_title->property("fullText").toString();
    const int room = width() - (8 + 2) * 2 - 4 - m_close->sizeHint().width() - kTitleSlackPx;
    const QString shown = elidedAtWord(full, QFontMetrics(font), std::max(room, 10));
    m_title->setText(shown);
    // A title cut short is read whole on hover, above what a press on the tab does.
    setToolTip(shown == full ? tabTooltip(m_look) : full + QLatin1Char('\n') + tabTooltip(m_look));
}

void WindowTabView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto kit = kitThemeOf(this);
    const QRectF box = QRectF(rect()).adjusted(2.75, 2.75, -2.75, -2.75);
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    std::optional<QColor> border;
    switch (m_look) {
    case TabLook::visibleActive:
        border = kit.primary;
        break;
    case TabLook::visible:
        border = withAlpha(kit.primary, 0.5);
        break;
    case TabLook::hiddenSelected:
        border = withAlpha(kit.secondary, 0.3);
        break;
    case TabLook::hidden:
        break;
    }
    // In bands: the tab's antialiased fills would go to Qt's painting pool and wait for it.
    paintInBands(p, rect(), BandedStyle::kFillBandRows, [&] {
        if (m_look == TabLook::visibleActive) {
            // The raised look: a soft primary shadow 2 pixels down.
            QPainterPath shadow;
            shadow.addRoundedRect(box.translated(0, 2), 6, 6);
            p.fillPath(shadow, withAlpha(kit.primary, 0.15));
        }
        p.fillPath(path, kit.background);
        if (m_hovered)
            p.fillPath(path, withAlpha(kit.primary, 0.05));
        if (border) {
            p.setPen(QPen(*border, 1.5));
            p.drawPath(path);
        }
    });
}

void WindowTabView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void WindowTabView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

void WindowTabView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_controller->restoreTab(m_id);
}

void WindowTabView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange)
        applyTextStyle();
}

WindowTabBarWidget::WindowTabBarWidget(
    std::shared_ptr<VelmoraWindowManagerController> controller, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("WindowTabBarWidget"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 1);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("window_tab_scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_row = new QWidget(m_scroll);
    m_row->setObjectName(QStringLiteral("window_tab_row"));
    m_row->setAutoFillBackground(false);
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(8, 0, 8, 0);
    m_rowLayout->setSpacing(0);
    m_scroll->setWidget(m_row);
    layout->addWidget(m_scroll);
    setFixedHeight(kHeight);
    connect(m_controller.get(), &VelmoraWindowManagerController::updated, this,
        &WindowTabBarWidget::rebuild);
    rebuild();
}

std::vector<WindowTabView *> WindowTabBarWidget::tabViews() const
{
    std::vector<WindowTabView *> out;
    for (int i = 0; i < m_rowLayout->count(); ++i)
        if (auto *tab = qobject_cast<WindowTabView *>(m_rowLayout->itemAt(i)->widget()))
            out.push_back(tab);
    return out;
}

void WindowTabBarWidget::rebuild()
{
    const bool wasHidden = isHidden();
    showTabs();
    // The bar's coming or going moves the page under the top bar. Laid out now, up to the
    // window, the page is painted once in its new place, not once per level of layout. Not
    // while the frame around it is still being made (and so not shown).
    if (isHidden() != wasHidden && parentWidget() && parentWidget()->isVisible())
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (QLayout *layout = w->layout())
                layout->activate();
            if (w->isWindow())
                break;
        }
}

void WindowTabBarWidget::showTabs()
{
    while (QLayoutItem *item = m_rowLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const bool mobile = isShellMobileSize(this);
    m_wasMobile = mobile;
    if (mobile || !m_controller->hasTabs()) {
        hide();
        return;
    }
    const auto activeId = m_controller->activeWindowId();
    for (const auto &tab : m_controller->tabs()) {
        const bool visible = tab.type == WindowTabType::active;
        const TabLook look = tabLook(visible, tab.isActive, activeId && *activeId == tab.id);
        m_rowLayout->addWidget(new WindowTabView(tab.id, tab.title, look, m_controller, m_row));
    }
    m_rowLayout->addStretch(1);
    show();
}

void WindowTabBarWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const auto theme = appThemeOf(this);
    const QColor fill = theme.scheme.surfaceContainerLow.isValid()
        ? theme.scheme.surfaceContainerLow
        : theme.scheme.surface;
    p.fillRect(rect(), fill);
    p.fillRect(QRect(0, height() - 1, width(), 1), withAlpha(theme.outlineColor, 0.2));
}

void WindowTabBarWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The width class is the main window's: follow its resizes.
    if (m_watchedWindow != window()) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
}

bool WindowTabBarWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize
        && isShellMobileSize(this) != m_wasMobile)
        rebuild();
    return false;
}

} // namespace velmora

#include "moc_window_tab_bar_widget.cpp"
