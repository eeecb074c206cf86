/*
 * Shows a small spinning indicator while a sync runs and, while the pointer is over it, a panel
 * listing the progress of each integration. The controller's isSyncingChanged signal shows or
 * hides the indicator; its changed signal makes an open panel rebuild its contents. The panel is a
 * child of the window, not of the indicator, so that it can extend beyond the top bar; the
 * indicator therefore has to remove it on leave, at the end of syncing and on its own destruction.
 */
#include "kit/shell_frame/top_bar/desktop_window_top_bar_sync_status.h"

#include "core/foundation/l10n/texts/shell_texts.h"
#include "features/integrations/sync_loading_controller.h"
#include "kit/shell_frame/top_bar/top_bar_geometry.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/utils/kit_form.h"
#include "kit/ui_kit/widgets/velmora_color_dot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace velmora {

namespace {

// Margin around the panel's surface in which its shadow is drawn. The layout margins, the painting
// and the position set in showTooltip() all use it and must agree.
constexpr int kShadowPx = 6;

// Qt 6 font weights use the CSS scale, DemiBold being 600, so the enum value goes into the style
// sheet unchanged.
QLabel *label(const QString &text, QColor color, int pixelSize, QFont::Weight weight, bool italic,
    QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3; font-style: %4;")
                         .arg(cssColor(color))
                         .arg(pixelSize)
                         .arg(int(weight))
                         .arg(italic ? QStringLiteral("italic") : QStringLiteral("normal")));
    return l;
}

} // namespace

// ---- spinner --------------------------------------------------------------------------------

SyncSpinner::SyncSpinner(int sizePx, double strokePx, QWidget *parent)
    : QWidget(parent), m_size(sizePx), m_stroke(strokePx)
{
    setFixedSize(sizePx, sizePx);
    // Lets the pointer through to the widget underneath, so hovering over the spinner counts as
    // hovering over the indicator.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn = new QVariantAnimation(this);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(1000);
    // Loops until stopped, one full turn a second. The show and hide handlers start and stop it,
    // so a hidden spinner causes no repaints.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toDouble();
        update();
    });
}

void SyncSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void SyncSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_turn->stop();
}

void SyncSpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half the stroke so the arc stays inside the widget: with size 12 and stroke 2 the
    // box runs from 1 to 11.
    const QRectF box
        = QRectF(rect()).adjusted(m_stroke / 2, m_stroke / 2, -m_stroke / 2, -m_stroke / 2);
    QPen pen(kitTheme(this).scheme.primary, m_stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // drawArc() counts in sixteenths of a degree, counter-clockwise, so the negated angle makes
    // the arc turn clockwise: at 90 degrees it starts at -1440. The span of 270 degrees leaves a
    // quarter of the circle open.
    p.drawArc(box, int(-m_angle * 16), 270 * 16);
}

// ---- panel ----------------------------------------------------------------------------------

SyncProgressPanel::SyncProgressPanel(
    std::shared_ptr<SyncLoadingController> controller, QWidget *overlay)
    : QWidget(overlay), m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("SyncProgressPanel"));
    // The panel must not take the pointer: if it covered the indicator, the indicator would get a
    // leave event and close it again.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(kShadowPx, kShadowPx, kShadowPx, kShadowPx);
    if (m_controller)
        connect(
            m_controller.get(), &SyncLoadingController::changed, this, &SyncProgressPanel::rebuild);
    rebuild();
}

// Discards the old content and builds everything anew from the controller's current state. Without
// a controller the list is empty and the panel shows the line for no active syncs.
void SyncProgressPanel::rebuild()
{
    const AppTheme &theme = kitTheme(parentWidget() ? parentWidget() : this);
    const ColorScheme &s = theme.scheme;
    delete m_content;
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    const QStringList integrations
        = m_controller ? m_controller->syncingIntegrations() : QStringList {};
    if (integrations.isEmpty()) {
        column->addWidget(
            label(tx(l10n::shellNoActiveSyncs), s.onSurface, 12, QFont::Normal, false, m_content));
    } else {
        m_content->setMinimumWidth(int(kSyncPanelMinWidthPx));
        m_content->setMaximumWidth(int(kSyncPanelMaxWidthPx));
        auto *header = new QHBoxLayout();
        header->setSpacing(8);
        header->addWidget(new SyncSpinner(16, 2, m_content));
        header->addWidget(
            label(tx(l10n::shellSyncInProgress), s.onSurface, 13, QFont::Bold, false, m_content));
        header->addStretch(1);
        column->addLayout(header);
        column->addSpacing(12);
        // The controller needs no null check here, because a non-empty list can only have come
        // from one.
        const auto progress = m_controller->getAllSyncProgress();
        for (const QString &name : integrations) {
            auto *title = new QHBoxLayout();
            title->setSpacing(8);
            title->addWidget(new VelmoraColorDot(10, s.primary, m_content));
            title->addWidget(label(name, s.onSurface, 13, QFont::DemiBold, false, m_content), 1);
            column->addLayout(title);
            auto *status = label(m_controller->syncStatus(name).value_or(QString()),
                colorWithAlpha(s.onSurface, 0.7), 12, QFont::Normal, true, m_content);
            // The indent of 18 is the 10 px dot plus the 8 px spacing of the title row, so the
            // status and the rows below line up with the integration's name.
            status->setContentsMargins(18, 2, 0, 0);
            column->addWidget(status);
            if (auto it = progress.find(name); it != progress.end()) {
                for (const SyncDataTypeProgress &entry : it->second) {
                    // A domain that failed before counting anything is left out.
                    if (entry.status == SyncDataTypeStatus::failed && entry.count < 1)
                        continue;
                    // These muted colours remain for any status other than completed or failed. A
                    // failed entry with a count of 3 is listed in the error colour, while one with
                    // a count of 0 was skipped above.
                    QColor dot = colorWithAlpha(s.onSurface, 0.6);
                    QColor text = colorWithAlpha(s.onSurface, 0.7);
                    if (entry.status == SyncDataTypeStatus::completed) {
                        dot = s.primary;
                        text = colorWithAlpha(s.onSurface, 0.9);
                    } else if (entry.status == SyncDataTypeStatus::failed) {
                        dot = text = s.error;
                    }
                    auto *row = new QHBoxLayout();
                    row->setContentsMargins(18, 4, 0, 0);
                    row->setSpacing(8);
                    row->addWidget(new VelmoraColorDot(6, dot, m_content));
                    row->addWidget(
                        label(entry.getDisplayText(), text, 12, QFont::Normal, false, m_content),
                        1);
                    column->addLayout(row);
                }
            }
            column->addSpacing(10);
        }
    }
    m_layout->addWidget(m_content);
    // A child added to a panel already on screen starts out hidden, and the layout ignores hidden
    // widgets. Showing it first lets adjustSize() measure the new content.
    m_content->show();
    adjustSize();
    update();
}

QStringList SyncProgressPanel::texts() const
{
    QStringList out;
    if (!m_content)
        return out;
    // Every label is created with m_content as its direct parent, so searching the direct children
    // finds them all, in creation order: header, then name, status and entries of each
    // integration.
    for (const QLabel *l : m_content->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        out << l->text();
    return out;
}

void SyncProgressPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme &theme = kitTheme(this);
    const QRectF surface = QRectF(rect()).adjusted(kShadowPx, kShadowPx, -kShadowPx, -kShadowPx);
    // A soft shadow of a few faint rings, drawn once per paint.
    for (int i = kShadowPx; i > 0; --i) {
        QPainterPath ring;
        ring.addRoundedRect(surface.adjusted(-i, -i + 2, i, i + 2), 12 + i, 12 + i);
        p.fillPath(ring, QColor(0, 0, 0, 6));
    }
    QPainterPath path;
    path.addRoundedRect(surface, 12, 12);
    p.fillPath(path, theme.scheme.surface);
    p.setPen(
        QPen(colorWithAlpha(
                 theme.outlineColor.isValid() ? theme.outlineColor : theme.scheme.onSurface, 0.3),
            1));
    p.drawPath(path);
}

// ---- indicator ------------------------------------------------------------------------------

DesktopWindowTopBarSyncStatus::DesktopWindowTopBarSyncStatus(
    std::shared_ptr<SyncLoadingController> controller, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("DesktopWindowTopBarSyncStatus"));
    setFixedSize(kSizePx, kSizePx);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(new SyncSpinner(12, 2, this));
    if (m_controller)
        connect(m_controller.get(), &SyncLoadingController::isSyncingChanged, this,
            &DesktopWindowTopBarSyncStatus::onSyncingChanged);
    // Covers a sync that was already running when the bar was built, for which no change signal
    // would arrive. Without a controller the indicator stays hidden.
    setVisible(m_controller && m_controller->isSyncing());
}

DesktopWindowTopBarSyncStatus::~DesktopWindowTopBarSyncStatus()
{
    // The window owns the panel, so it would otherwise stay on screen after the indicator is gone.
    removeOverlay();
}

void DesktopWindowTopBarSyncStatus::onSyncingChanged(bool syncing)
{
    // The panel closes as soon as the last sync ends.
    if (!syncing) {
        removeOverlay();
        // Reset here without waiting for a leave event, so the next sync does not begin with the
        // hover outline drawn.
        m_isHovered = false;
    }
    setVisible(syncing);
}

void DesktopWindowTopBarSyncStatus::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = kitTheme(this).scheme.primary;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.fillPath(path, colorWithAlpha(primary, 0.10));
    if (m_isHovered) {
        p.setPen(QPen(primary, 1));
        p.drawPath(path);
    }
}

void DesktopWindowTopBarSyncStatus::enterEvent(QEnterEvent *)
{
    m_isHovered = true;
    update();
    showTooltip();
}

void DesktopWindowTopBarSyncStatus::leaveEvent(QEvent *)
{
    m_isHovered = false;
    update();
    removeOverlay();
}

void DesktopWindowTopBarSyncStatus::showTooltip()
{
    // Removing any earlier panel first keeps it to one panel per indicator.
    removeOverlay();
    QWidget *overlay = window();
    // When the indicator is itself the top-level window, there is no surrounding window to hold
    // the panel.
    if (!overlay || overlay == this)
        return;
    const QRectF indicator(mapTo(overlay, QPoint(0, 0)), QSizeF(size()));
    auto *panel = new SyncProgressPanel(m_controller, overlay);
    // The panel's surface, not its shadow margin, goes at the computed corner.
    const QPointF corner = syncPanelTopLeft(indicator, overlay->width());
    // Shifts the panel by its shadow margin: for a computed corner at (100, 40) the widget goes to
    // (94, 34), which puts the visible surface at (100, 40).
    panel->move((corner - QPointF(kShadowPx, kShadowPx)).toPoint());
    panel->show();
    panel->raise();
    m_overlayEntry = panel;
}

void DesktopWindowTopBarSyncStatus::removeOverlay()
{
    // Hiding takes the panel off the screen at once, while deleteLater() leaves its destruction to
    // the event loop, after any handler now running. Clearing the pointer makes repeated calls
    // harmless.
    if (m_overlayEntry) {
        m_overlayEntry->hide();
        m_overlayEntry->deleteLater();
        m_overlayEntry = nullptr;
    }
}

} // namespace velmora

#include "moc_desktop_window_top_bar_sync_status.cpp"
