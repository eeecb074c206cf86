/*
 * Draws one chat message as a column: header, pending tool approvals, content, confirmation
 * options, attachments, action buttons and processing time. setMessage takes a newer state of the
 * message and compares signature() with that of the last drawing: a difference leads to rebuild(),
 * while mere growth of streamed text goes into the text blocks already shown. rebuild() throws the
 * old body away, so detachKept() first moves reusable views out and the build methods take them up
 * again. signature(), setMessage and the build methods must therefore agree on which text is
 * updated in place.
 */
#include "views/agent_messages/agent_message_widget.h"

#include "core/foundation/l10n/texts/assistant_chat_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/json.h"
#include "features/dashboards/home/home_page_controller.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_math.h"
#include "kit/ui_kit/widgets/flow_layout.h"
#include "stores/settings/settings_notifier.h"
#include "views/agent_composer/agent_chat_input_widget.h"
#include "views/agent_composer/attachment_chips.h"
#include "views/agent_composer/composer_style.h"
#include "views/agent_composer/mention_rules.h"
#include "views/agent_messages/markdown_widget_registry.h"
#include "views/agent_messages/message_parts.h"
#include "views/agent_messages/message_rules.h"
#include "views/agent_messages/tool_views.h"
#include "views/agent_tools/widget_tools.h"
#include "views/home_tiles/dashboard_widget/velmora_widget_content_v2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

namespace {

const QString kProviderMissing = QStringLiteral(
    "AgentChatProvider not found in context. Make sure to wrap your widget tree with "
    "AgentChatProvider.");

// A shown view that a container may reparent: the holder frees it only while unparented.
std::shared_ptr<QObject> holdView(QWidget *widget)
{
    // The guard goes null when the widget is destroyed first, so the deleter asks it and ignores
    // the raw pointer it is handed. A widget that has a parent is left to that parent; deleting it
    // here would take it out of a layout that still shows it.
    QPointer<QWidget> guard(widget);
    return std::shared_ptr<QObject>(widget, [guard](QObject *) {
        if (guard && !guard->parent())
            guard->deleteLater();
    });
}

// Rounded background behind a user's text. It paints only the fill, with an 8 px radius; minimum
// height, margins and the text itself come from buildTextContent.
class Bubble : public QWidget
{
public:
    explicit Bubble(QColor color) : m_color(color) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawRoundedRect(rect(), 8, 8);
    }

private:
    QColor m_color;
};

// The widget owns the returned layout. Margins are zeroed because Qt would otherwise take them
// from the style; callers that want some set them afterwards.
QVBoxLayout *column(QWidget *widget, int spacing = 0)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Stands for identity, not content: signature() uses the address to notice that a part was
// replaced by another object.
QString pointerText(const void *p)
{
    return QString::number(quintptr(p), 16);
}

} // namespace

// The home page, settings and explorer hook stay empty when they are not registered, so their
// users must allow for that; the widget registry is filled in either way.
AgentMessageServices AgentMessageServices::fromRegistry(ServiceRegistry &registry)
{
    AgentMessageServices s;
    s.registry = &registry;
    s.homePage = registry.tryFind<HomePageController>();
    s.settings = registry.tryFind<SettingsNotifier>();
    s.widgets = registry.tryFind<MarkdownWidgetRegistry>();
    if (auto hook = registry.tryFind<OpenInExplorerHook>())
        s.openInExplorer = hook->open;
    // This fallback is not put into the service registry, so two calls give two separate
    // instances. Calling registerAgentMessageServices beforehand makes all results share one.
    if (!s.widgets)
        s.widgets = std::make_shared<MarkdownWidgetRegistry>(&registry);
    return s;
}

void registerAgentMessageServices(ServiceRegistry &registry)
{
    // An instance already registered is left in place, so a second call does not discard the
    // widgets held by the first.
    if (!registry.isRegistered<MarkdownWidgetRegistry>())
        registry.put<MarkdownWidgetRegistry>(std::make_shared<MarkdownWidgetRegistry>(&registry));
}

AgentMessageWidget::AgentMessageWidget(AgentMessage message, AgentMessageServices services,
    AgentMessageChat chat, std::function<void()> onRetry, std::function<void()> onDelete,
    OnConfirmation onConfirmation, QWidget *parent)
    : QWidget(parent), m_message(std::move(message)), m_services(std::move(services)),
      m_chat(std::move(chat)), m_onRetry(std::move(onRetry)), m_onDelete(std::move(onDelete)),
      m_onConfirmation(std::move(onConfirmation)), m_owner(MarkdownWidgetRegistry::nextOwner())
{
    setObjectName(QStringLiteral("AgentMessageWidget"));
    setProperty("messageId", m_message.id);
    // The embed methods use the widget registry without a null check, so services put together by
    // hand get one here, before the first rebuild().
    if (!m_services.widgets)
        m_services.widgets = std::make_shared<MarkdownWidgetRegistry>(m_services.registry);
    m_layout = column(this);
    if (m_message.currentToolName) {
        // Remembered before the first setMessage, so that an update with the same tool name is no
        // change and does not restart the wait.
        m_lastToolName = m_message.currentToolName;
        startToolProgressTimer();
    }
    rebuild();
}

AgentMessageWidget::~AgentMessageWidget()
{
    if (m_toolProgressTimer)
        m_toolProgressTimer->stop();
    // Widgets and prompts were registered under m_owner in a registry that other messages may
    // share, so they have to be given back here.
    if (m_services.widgets)
        m_services.widgets->release(m_owner);
}

void AgentMessageWidget::setMessage(
    AgentMessage message, std::function<void()> onRetry, std::function<void()> onDelete)
{
    const AgentMessage previous = std::exchange(m_message, std::move(message));
    m_onRetry = std::move(onRetry);
    m_onDelete = std::move(onDelete);
    // Must come before signature(), which includes the progress indicator only while
    // m_showToolProgress is set. The other way round, the indicator would appear or vanish one
    // message late.
    updateToolProgress(previous);
    const QString next = signature();
    if (next != m_signature) {
        rebuild();
        return;
    }
    // Only the streamed text changed: the text blocks take it in place.
    size_t i = 0;
    // Counts up even when a block is gone, so that later texts still meet their own block. Texts
    // beyond the list, as in a finished plain message, are ignored.
    const auto update = [&](const QString &text) {
        if (i < m_textBlocks.size() && m_textBlocks[i])
            m_textBlocks[i]->setText(text, m_message.isStreaming);
        ++i;
    };
    if (m_message.assistantContentBlocks.isEmpty()) {
        update(m_message.content);
    } else {
        // This filter has to match buildAssistantBlocks, which makes a text block only for
        // non-empty text without embeds. For the texts "A", "" and "B" the blocks are 0 and 1;
        // counting the empty one would send "B" to a missing block 2.
        for (const AssistantContentBlock &block : m_message.assistantContentBlocks)
            if (const auto *text = std::get_if<AssistantTextContentBlock>(&block))
                if (!text->text.isEmpty() && !containsEmbeddedSyntax(text->text))
                    update(text->text);
    }
    // The action row was made with the text of the last rebuild, so it is given the longer text
    // here.
    if (m_actions)
        m_actions->setContent(m_message.content);
}

ToolCallApprovalWidget *AgentMessageWidget::approvalCard() const
{
    return m_approval.data();
}

bool AgentMessageWidget::hasResultFor(const QString &toolName) const
{
    // Matches by name alone: one result is enough, however many calls of that tool there were.
    for (const auto &r : m_message.toolResults)
        if (r->toolName == toolName)
            return true;
    return false;
}

void AgentMessageWidget::startToolProgressTimer()
{
    // Holds the indicator back for 150 ms, so that a quick tool does not make it flash: when the
    // result arrives after 80 ms, the timeout finds it and draws nothing. The one timer is reused,
    // and start() on a running timer begins the 150 ms again.
    if (!m_toolProgressTimer) {
        m_toolProgressTimer = new QTimer(this);
        m_toolProgressTimer->setSingleShot(true);
        m_toolProgressTimer->setInterval(150);
        connect(m_toolProgressTimer, &QTimer::timeout, this, [this] {
            // Looked up at the timeout, since setMessage may have brought the result in the
            // meantime. rebuild() is called directly because no new message announces this change.
            if (m_lastToolName && !hasResultFor(*m_lastToolName)) {
                m_showToolProgress = true;
                rebuild();
            }
        });
    }
    m_toolProgressTimer->start();
}

void AgentMessageWidget::updateToolProgress(const AgentMessage &)
{
    const std::optional<QString> name = m_message.currentToolName;
    if (name != m_lastToolName) {
        if (m_toolProgressTimer)
            m_toolProgressTimer->stop();
        m_lastToolName = name;
        // Going straight from one tool to the next leaves a visible indicator up, now with the new
        // name; only a hidden one has to wait for the timer. With no next tool it is taken down,
        // and the changed flag makes setMessage redraw.
        if (name) {
            startToolProgressTimer();
        } else if (m_showToolProgress) {
            m_showToolProgress = false;
            m_lastToolName.reset();
        }
        return;
    }
    // Same tool, but its result is now in the message: the indicator goes although currentToolName
    // is still set.
    if (name && m_showToolProgress && hasResultFor(*name)) {
        if (m_toolProgressTimer)
            m_toolProgressTimer->stop();
        m_showToolProgress = false;
    }
}

// Text key of the message state whose change calls for a full redraw. Parts carry a leading
// letter, so that a tool result and a thinking step are not mistaken for each other. Anything
// drawn but left out of the key must be updated in place by setMessage, or it goes stale on
// screen.
QString AgentMessageWidget::signature() const
{
    const AgentMessage &m = m_message;
    QString s;
    s += QString::number(int(m.type)) + u'|' + QString::number(int(m.status)) + u'|'
        + QString::number(m.isStreaming) + u'|'
        + QString::number(m.timestamp.microsecondsSinceEpoch()) + u'|'
        + QString::number(bool(m_onRetry)) + QString::number(bool(m_onDelete));
    // Parts are compared by address: an equal copy in a new object forces a redraw, while a change
    // inside the same object does not. A result must therefore be replaced, not edited, to be
    // drawn anew.
    for (const auto &r : m.toolResults)
        s += u't' + pointerText(r.get());
    for (const auto &t : m.thinkingSteps)
        s += u'k' + pointerText(t.get());
    s += u'p' + QString::number(m.planSteps.isEmpty());
    for (const auto &w : m.renderedWidgets)
        s += u'w' + pointerText(w.get());
    for (const auto &c : m.pendingToolCalls)
        s += u'c' + pointerText(c.get());
    for (const auto &a : m.attachments)
        s += u'a' + pointerText(a.get());
    if (m.confirmationRequest)
        s += u'q' + toJsonText(Value(m.confirmationRequest->toJson()));
    if (m.processingTime)
        s += u'd' + QString::number(m.processingTime->inMilliseconds());
    // Tool "search" with no message, index 0 and a total of 2 adds "gsearch//0/2"; an absent
    // number reads as -1.
    if (m_showToolProgress)
        s += u'g' + m.currentToolName.value_or(QString()) + u'/'
            + m.currentToolMessage.value_or(QString()) + u'/'
            + QString::number(m.currentToolIndex.value_or(-1)) + u'/'
            + QString::number(m.totalTools.value_or(-1));
    if (m.assistantContentBlocks.isEmpty()) {
        // Streamed plain text updates in place; anything else is drawn anew.
        const bool streamedText = m.type != AgentMessageType::user && m.isStreaming
            && !containsEmbeddedSyntax(m.content);
        // Emptiness counts even while streaming, because empty text has no block to update. ""
        // gives x1 and "Hel" gives x0, which redraws and makes the block; "Hello" is x0 again and
        // is set in place. When streaming ends the key becomes x0=Hello and the text is drawn once
        // more.
        s += u'x' + QString::number(m.content.isEmpty());
        if (!streamedText)
            s += u'=' + m.content;
    } else {
        // Text without embeds enters only as empty or not, because setMessage hands such blocks
        // their new text. Text with embeds enters in full, as it has no block to update; widgets
        // and prompts enter with their id and content.
        for (const AssistantContentBlock &block : m.assistantContentBlocks) {
            if (const auto *text = std::get_if<AssistantTextContentBlock>(&block))
                s += QStringLiteral("bt") + QString::number(text->text.isEmpty())
                    + (containsEmbeddedSyntax(text->text) ? u'=' + text->text : QString());
            else if (const auto *widget = std::get_if<AssistantWidgetContentBlock>(&block))
                s += QStringLiteral("bw") + widget->widgetId
                    + (widget->widgetConfig ? toJsonText(Value(*widget->widgetConfig)) : QString());
            else if (const auto *prompt = std::get_if<AssistantQuestionPromptContentBlock>(&block))
                s += QStringLiteral("bq") + prompt->promptId
                    + toJsonText(Value(prompt->model.toMap()));
        }
    }
    return s;
}

QWidget *AgentMessageWidget::keep(QWidget *widget)
{
    // Enters a view that must outlive the next deletion of m_body. detachKept empties the list, so
    // each drawing enters its views again.
    m_kept.push_back(widget);
    return widget;
}

void AgentMessageWidget::detachKept()
{
    // Has to run before m_body is deleted, since Qt deletes children with their parent. The views
    // are parked under this widget, and the build methods must call show() on them, because an
    // explicit hide() survives reparenting.
    const auto detach = [this](QWidget *w) {
        if (w) {
            w->hide();
            w->setParent(this);
        }
    };
    for (const auto &w : m_kept)
        detach(w);
    m_kept.clear();
    for (auto &[key, w] : m_resultViews)
        detach(w);
    for (auto &[key, w] : m_widgetViews)
        detach(w);
    detach(m_approval);
}

void AgentMessageWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    redrawOnBrightnessChange(this, event, m_themeRedrawQueued, m_drawnDark, [this] {
        // Tool results take their colours when made.
        for (auto &[key, view] : m_resultViews)
            delete view.data();
        // Cleared before rebuild(), which would otherwise look the views up again instead of
        // making new ones. Rendered widget views are not in this map and are reused.
        m_resultViews.clear();
        rebuild();
    });
}

void AgentMessageWidget::rebuild()
{
    ++m_fullRebuilds;
    m_drawnDark = isDarkPalette(this);
    // No painting until the new body is complete, so the half-filled state is not seen.
    setUpdatesEnabled(false);
    detachKept();
    delete m_body;
    // The old blocks went with the body. setMessage counts positions from the start of this list,
    // so leftover entries would shift the new ones.
    m_textBlocks.clear();
    // Made in place: a body filled while unparented is reparented whole at the end, and each
    // reparenting walks every widget of it again for its style.
    m_body = new QWidget(this);
    auto *layout = column(m_body);
    const AgentMessage &m = m_message;
    layout->addWidget(buildHeader());
    layout->addSpacing(12);
    if (!m.pendingToolCalls.isEmpty()) {
        if (QWidget *card = buildPendingToolCalls()) {
            layout->addWidget(card);
            layout->addSpacing(16);
        }
    } else if (m_approval) {
        // Deletion waits for the event loop, so a card whose own click led here stays alive until
        // its handler has returned.
        m_approval->deleteLater();
        m_approval = nullptr;
    }
    layout->addWidget(buildContent());
    if (m.confirmationRequest) {
        layout->addSpacing(12);
        // Copied into the handler, because m_message may be replaced while the options are on
        // screen; the answer then carries the request that was shown. m_onConfirmation is read
        // only at the click, and not at all once this widget is gone.
        const ConfirmationRequestData request = *m.confirmationRequest;
        const QString id = m.id;
        QPointer<AgentMessageWidget> self(this);
        layout->addWidget(new ConfirmationOptionsWidget(
            request, [self, id, request](const ConfirmationOption &option) {
                if (self && self->m_onConfirmation)
                    self->m_onConfirmation(id, option, request);
            }));
    }
    if (!m.attachments.isEmpty()) {
        layout->addSpacing(12);
        auto *chips = new QWidget;
        chips->setObjectName(QStringLiteral("messageAttachments"));
        auto *flow = new FlowLayout(8, chips);
        for (const AgentAttachmentRef &a : m.attachments)
            flow->addWidget(new AgentAttachmentChip(a, {}, true, std::nullopt, chips));
        layout->addWidget(chips);
    }
    // System messages get no action row, which is why setMessage tests m_actions first.
    if (m.type != AgentMessageType::system) {
        layout->addSpacing(12);
        m_actions = new MessageActionButtons(m, m_onRetry, m_onDelete);
        layout->addWidget(m_actions);
    }
    if (m.processingTime) {
        layout->addSpacing(12);
        auto *time = makeLabel(tx(l10n::achProcessedIn).arg(processingTimeText(*m.processingTime)),
            10.5, 400, fadedBy(onSurfaceOf(this), 0.6));
        QFont f = time->font();
        f.setItalic(true);
        time->setFont(f);
        time->setObjectName(QStringLiteral("processingTime"));
        layout->addWidget(time);
    }
    m_layout->addWidget(m_body);
    // Views the new drawing did not take again go now.
    for (auto *views : {&m_resultViews, &m_widgetViews})
        for (auto it = views->begin(); it != views->end();) {
            // This widget as parent means the view is still where detachKept parked it; one taken
            // again was moved under the new body by addWidget. Entries whose view has been
            // destroyed are dropped as well.
            if (it->second && it->second->parent() == this) {
                delete it->second.data();
                it = views->erase(it);
            } else if (!it->second) {
                it = views->erase(it);
            } else {
                ++it;
            }
        }
    // Taken at the end of every rebuild, including those started by the timer or a theme change,
    // so that the next setMessage compares with what is really on screen.
    m_signature = signature();
    setUpdatesEnabled(true);
}

QWidget *AgentMessageWidget::buildHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("messageHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    // Returns early with just the label at the right, so the status icons below appear only on
    // other message types.
    if (m_message.type == AgentMessageType::assistant) {
        row->addStretch(1);
        auto *label = makeLabel(
            QStringLiteral("Velmora AI"), 11.5, 400, assistantAccent(isDarkPalette(this)));
        label->setObjectName(QStringLiteral("assistantLabel"));
        QFont f = label->font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        label->setFont(f);
        row->addWidget(label);
        return header;
    }
    if (m_message.status == AgentMessageStatus::pendingApproval) {
        auto *icon = new VelmoraGlyph(glyph::history, 14, QColor(0xFF, 0xB3, 0x00));
        icon->setObjectName(QStringLiteral("pendingIcon"));
        row->addWidget(icon);
    } else if (m_message.status == AgentMessageStatus::failed) {
        auto *icon = new VelmoraGlyph(glyph::circleAlert, 14, QColor(0xD3, 0x2F, 0x2F));
        icon->setObjectName(QStringLiteral("failedIcon"));
        row->addWidget(icon);
    }
    row->addStretch(1);
    // The stretch counts as an item: a count of 1 means no icon and height 0, a count of 2 means
    // an icon and 14 px.
    header->setMinimumHeight(row->count() > 1 ? 14 : 0);
    return header;
}

QWidget *AgentMessageWidget::buildPendingToolCalls()
{
    // A missing provider is logged and shown in the message, whereas a provider without a service
    // merely yields no card.
    if (!m_chat.provider) {
        assistantLog().error(kProviderMissing);
        return embeddedContentError(kProviderMissing);
    }
    AgentChatService *service = m_chat.provider->chatService();
    if (!service)
        return nullptr;
    // The same card is kept across rebuilds and only given the current calls. It was hidden by
    // detachKept, hence the show().
    if (m_approval) {
        m_approval->setCalls(m_message.pendingToolCalls);
        m_approval->show();
        return m_approval;
    }
    // The actions hold copies of the provider and id and ask for the service at each click, so
    // they do not depend on this widget, and a click does nothing once the service is gone.
    const AgentChatProvider provider = *m_chat.provider;
    const QString id = m_message.id;
    QPointer<AgentMessageWidget> self(this);
    ToolCallApprovalWidget::Actions actions;
    // The user's instructions are passed on only with a rejection.
    actions.onDecision
        = [provider, id](const QString &call, bool approved, std::optional<QString> instructions) {
              if (AgentChatService *chat = provider.chatService()) {
                  if (approved)
                      chat->approveToolCall(id, call);
                  else
                      chat->rejectToolCall(id, call, instructions);
              }
          };
    actions.onApproveAndDontAskAgain = [provider, id, self](const QString &call) {
        if (AgentChatService *chat = provider.chatService())
            chat->approveAndDontAskAgain(id, call, self.data());
    };
    actions.onApproveAll = [provider, id] {
        if (AgentChatService *chat = provider.chatService())
            chat->approveAllToolCalls(id);
    };
    actions.onRejectAll = [provider, id] {
        if (AgentChatService *chat = provider.chatService())
            chat->rejectAllToolCalls(id);
    };
    m_approval = new ToolCallApprovalWidget(m_message.pendingToolCalls, actions);
    return m_approval;
}

QWidget *AgentMessageWidget::buildContent()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("messageContent"));
    auto *layout = column(content);
    const AgentMessage &m = m_message;
    bool drew = false;
    // Adds a gap only below something drawn. Text leaves no spacing after itself, so what follows
    // is 12 px away; a tool result has already added 12 and so comes to 24.
    const auto gapIfDrawn = [&] {
        if (drew)
            layout->addSpacing(12);
    };
    for (const MessageContentBlock &block : chronologicalBlocks(m)) {
        switch (block.kind) {
        case MessageBlockKind::toolResult: {
            const AgentToolResultRef &result = m.toolResults[block.index];
            // A reference into the map, so the assignment below also stores the new view. The
            // entry is null for a result not seen before and for a view destroyed meanwhile; both
            // lead to a new one.
            QPointer<QWidget> &view = m_resultViews[result.get()];
            if (!view)
                view = makeToolResultView(result, m_services.registry);
            layout->addWidget(view);
            view->show();
            layout->addSpacing(12);
            drew = true;
            break;
        }
        case MessageBlockKind::thinkingStep: {
            // Made anew in each drawing, unlike the views kept in the maps.
            layout->addWidget(
                new ThinkingStepDisplay(*m.thinkingSteps[block.index], m.isStreaming));
            layout->addSpacing(12);
            drew = true;
            break;
        }
        case MessageBlockKind::renderedWidget: {
            const AgentRenderedWidgetRef &widget = m.renderedWidgets[block.index];
            QPointer<QWidget> &view = m_widgetViews[widget.get()];
            if (!view)
                view = new RenderedWidgetContainer(
                    *widget, true, 12, widgetServices(), m_chat.widgetActions);
            layout->addWidget(view);
            view->show();
            layout->addSpacing(12);
            drew = true;
            break;
        }
        case MessageBlockKind::text:
            if (QWidget *text = buildTextContent(m.content)) {
                layout->addWidget(text);
                drew = true;
            }
            break;
        }
    }
    if (!m.assistantContentBlocks.isEmpty()) {
        if (QWidget *blocks = buildAssistantBlocks()) {
            gapIfDrawn();
            layout->addWidget(blocks);
            drew = true;
        }
    }
    if (m_showToolProgress) {
        gapIfDrawn();
        layout->addWidget(new ToolProgressIndicator(
            m.currentToolName, m.currentToolMessage, m.currentToolIndex, m.totalTools));
        drew = true;
    }
    // Asked last, because the answer depends on whether anything was drawn above.
    if (showsSkeleton(m, drew))
        layout->addWidget(new SkeletonShimmer);
    return content;
}

QWidget *AgentMessageWidget::buildTextContent(const QString &text)
{
    // Null tells buildContent that nothing was drawn, which showsSkeleton then takes into account.
    if (text.isEmpty())
        return nullptr;
    const bool user = m_message.type == AgentMessageType::user;
    const VelmoraMarkdownStyleSheet sheet = markdownSheetOf(this);
    QWidget *body = nullptr;
    // Tested before the sender, so text with embeds gets neither a bubble nor a streaming block.
    // signature() holds such text in full, and each change draws it again.
    if (containsEmbeddedSyntax(text)) {
        auto *box = new QWidget;
        auto *l = column(box);
        l->setContentsMargins(0, 8, 0, 8);
        l->addWidget(buildEmbeddedContent(text));
        return box;
    }
    // Must be the reverse of streamedText in signature(): only streamed text from others gets a
    // block in m_textBlocks, and only there may the key leave the text out.
    if (user || !m_message.isStreaming) {
        // The user's own mentions read as the records they stand for, not as their ids.
        body = new VelmoraMarkdownBody(
            user ? readableMentions(text, m_message.attachments) : text, false, sheet);
        body->setObjectName(QStringLiteral("messageMarkdown"));
    } else {
        auto *block = new StreamingTextBlock(text, true, sheet);
        m_textBlocks.push_back(block);
        body = block;
    }
    if (user) {
        auto *bubble = new Bubble(
            isDarkPalette(this) ? QColor::fromRgba(0xFF1C1C1E) : QColor::fromRgba(0xFFF5F5F5));
        bubble->setObjectName(QStringLiteral("userBubble"));
        // With margins of 12 above and below, 44 px leaves at least 20 for the text, so a one-word
        // message keeps its shape.
        bubble->setMinimumHeight(44);
        auto *l = column(bubble);
        l->setContentsMargins(16, 12, 16, 12);
        l->addWidget(body);
        return bubble;
    }
    auto *box = new QWidget;
    auto *l = column(box);
    l->setContentsMargins(0, 8, 0, 8);
    l->addWidget(body);
    return box;
}

QWidget *AgentMessageWidget::buildEmbeddedContent(const QString &text)
{
    auto *pieces = new QWidget;
    pieces->setObjectName(QStringLiteral("embeddedContent"));
    auto *layout = column(pieces, 8);
    const VelmoraMarkdownStyleSheet sheet = markdownSheetOf(this);
    for (const EmbedPiece &piece : cutEmbeddedContent(text)) {
        if (piece.markdown) {
            auto *body = new VelmoraMarkdownBody(*piece.markdown, false, sheet);
            body->setObjectName(QStringLiteral("messageMarkdown"));
            layout->addWidget(body);
            continue;
        }
        const EmbedMatch &embed = *piece.embed;
        QWidget *view = nullptr;
        // Caught for each piece, so one broken embed becomes an error line while the pieces before
        // and after it are still drawn.
        try {
            if (embed.question) {
                QString warning;
                const QuestionPromptWidgetModel model = questionEmbedModel(embed, &warning);
                if (!warning.isEmpty())
                    assistantLog().warning(warning);
                view = promptView(embed.id, model);
            } else if (embed.json && !embed.json->isEmpty()) {
                // An embed with its own JSON is parsed and registered under its id. A parse
                // failure is thrown, to share the logging and error line of the catch below.
                const Result<ValueMap> config = parseWidgetConfig(*embed.json);
                if (config.isFailure())
                    throw std::runtime_error(config.error().message.toStdString());
                view = registeredWidgetView(embed.id, config.value());
            } else {
                // With no JSON the id alone has to name a widget the registry can supply; null
                // means it cannot, and an error takes its place.
                view = bareWidgetView(embed.id);
                if (!view)
                    view = widgetParseError(embed.id, tx(l10n::achWidgetMissing));
            }
        } catch (const std::exception &e) {
            const QString error = QString::fromUtf8(e.what());
            assistantLog().warning(QStringLiteral("Error processing embedded content: ") + error);
            view = embeddedContentError(tx(l10n::achEmbedErrorLine).arg(error));
        }
        layout->addWidget(view);
        // A view reused from an earlier drawing is still hidden by detachKept.
        view->show();
    }
    return pieces;
}

QWidget *AgentMessageWidget::buildAssistantBlocks()
{
    auto *blocks = new QWidget;
    blocks->setObjectName(QStringLiteral("assistantBlocks"));
    auto *layout = column(blocks, 12);
    const VelmoraMarkdownStyleSheet sheet = markdownSheetOf(this);
    int drawn = 0;
    for (const AssistantContentBlock &block : m_message.assistantContentBlocks) {
        QWidget *view = nullptr;
        if (const auto *text = std::get_if<AssistantTextContentBlock>(&block)) {
            if (text->text.isEmpty())
                continue;
            if (containsEmbeddedSyntax(text->text)) {
                // Embeds written into a structured answer's text are drawn as in plain answers.
                view = buildEmbeddedContent(text->text);
                layout->addWidget(view);
                ++drawn;
                continue;
            }
            // Made with or without streaming, and entered in drawing order, because setMessage
            // finds the blocks by position.
            auto *streamed = new StreamingTextBlock(text->text, m_message.isStreaming, sheet);
            m_textBlocks.push_back(streamed);
            view = streamed;
        } else if (const auto *widget = std::get_if<AssistantWidgetContentBlock>(&block)) {
            // A widget that cannot be made is replaced by an error view, and the remaining blocks
            // are still drawn.
            try {
                if (!widget->widgetConfig || widget->widgetConfig->isEmpty()) {
                    view = bareWidgetView(widget->widgetId);
                    if (!view)
                        view = widgetNotFoundError(widget->widgetId);
                } else {
                    view = registeredWidgetView(widget->widgetId, *widget->widgetConfig);
                }
            } catch (const std::exception &e) {
                const QString error = QString::fromUtf8(e.what());
                assistantLog().warning(tx(l10n::achBlockError).arg(error));
                view = widgetParseError(widget->widgetId, error);
            }
        } else if (const auto *prompt = std::get_if<AssistantQuestionPromptContentBlock>(&block)) {
            view = promptView(prompt->promptId, prompt->model);
        }
        if (!view)
            continue;
        layout->addWidget(view);
        view->show();
        ++drawn;
    }
    // Returning null keeps an empty container from counting as drawn content. No text block is
    // lost with it, since each one entered in m_textBlocks has also raised the count.
    if (drawn == 0) {
        delete blocks;
        return nullptr;
    }
    return blocks;
}

RenderedWidgetServices AgentMessageWidget::widgetServices() const
{
    return {m_services.homePage, m_services.openInExplorer};
}

QWidget *AgentMessageWidget::registeredWidgetView(const QString &id, const ValueMap &document)
{
    ServiceRegistry *registry = m_services.registry;
    const RenderedWidgetServices services = widgetServices();
    const auto actions = m_chat.widgetActions;
    // The builder captures values and not this widget, so it does not depend on the message still
    // being there when the registry calls it.
    QWidget *view = m_services.widgets->registerWidget(m_owner, id, document,
        [registry, services, actions, id](const VelmoraWidgetSpecV2 &spec, const ValueMap &map) {
            auto *box = new QWidget;
            box->setFixedHeight(shownWidgetHeight(spec.view()));
            auto *l = column(box);
            if (registry)
                l->addWidget(new VelmoraWidgetContentV2(*registry, spec, false, {}, box));
            // The record shares the box through holdView: once the box has a parent, dropping the
            // record leaves it alone.
            auto *container = new RenderedWidgetContainer(
                AgentRenderedWidget {id, map, holdView(box), DateTime::nowLocal()}, false, 0,
                services, actions);
            container->setProperty("registryView", true);
            return container;
        });
    m_registeredEmbedIds.insert(id);
    // Only containers marked by the builder above are saved from the next rebuild; any other view
    // the registry returns is deleted with the body.
    if (view->property("registryView").toBool())
        keep(view);
    return view;
}

QWidget *AgentMessageWidget::bareWidgetView(const QString &id)
{
    ServiceRegistry *registry = m_services.registry;
    const RenderedWidgetServices services = widgetServices();
    const auto actions = m_chat.widgetActions;
    // May return null, and both callers then show an error instead. Unlike registeredWidgetView,
    // this neither marks the container nor hands the view to keep().
    return m_services.widgets->getWidget(id,
        [registry, services, actions, id](const VelmoraWidgetSpecV2 &spec, const ValueMap &map) {
            auto *box = new QWidget;
            box->setFixedHeight(shownWidgetHeight(spec.view()));
            auto *l = column(box);
            if (registry)
                l->addWidget(new VelmoraWidgetContentV2(*registry, spec, false, {}, box));
            return new RenderedWidgetContainer(
                AgentRenderedWidget {id, map, holdView(box), DateTime::nowLocal()}, false, 0,
                services, actions);
        });
}

bool AgentMessageWidget::aiFeaturesEnabled() const
{
    // With no settings registered, the AI features count as enabled.
    return m_services.settings ? m_services.settings->settings().aiFeaturesEnabled : true;
}

QWidget *AgentMessageWidget::promptView(const QString &id, const QuestionPromptWidgetModel &model)
{
    m_services.widgets->registerQuestionPrompt(m_owner, id, model);
    m_registeredEmbedIds.insert(id);
    // The prompt view can outlast this widget's interest in the click, so the handler checks the
    // pointer and carries its own copy of the text.
    QPointer<AgentMessageWidget> self(this);
    const QString text = model.promptOrText();
    auto *view = new QuestionPromptWidget(
        model,
        [self, text] {
            if (self)
                self->handleQuestionPromptClicked(text);
        },
        aiFeaturesEnabled());
    view->setObjectName(QStringLiteral("question_prompt_") + id);
    return view;
}

void AgentMessageWidget::handleQuestionPromptClicked(const QString &text)
{
    if (!m_chat.provider || !m_chat.provider->chatService())
        return;
    // The input named by the key comes first, then the one found from this widget. The text is
    // only put into the composer, not sent; with neither input there, the click is logged and
    // otherwise has no effect.
    if (m_chat.inputKey && m_chat.inputKey->current) {
        AgentChatInputWidget::injectTextIntoKey(m_chat.inputKey, text);
        return;
    }
    if (AgentChatInputWidget *input = AgentChatInputWidget::of(this)) {
        input->injectText(text);
        return;
    }
    assistantLog().warning(QStringLiteral("Could not find AgentChatInputWidget to inject text"));
}

} // namespace velmora

#include "moc_agent_message_widget.cpp"
