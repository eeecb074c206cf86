#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace velmora {

class QueryValueWidget;
class QueryValueWidgetStateNotifier;
class ServiceRegistry;
class VelmoraWidgetSpecV2;

/// The query value tile's body: follows the state holder of the controller registered under
/// the widget id and shows its value; without a controller, the widget's title and "--".
class QueryValueWithQuery : public QWidget
{
    Q_OBJECT
public:
    QueryValueWithQuery(ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget,
        bool useImperialUnits = false, QWidget *parent = nullptr);
    ~QueryValueWithQuery() override;

    QueryValueWidget *valueWidget() const { return m_view; }
    bool usesImperialUnits() const { return m_imperial; }
    /// Shows the value in miles (true) or kilometres; the athlete's speed unit sets it when the
    /// registry holds the athlete profile.
    void setUseImperialUnits(bool imperial);
    QueryValueWidgetStateNotifier *notifier() const { return m_notifier.get(); }

private:
    void render();

    std::unique_ptr<QueryValueWidgetStateNotifier> m_notifier;
    QueryValueWidget *m_view;
    bool m_imperial;
    bool m_shownResult = false;
};

} // namespace velmora
