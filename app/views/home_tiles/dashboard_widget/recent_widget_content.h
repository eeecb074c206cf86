#pragma once

#include "models/widget_models/widget_spec_v2/widget_presentation.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace velmora {

class HomePageController;
class ServiceRegistry;

/// Makes the tile's card; bound by whoever makes the tile.
using RecentCardFactory = std::function<QWidget *(QWidget *parent)>;

/// The card of a recent-session or recent-night tile (a `TrainingCardWithFuture` or a
/// `SleepCardWithFuture` over the registered stores); empty for any other view.
RecentCardFactory recentCardFactoryFromRegistry(ServiceRegistry &registry, WidgetView view);

/// The recent-session and recent-night tiles' body: a fresh card, made again each time the
/// page's widget reload finishes, so a refresh loads the newest session or night. Without a
/// factory it is an empty box.
class RecentWidgetContent : public QWidget
{
public:
    RecentWidgetContent(
        RecentCardFactory makeCard, HomePageController *homePage, QWidget *parent = nullptr);

    /// The card shown now (null for another view).
    QWidget *card() const { return m_card; }

private:
    void rebuild();

    RecentCardFactory m_makeCard;
    QPointer<QWidget> m_card;
};

} // namespace velmora
