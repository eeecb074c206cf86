#pragma once

#include "core/foundation/types/clock.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QObject>

#include <functional>
#include <optional>

class QTimer;
class QVariantAnimation;

namespace velmora {

class ServiceRegistry;

/// The widget dialog's working copy and its preview controller: registered under the preview
/// tag (the working copy's id: "preview_" and the widget id while editing, the new id while
/// adding), kept in step with every edit and kind switch, removed at save and when the dialog
/// goes. Interface thread only.
class AddEditWidgetDialogState : public QObject
{
    Q_OBJECT
public:
    using SaveHandler = std::function<void(const VelmoraWidgetSpecV2 &)>;

    AddEditWidgetDialogState(ServiceRegistry &registry, std::optional<VelmoraWidgetSpecV2> widget,
        std::optional<int64_t> laneIndex, std::optional<int64_t> sectionIndex, SaveHandler onSave,
        QObject *parent = nullptr, const Clock &clock = Clock::system());
    /// Removes the preview controllers after the current frame; a new widget's too unless it
    /// was saved (its tile takes over from there).
    ~AddEditWidgetDialogState() override;

    const VelmoraWidgetSpecV2 &currentWidget() const { return m_current; }
    WidgetView selectedView() const { return m_current.view(); }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    bool isNewWidget() const { return m_isNew; }
    std::optional<int64_t> laneIndex() const { return m_laneIndex; }
    std::optional<int64_t> sectionIndex() const { return m_sectionIndex; }
    QString previewTag() const { return m_current.id(); }
    bool isAiUpdateHighlighted() const { return m_highlighted; }
    QVariantAnimation *highlightAnimation() const { return m_highlight; }

    /// The change callback of every kind editor.
    void onWidgetChanged(const VelmoraWidgetSpecV2 &document);
    /// The type selector's choice: a fresh document of the view.
    void handleTypeChanged(WidgetView view);
    /// Replaces the working copy, keeping its id; a new view swaps the preview controller.
    void transitionToWidget(const VelmoraWidgetSpecV2 &document);
    /// Lights the preview up for 3 s after an assistant update.
    void triggerAiUpdateFeedback();
    /// Hands the document to store (id without "preview_", the title field's title) to the
    /// save handler and drops the preview controller. Validates nothing; does not close.
    void handleSave();

Q_SIGNALS:
    /// The working copy changed; viewChanged when its view did (the editor and preview rebuild).
    void widgetChanged(bool viewChanged);
    void highlightChanged();

private:
    void registerControllerForWidget(const VelmoraWidgetSpecV2 &document);
    void syncControllerStateWithWidget(const VelmoraWidgetSpecV2 &document);

    ServiceRegistry &m_registry;
    VelmoraWidgetSpecV2 m_current;
    QString m_title;
    bool m_isNew;
    std::optional<int64_t> m_laneIndex;
    std::optional<int64_t> m_sectionIndex;
    bool m_saved = false;
    SaveHandler m_onSave;
    bool m_highlighted = false;
    QVariantAnimation *m_highlight;
    QTimer *m_highlightOff;
};

} // namespace velmora
