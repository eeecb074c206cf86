#pragma once

#include "core/foundation/types/value.h"
#include "features/agent/ui/models/question_prompt_model.h"
#include "views/agent_messages/rendered_widget_container.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

namespace velmora {

class ServiceRegistry;

/// The widgets and question prompts that chat messages embed, by owner (one message view) and
/// embed id. A widget is registered once per document: a redraw of its message with the same
/// document reuses the entry (and its widget controllers), a changed document replaces it, and
/// releasing the owner removes its entries with the controllers their documents made. A bare
/// embed finds the latest widget registered under its id by any message. Interface thread.
class MarkdownWidgetRegistry
{
public:
    /// Builds a chat widget's view for a registered document.
    using ViewFactory = std::function<QWidget *(const VelmoraWidgetSpecV2 &, const ValueMap &)>;

    explicit MarkdownWidgetRegistry(ServiceRegistry *controllers = nullptr)
        : m_controllers(controllers)
    {
    }
    ~MarkdownWidgetRegistry();

    /// The view to draw for the embed (the entry's own view, reused while the document stays the
    /// same), or an error card. The caller shows it; the registry deletes it on release.
    QWidget *registerWidget(
        int owner, const QString &id, const ValueMap &document, const ViewFactory &build);
    /// A new view of the latest widget registered under the id, or null.
    QWidget *getWidget(const QString &id, const ViewFactory &build);
    bool hasWidget(const QString &id) const;
    /// The document id the owner's entry for the embed id carries.
    std::optional<QString> documentIdOf(int owner, const QString &id) const;
    std::optional<VelmoraWidgetSpecV2> documentOf(const QString &id) const;

    void registerQuestionPrompt(
        int owner, const QString &id, const QuestionPromptWidgetModel &model);
    std::optional<QuestionPromptWidgetModel> questionPrompt(const QString &id) const;

    /// Removes the owner's entries and the widget controllers of their documents.
    void release(int owner);
    int entryCount() const { return int(m_widgets.size() + m_prompts.size()); }

    /// A fresh owner number for a message view.
    static int nextOwner();

private:
    struct WidgetEntry
    {
        ValueMap document;
        VelmoraWidgetSpecV2 spec;
        QPointer<QWidget> view;
        uint64_t order = 0;
    };
    using Key = std::pair<int, QString>;
    void dropControllers(const QString &documentId);

    ServiceRegistry *m_controllers;
    std::map<Key, WidgetEntry> m_widgets;
    std::map<Key, std::pair<QuestionPromptWidgetModel, uint64_t>> m_prompts;
    uint64_t m_order = 0;
};

} // namespace velmora
