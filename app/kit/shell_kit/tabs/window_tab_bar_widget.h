#pragma once

#include "kit/shell_kit/window/window_geometry.h"

#include <QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace velmora {

class VelmoraIconButton;
class VelmoraWindowManagerController;

/// One tab of the strip: title, close button, and the look of its window's state.
class WindowTabView : public QWidget
{
    Q_OBJECT
public:
    WindowTabView(const QString &id, const QString &title, TabLook look,
        std::shared_ptr<VelmoraWindowManagerController> controller, QWidget *parent = nullptr);
    QString windowId() const { return m_id; }
    TabLook look() const { return m_look; }
    QLabel *titleLabel() const { return m_title; }
    VelmoraIconButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyTextStyle();

    QString m_id;
    TabLook m_look;
    std::shared_ptr<VelmoraWindowManagerController> m_controller;
    QLabel *m_title;
    VelmoraIconButton *m_close;
    bool m_hovered = false;
};

/// The strip of window tabs under the top bar, in creation order; it takes no room without
/// windows and is not shown on shell-mobile main windows (below 850).
class WindowTabBarWidget : public QWidget
{
    Q_OBJECT
public:
    explicit WindowTabBarWidget(
        std::shared_ptr<VelmoraWindowManagerController> controller, QWidget *parent = nullptr);

    std::vector<WindowTabView *> tabViews() const;
    /// Re-reads the width class and the tabs.
    void rebuild();

    static constexpr int kHeight = 36;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showTabs();

    std::shared_ptr<VelmoraWindowManagerController> m_controller;
    QScrollArea *m_scroll;
    QWidget *m_row;
    QHBoxLayout *m_rowLayout;
    QWidget *m_watchedWindow = nullptr;
    bool m_wasMobile = false;
};

} // namespace velmora
