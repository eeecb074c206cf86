#pragma once

#include "views/home_assistant/widget_chat_interfaces.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

class QHBoxLayout;
class QVariantAnimation;

namespace velmora {

class AiComposerNotifier;
class GenerateWidgetChatInterface;
class HomePageController;
class VelmoraIconButton;

/// Where the docked creator writes: a lane dashboard's first widget's lane and section (by
/// lane, section, order), else (0, 0).
std::pair<int64_t, int64_t> dockedComposerTarget(const HomePageController &controller);

/// The bottom of the home page: the docked creator with its three buttons, or its pill.
class HomeBottomAiOverlay : public QWidget
{
    Q_OBJECT
public:
    /// makeCreator builds the creator for a target (the docked style); it is called again when
    /// the target changes.
    HomeBottomAiOverlay(HomePageController &controller, AiComposerNotifier &composer,
        std::function<GenerateWidgetChatInterface *(int64_t lane, int64_t section, QWidget *)>
            makeCreator,
        QWidget *parent = nullptr);

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    GenerateWidgetChatInterface *creator() const { return m_creator; }
    QWidget *pill() const { return m_pill; }
    VelmoraIconButton *attachButton() const { return m_attach; }
    QWidget *expandButton() const { return m_expand; }
    QWidget *hideButton() const { return m_hide; }
    /// The attach list's choice: the pending attachment and the side panel.
    void attachWidget(const QString &widgetId);
    void showAttachMenu();

    QSize sizeHint() const override;
    /// The fade-and-scale switch between the composer and the pill (420 ms in, 340 ms out).
    QVariantAnimation *switchAnimation() const { return m_switch; }
    bool isSwitching() const;
    /// At switch time t (ms): the incoming and outgoing child's opacity, which is also its scale
    /// between 14 % and full size.
    static double switchInValue(double t);
    static double switchOutValue(double t);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void place();

    QPointer<HomePageController> m_controller;
    QPointer<AiComposerNotifier> m_composer;
    std::function<GenerateWidgetChatInterface *(int64_t, int64_t, QWidget *)> m_makeCreator;
    bool m_collapsed = false;
    QWidget *m_expanded = nullptr;
    QPointer<GenerateWidgetChatInterface> m_creator;
    QString m_creatorKey;
    QWidget *m_buttons = nullptr;
    VelmoraIconButton *m_attach = nullptr;
    QWidget *m_expand = nullptr;
    QWidget *m_hide = nullptr;
    QWidget *m_pill = nullptr;
    QVariantAnimation *m_switch = nullptr;
    // Pictures of the two children, drawn while the switch runs; the real ones stay hidden.
    QPixmap m_outgoing;
    QPixmap m_incoming;
    QRect m_outgoingRect;
    QRect m_incomingRect;
};

} // namespace velmora
