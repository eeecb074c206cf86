#pragma once

#include "kit/components/notifications/notification_controller.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;

namespace velmora {

class VelmoraIconButton;
class VelmoraTextButton;

/// One notice: kind icon, title, close button, message and its action buttons.
class NotificationCard : public QWidget
{
    Q_OBJECT
public:
    NotificationCard(const NotificationItem &item, NotificationController *controller,
        QWidget *parent = nullptr);

    QString id() const { return m_id; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }
    VelmoraIconButton *closeButton() const { return m_close; }
    std::vector<VelmoraTextButton *> actionButtons() const { return m_actions; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_id;
    QLabel *m_title;
    QLabel *m_message;
    VelmoraIconButton *m_close;
    std::vector<VelmoraTextButton *> m_actions;
};

/// The content with the notices stacked over its bottom-right corner, newest at the bottom. With
/// no notices nothing lies over the content.
class FloatingNotifications : public QWidget
{
    Q_OBJECT
public:
    FloatingNotifications(std::shared_ptr<NotificationController> controller, QWidget *child,
        QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    /// The content, made later with this as its parent: moving a built tree of widgets under a
    /// new parent restyles every one of them.
    void setChild(QWidget *child);
    /// The column of cards (hidden while there are none).
    QWidget *stack() const { return m_stack; }
    std::vector<NotificationCard *> cards() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void place();

    std::shared_ptr<NotificationController> m_controller;
    QWidget *m_child;
    QWidget *m_stack;
};

} // namespace velmora
