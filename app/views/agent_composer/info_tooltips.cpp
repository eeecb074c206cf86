/*
 * Draws a count badge and opens a list panel for it, placed by pure geometry functions. The panel,
 * and in narrow windows a barrier beneath it, are children of the top-level window, so the badge
 * tracks them through guarded pointers and deletes them itself. Hover or tap leads to showPanel,
 * which builds and places the panel below the badge, then checks the fit on the next event loop
 * turn. That check may flip the panel above or move it sideways, and the result stays in m_above
 * and m_shift until removePanel resets them.
 */
#include "views/agent_composer/info_tooltips.h"

#include "core/foundation/l10n/texts/widget_editor_texts.h"
#include "core/foundation/types/readable_names.h"

#include "kit/query_pickers/data_display/display_controls.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/widgets/flow_layout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora {

namespace info_tooltip {

double panelWidth(double windowWidth, const Insets &insets)
{
    // With no insets, a window 280 wide gives 264, one 800 wide gives 300, and one 100 wide gives
    // 100 rather than 84.
    return std::clamp(windowWidth - insets.left - insets.right - 16.0, 100.0, 300.0);
}

double maxListHeight(double windowHeight)
{
    // A height of 600 gives 270; 1000 would give 450 and is cut to 420.
    return std::clamp(windowHeight * 0.45, 120.0, 420.0);
}

QPointF panelTopLeft(const QRectF &badge, double panelHeight, bool above, double shift)
{
    // The panel's height matters only here: a badge top at 500 and a panel 200 high put the
    // panel's top at 296.
    if (above)
        return {badge.left() + shift, badge.top() - kGapPx - panelHeight};
    return {badge.left() + shift, badge.bottom() + kGapPx};
}

bool shouldFlipAbove(const QRectF &panel, double windowHeight, const Insets &insets)
{
    // In a window 600 high without insets the limit is 592, so a panel from 400 to 600 flips,
    // while one ending exactly at 592 stays.
    return panel.top() + panel.height() > windowHeight - insets.bottom - kEdgeMarginPx;
}

double horizontalCorrection(const QRectF &panel, double windowWidth, const Insets &insets)
{
    const double rightLimit = windowWidth - insets.right - kEdgeMarginPx;
    const double leftLimit = insets.left + kEdgeMarginPx;
    // In a window 800 wide the limit is 792, so a panel from 600 to 900 gets -108.
    double shift = panel.right() > rightLimit ? rightLimit - panel.right() : 0.0;
    // Runs after the right side so that the left limit wins: a panel 100 wide at 0 in a window 90
    // wide first gets -18, then +26, and ends with its left edge at 8.
    if (panel.left() + shift < leftLimit)
        shift += leftLimit - (panel.left() + shift);
    return shift;
}

} // namespace info_tooltip

namespace {

/// Closes the panel when tapped; the tap still reaches what lies below.
class TooltipBarrier : public QWidget
{
public:
    TooltipBarrier(QWidget *window, std::function<void()> onTap)
        : QWidget(window), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("infoTooltipBarrier"));
        setGeometry(window->rect());
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        const QPointF global = event->globalPosition();
        QWidget *window = parentWidget();
        // A local copy, because the callback schedules this barrier for deletion.
        auto onTap = m_onTap;
        // Must come before childAt below, which skips hidden widgets; a visible barrier would find
        // itself and receive its own tap again.
        hide();
        if (onTap)
            onTap();
        // The tap also reaches what lies below the barrier.
        if (QWidget *below = window->childAt(window->mapFromGlobal(global.toPoint()))) {
            // The position is mapped anew into the receiving widget's coordinates, while the
            // global position stays the same. A tap on bare window has no child below and is not
            // forwarded.
            QMouseEvent forwarded(QEvent::MouseButtonPress, below->mapFromGlobal(global), global,
                event->button(), event->buttons(), event->modifiers());
            QCoreApplication::sendEvent(below, &forwarded);
        }
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

InfoBarTooltipWidget::InfoBarTooltipWidget(InfoTooltipKind kind, QStringList items, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_items(std::move(items))
{
    setObjectName(kind == InfoTooltipKind::integrations ? QStringLiteral("integrationsTooltip")
                                                        : QStringLiteral("sportTypesTooltip"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // An empty list takes no room in the bar; sizeHint, paintEvent and showPanel check for it as
    // well.
    if (m_items.isEmpty())
        setFixedSize(0, 0);
}

InfoBarTooltipWidget::~InfoBarTooltipWidget()
{
    // Barrier and panel belong to the window, not to this badge, so they would outlive it. The
    // guarded pointers are null if the window has already destroyed them.
    if (m_barrier)
        delete m_barrier.data();
    if (m_panel)
        delete m_panel.data();
}

QString InfoBarTooltipWidget::badgeText() const
{
    return tx(
        m_kind == InfoTooltipKind::integrations ? l10n::weIntegrationsCount : l10n::weTypesCount,
        int64_t(m_items.size()));
}

QString InfoBarTooltipWidget::headerText() const
{
    return (m_kind == InfoTooltipKind::integrations ? tx(l10n::weIntegrationsHeader)
                                                    : tx(l10n::weSportTypesHeader))
        .arg(m_items.size());
}

bool InfoBarTooltipWidget::isCompact() const
{
    // Evaluated afresh on each call, so resizing the window can switch the mode: 599 is compact,
    // 600 is not.
    return window()->width() < info_tooltip::kCompactWidthPx;
}

QFont InfoBarTooltipWidget::badgeFont() const
{
    QFont f = font();
    f.setPixelSize(isCompact() ? 12 : 11);
    f.setWeight(QFont::Medium);
    return f;
}

QSize InfoBarTooltipWidget::sizeHint() const
{
    if (m_items.isEmpty())
        return {0, 0};
    const QFontMetrics fm(badgeFont());
    const bool compact = isCompact();
    // Padding on both sides plus 2 for the border: text 80 wide gives 98 in compact mode and 94
    // otherwise. The font must be the one paintEvent uses, or the text would not fit.
    return {fm.horizontalAdvance(badgeText()) + (compact ? 16 : 12) + 2,
        fm.height() + (compact ? 8 : 4) + 2};
}

void InfoBarTooltipWidget::paintEvent(QPaintEvent *)
{
    if (m_items.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    QColor fill = pal.color(QPalette::Highlight);
    fill.setAlphaF(0.16);
    const QColor border
        = (m_hovered || isOpen()) ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // The half-pixel inset centres the 1 px border on pixels, keeping it sharp and inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.setFont(badgeFont());
    painter.setPen(pal.color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, badgeText());
}

void InfoBarTooltipWidget::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
    // In compact mode hovering changes just the border; opening is left to handleTap.
    if (!isCompact())
        showPanel();
}

void InfoBarTooltipWidget::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
    if (!isCompact())
        removePanel();
}

void InfoBarTooltipWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        handleTap();
}

void InfoBarTooltipWidget::handleTap()
{
    // In a wide window hovering has usually opened the panel already, so a click there closes it
    // and a second one reopens it.
    if (isOpen())
        removePanel();
    else
        showPanel();
}

void InfoBarTooltipWidget::showPanel()
{
    if (m_items.isEmpty() || isOpen())
        return;
    // A fresh panel starts below the badge without shift; syncPanelToViewport corrects from there.
    m_above = false;
    m_shift = 0.0;
    QWidget *host = window();
    const bool compact = isCompact();
    const double width = info_tooltip::panelWidth(host->width(), {});
    const double maxHeight = info_tooltip::maxListHeight(host->height());

    if (compact) {
        // Created and raised before the panel, which is raised later and so stays on top: taps
        // inside the panel don't hit the barrier and close it.
        m_barrier = new TooltipBarrier(host, [this] { removePanel(); });
        m_barrier->show();
        m_barrier->raise();
    }
    auto *panel = new QFrame(host);
    panel->setObjectName(QStringLiteral("infoTooltipPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, palette().color(QPalette::Base));
    panel->setPalette(pal);
    // The selector names the panel's object name, so border and background don't spread to its
    // child widgets. The two strings must stay equal.
    panel->setStyleSheet(
        QStringLiteral("#infoTooltipPanel { border: 1px solid %1; border-radius: "
                       "8px; background: %2; }")
            .arg(palette().color(QPalette::Mid).name(), palette().color(QPalette::Base).name()));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(headerText(), panel);
    title->setObjectName(QStringLiteral("infoTooltipHeader"));
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    header->addWidget(title, 1);
    if (compact) {
        auto *close = new QToolButton(panel);
        close->setObjectName(QStringLiteral("infoTooltipClose"));
        QColor c = palette().color(QPalette::WindowText);
        c.setAlphaF(0.6);
        close->setIcon(lucideIcon(glyph::x, 18, c));
        close->setAutoRaise(true);
        connect(close, &QToolButton::clicked, this, [this] { removePanel(); });
        header->addWidget(close);
    }
    column->addLayout(header);
    auto *scroll = new QScrollArea(panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(scroll);
    auto *flow = new FlowLayout(4, body);
    for (const QString &item : m_items) {
        if (m_kind == InfoTooltipKind::integrations) {
            flow->addWidget(new IntegrationChip(item, std::nullopt, body));
        } else {
            // The stored type ("running") as a person reads it in the language shown.
            auto *chip = new QLabel(sportDisplayName(item), body);
            chip->setObjectName(QStringLiteral("sportTypeChip"));
            QFont f = chip->font();
            f.setPixelSize(compact ? 12 : 11);
            chip->setFont(f);
            QColor fill = palette().color(QPalette::Highlight);
            fill.setAlphaF(0.16);
            // HexArgb keeps the alpha; the default colour name drops it and would make the chip
            // opaque.
            chip->setStyleSheet(
                QStringLiteral("QLabel { padding: 2px 6px; border: 1px solid %1; border-radius: "
                               "4px; background: %2; }")
                    .arg(palette().color(QPalette::Mid).name(), fill.name(QColor::HexArgb)));
            flow->addWidget(chip);
        }
    }
    scroll->setWidget(body);
    // Subtracts the column's 8 px margins on both sides, so a panel 300 wide wraps its chips at
    // 284.
    const int inner = int(width) - 16;
    // A short list gets just its wrapped height plus 2; a longer one stops at maxHeight and
    // scrolls.
    const int listHeight = std::min(int(maxHeight), flow->heightForWidth(inner) + 2);
    scroll->setFixedHeight(listHeight);
    column->addWidget(scroll);
    panel->setFixedWidth(int(width));
    // The final size must be known before placePanel, and m_panel must be set, since placePanel
    // returns without it.
    panel->adjustSize();
    m_panel = panel;
    placePanel();
    panel->show();
    panel->raise();
    // Lets eventFilter move the panel along when the window is resized; removePanel takes the
    // filter off again.
    host->installEventFilter(this);
    update();
    QTimer::singleShot(0, this, [this] { syncPanelToViewport(); });
}

void InfoBarTooltipWidget::placePanel()
{
    if (!m_panel)
        return;
    QWidget *host = window();
    // The badge's rectangle in window coordinates, which are also the panel's, as the window is
    // its parent.
    const QRectF badge(QPointF(mapTo(host, QPoint(0, 0))), QSizeF(size()));
    const QPointF topLeft = info_tooltip::panelTopLeft(badge, m_panel->height(), m_above, m_shift);
    m_panel->move(topLeft.toPoint());
    // Moving the panel while the badge is hidden hides the panel too.
    m_panel->setVisible(isVisible());
}

void InfoBarTooltipWidget::syncPanelToViewport()
{
    if (!m_panel || m_panel->width() <= 0 || m_panel->height() <= 0)
        return;
    QWidget *host = window();
    const QRectF panelRect(QPointF(m_panel->pos()), QSizeF(m_panel->size()));
    // m_above makes the flip happen at most once per opening, so the panel can't alternate between
    // the two sides.
    if (!m_above && info_tooltip::shouldFlipAbove(panelRect, host->height(), {})) {
        m_above = true;
        placePanel();
        // The sideways check waits for the next turn, when it reads the panel's new position.
        QTimer::singleShot(0, this, [this] { syncPanelToViewport(); });
        return;
    }
    const double shift = info_tooltip::horizontalCorrection(panelRect, host->width(), {});
    if (std::abs(shift) > 0.5) {
        // Added rather than assigned, because the measured position already includes the earlier
        // shift. Corrections up to half a pixel are ignored.
        m_shift += shift;
        placePanel();
    }
}

void InfoBarTooltipWidget::removePanel()
{
    // Deletion is deferred because this can run from inside the barrier's mouse handler or the
    // close button's click, whose objects are still in use. Calling it with nothing open is
    // harmless.
    if (m_barrier)
        m_barrier->deleteLater();
    if (m_panel) {
        window()->removeEventFilter(this);
        // Hidden at once, since the deletion happens later.
        m_panel->hide();
        m_panel->deleteLater();
    }
    m_barrier = nullptr;
    m_panel = nullptr;
    m_above = false;
    m_shift = 0.0;
    update();
}

bool InfoBarTooltipWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Reuses the current side and shift, and the event still goes on to the window.
    if (watched == window() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placePanel();
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora

#include "moc_info_tooltips.cpp"
