#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace velmora {

class HomePageController;
class VelmoraIconButton;

/// One pill per dashboard in a row that scrolls sideways: a tap selects the dashboard, a long
/// press asks for its menu. Empty with fewer than two dashboards.
class DashboardTabStrip : public QScrollArea
{
    Q_OBJECT
public:
    using LongPress = std::function<void(const QString &name, QRect globalRect)>;

    DashboardTabStrip(
        HomePageController &controller, LongPress onLongPress, QWidget *parent = nullptr);
    QStringList pillNames() const;
    QWidget *pill(const QString &name) const;
    void rebuild();

    static constexpr int kLongPressMs = 500;

private:
    QPointer<HomePageController> m_controller;
    LongPress m_onLongPress;
    QWidget *m_row;
    QHBoxLayout *m_layout;
};

/// The compact layout's home bar (below 600 px): the dashboard pills and the edit/save button.
class CompactHomeBar : public QWidget
{
    Q_OBJECT
public:
    CompactHomeBar(HomePageController &controller, std::function<void()> onToggleEdit,
        DashboardTabStrip::LongPress onLongPress, QWidget *parent = nullptr);
    DashboardTabStrip *strip() const { return m_strip; }
    VelmoraIconButton *editButton() const { return m_edit; }

private:
    void sync();

    QPointer<HomePageController> m_controller;
    DashboardTabStrip *m_strip;
    VelmoraIconButton *m_edit;
};

} // namespace velmora
