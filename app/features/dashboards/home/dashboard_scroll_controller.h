#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

/// What the home page's scrolling view offers the controller: its laid-out size and a way to
/// move. The view attaches itself to the controller's DashboardScrollController.
class DashboardScrollView
{
public:
    virtual ~DashboardScrollView() = default;
    /// None until laid out.
    virtual std::optional<double> viewportHeight() const = 0;
    virtual std::optional<double> minScrollExtent() const = 0;
    virtual std::optional<double> maxScrollExtent() const = 0;
    virtual double scrollOffset() const = 0;
    /// Animates with an ease-in-out cubic curve; done(false) when the animation failed.
    virtual void animateTo(double offset, int durationMs, std::function<void(bool)> done) = 0;
    virtual void jumpTo(double offset) = 0;
};

/// The scroll position shared by the grid, lane and list views of the home page.
class DashboardScrollController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void attach(DashboardScrollView *view);
    void detach(DashboardScrollView *view);
    const std::vector<DashboardScrollView *> &views() const { return m_views; }

private:
    std::vector<DashboardScrollView *> m_views;
};

} // namespace velmora
