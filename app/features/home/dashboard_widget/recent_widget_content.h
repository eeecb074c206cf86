#pragma once

#include "ui_library/common/models/widget_spec_v2/widget_presentation.h"

#include <QPointer>
#include <QWidget>

namespace velmora {

class HomePageController;
class ServiceRegistry;

/// The recent-session and recent-night tiles' body: a fresh `TrainingCardWithFuture` or
/// `SleepCardWithFuture`, made again each time the page's widget reload finishes, so a refresh
/// loads the newest session or night. Any other view gives an empty box.
class RecentWidgetContent : public QWidget
{
public:
    RecentWidgetContent(ServiceRegistry &registry, WidgetView view, HomePageController *homePage,
        QWidget *parent = nullptr);

    /// The card shown now (null for another view).
    QWidget *card() const { return m_card; }

private:
    void rebuild();

    ServiceRegistry &m_registry;
    WidgetView m_view;
    QPointer<QWidget> m_card;
};

} // namespace velmora
