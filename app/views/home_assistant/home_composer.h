#pragma once

#include "views/home_assistant/widget_chat_interfaces.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

class QHBoxLayout;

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

protected:
    void resizeEvent(QResizeEvent *event) override;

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
};

} // namespace velmora
