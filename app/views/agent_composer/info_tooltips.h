// The info bar's two badges ("<n> integrations", "<n> types") and their list panels, with the
// panel's placement as pure functions.
#pragma once

#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

namespace velmora {

namespace info_tooltip {
/// Narrower windows tap instead of hover and get a close icon and a barrier.
inline constexpr double kCompactWidthPx = 600.0;
inline constexpr double kGapPx = 4.0;
inline constexpr double kEdgeMarginPx = 8.0;

struct Insets
{
    double left = 0, top = 0, right = 0, bottom = 0;
};

/// Window width less the side insets and 16, within 100 … 300.
double panelWidth(double windowWidth, const Insets &insets);
/// 45 % of the window height, within 120 … 420.
double maxListHeight(double windowHeight);
/// The panel's top-left corner: 4 below the badge, or with its bottom 4 above it, moved
/// sideways by the shift.
QPointF panelTopLeft(const QRectF &badge, double panelHeight, bool above, double shift);
/// Whether a panel placed below ends lower than the window's usable bottom less 8.
bool shouldFlipAbove(const QRectF &panel, double windowHeight, const Insets &insets);
/// The sideways move that keeps the panel 8 inside the window's sides; the left limit wins
/// for a panel wider than the room.
double horizontalCorrection(const QRectF &panel, double windowWidth, const Insets &insets);
} // namespace info_tooltip

enum class InfoTooltipKind { integrations, sportTypes };

/// A badge with a count that lists its items in a panel on hover (wide windows) or tap.
class InfoBarTooltipWidget : public QWidget
{
    Q_OBJECT
public:
    InfoBarTooltipWidget(InfoTooltipKind kind, QStringList items, QWidget *parent = nullptr);
    ~InfoBarTooltipWidget() override;

    QString badgeText() const;
    QString headerText() const;
    bool isOpen() const { return bool(m_panel); }
    bool isAbove() const { return m_above; }
    double horizontalShift() const { return m_shift; }
    QWidget *panel() const { return m_panel; }
    QWidget *barrier() const { return m_barrier; }

    void showPanel();
    void removePanel();
    void handleTap();
    /// Flips the panel above once and keeps it inside the window's sides.
    void syncPanelToViewport();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isCompact() const;
    void placePanel();
    QFont badgeFont() const;

    InfoTooltipKind m_kind;
    QStringList m_items;
    bool m_hovered = false;
    bool m_above = false;
    double m_shift = 0.0;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_barrier;
};

/// "<n> integrations", listing integration chips.
class IntegrationsTooltipWidget : public InfoBarTooltipWidget
{
public:
    explicit IntegrationsTooltipWidget(QStringList integrations, QWidget *parent = nullptr)
        : InfoBarTooltipWidget(InfoTooltipKind::integrations, std::move(integrations), parent)
    {
    }
};

/// "<n> types", listing the sport types as small text chips.
class SportTypesTooltipWidget : public InfoBarTooltipWidget
{
public:
    explicit SportTypesTooltipWidget(QStringList sportTypes, QWidget *parent = nullptr)
        : InfoBarTooltipWidget(InfoTooltipKind::sportTypes, std::move(sportTypes), parent)
    {
    }
};

} // namespace velmora
