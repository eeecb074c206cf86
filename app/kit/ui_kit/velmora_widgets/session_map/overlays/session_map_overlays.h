#pragma once

#include "kit/ui_kit/velmora_widgets/session_map/session_route.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace velmora {

class FrostedBackdrop;

/// The centred panel of a map without routes: a location-off icon and "No position data
/// available" on a dark frame.
class NoPositionDataOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit NoPositionDataOverlay(QWidget *parent = nullptr);
    ~NoPositionDataOverlay() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The blurred map under the panel, blurred again only when what lies there changes.
    std::unique_ptr<FrostedBackdrop> m_backdrop;
};

/// A card over the map in the theme's card colour at alpha 0.9, holding a content widget.
class SessionMapCard : public QWidget
{
    Q_OBJECT
public:
    SessionMapCard(QWidget *content, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// "<n> similar routes highlighted" with a route icon and a close button, in a card at alpha 0.9
/// with rounded corners and a soft shadow; hidden for an empty list.
class SimilarSessionsHighlightBanner : public QWidget
{
    Q_OBJECT
public:
    SimilarSessionsHighlightBanner(std::function<void()> onClear, QWidget *parent = nullptr);

    /// Room for the shadow on every side of the card.
    static constexpr int kShadowMarginPx = 6;

    void setRoutes(const std::vector<SessionRoute> &routes);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_onClear;
    QLabel *m_text = nullptr;
};

/// Sport type (title style), "Date: YYYY-MM-DD" in local time, "Distance: <km, 2 decimals> km"
/// when known; then the title in a small style (session card) or "Tap for more details" in
/// italics (hover card).
QWidget *defaultSessionContent(const SessionRoute &route);
QWidget *defaultHoverContent(const SessionRoute &route);

} // namespace velmora
