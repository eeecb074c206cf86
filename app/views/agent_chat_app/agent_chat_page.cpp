/*
 * Builds the chat screen: a scrolling message list, a plan header, the composer and suggested
 * questions. State flows one way: a change of the chat state runs sync(), which updates the
 * message rows, the plan, the composer parameters and the layout, while user actions go to the
 * service or the notifier and come back as new state. Rows are built from the newest message
 * backwards into height-for-width columns, with a tail for recent messages and small chunks above
 * it. Shared flags decide whether the view follows the end, keeps its place while rows appear
 * above, or leaves the scrolling to the user.
 */
#include "core/foundation/common/run_in_background.h"

#include "core/foundation/l10n/texts/assistant_page_texts.h"
#include "core/foundation/registry/service_registry.h"
#include "features/agent/ui/state/agent_chat_session_store.h"
#include "features/agent/ui/state/agent_chat_state_notifier.h"
#include "features/agent_transport/mcp/mcp_service.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "views/agent_chat_app/agent_chat_app.h"
#include "views/agent_composer/attachment_pickers.h"
#include "views/agent_composer/composer_services.h"
#include "views/agent_messages/plan_progress_header.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace velmora {
namespace {

// Upper limits in pixels. Through centred() the columns shrink with a narrow window and stay in
// the middle of a wide one.
constexpr int kColumnWidth = 700;
constexpr int kSuggestionsWidth = 600;
// Rows built when a conversation is first shown. Earlier ones come one per turn of the event
// loop while the view is within two screens of the list's top, so no frame builds more.
constexpr int kFirstRows = 24;
constexpr int kStepRows = 1;
// A row built above moves every row of its chunk down; small chunks keep that short.
constexpr int kChunkRows = 6;

/// A row that centres its child and lets it grow up to maxWidth.
QWidget *centred(QWidget *child, int maxWidth, QWidget *parent)
{
    // The child holds the stretch, so it gets the width first; the side spacers share what is left
    // past maxWidth. A 1000 pixel row with a limit of 700 leaves 150 on each side. The layout also
    // makes the child a child of the row, so hiding child->parentWidget() hides the whole row.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    child->setMaximumWidth(maxWidth);
    child->setSizePolicy(QSizePolicy::Expanding, child->sizePolicy().verticalPolicy());
    layout->addStretch(0);
    layout->addWidget(child, 1);
    layout->addStretch(0);
    return row;
}

int composerOuterInset(const QWidget *context)
{
    return isMobileSize(context) ? 12 : 8;
}

/// One suggested question: wrapping text in the assistant accent, tapped to send.
class SuggestionText : public QLabel
{
public:
    SuggestionText(const QString &text, std::function<void()> onTap, QWidget *parent)
        : QLabel(text, parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("AgentChatSuggestion"));
        setWordWrap(true);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setContentsMargins(6, 4, 6, 4);
        restyle();
    }

    void restyle()
    {
        const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
        const QString accent = dark ? QStringLiteral("#FECACA") : QStringLiteral("#C2185B");
        // Setting the sheet changes the palette again; the same accent needs nothing.
        if (accent == m_accent)
            return;
        // Stored before the sheet is set, because the resulting palette change comes back here
        // through changeEvent and has to find the accent already equal, or the two would call each
        // other without end.
        m_accent = accent;
        setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: 300; border-radius: 4px; "
                                     "background: transparent; }"
                                     "QLabel:hover { background: rgba(127,127,127,0.12); }")
                          .arg(accent));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        // The cursor is checked at release, so pressing on a suggestion and letting go outside it
        // sends nothing.
        if (m_onTap && rect().contains(mapFromGlobal(QCursor::pos())))
            m_onTap();
    }
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            restyle();
    }

private:
    std::function<void()> m_onTap;
    QString m_accent;
};

} // namespace

MessageColumn::MessageColumn(QWidget *parent) : QWidget(parent)
{
    // The column has no QLayout, so this flag is what makes the surrounding layout ask
    // heightForWidth() instead of using the size hint's height alone.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int MessageColumn::indexOf(const QWidget *row) const
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), row);
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

// Puts a row at a position, clamped to the ends of the list. The row must not be in this column
// already, since nothing here looks for duplicates; to move one, call removeRow() first, as
// syncMessages() does.
void MessageColumn::insertRow(int at, QWidget *row)
{
    if (row->parentWidget() != this)
        row->setParent(this);
    at = std::clamp(at, 0, count());
    m_rows.insert(m_rows.begin() + at, row);
    // Setting a new parent hides a widget, and hidden rows take no part in the height or the
    // placing.
    row->show();
    relayout();
}

// Only forgets the row. It is neither deleted nor hidden and stays a child of the column, so the
// caller has to insert it again or delete it.
void MessageColumn::removeRow(QWidget *row)
{
    std::erase(m_rows, row);
    relayout();
}

// Used for both measuring and placing, so the height the column reports agrees with where its rows
// end. The row's own minimum and maximum win over its preferred height.
int MessageColumn::rowHeight(QWidget *row, int width)
{
    const int h = row->hasHeightForWidth() ? row->heightForWidth(width) : -1;
    return std::clamp(
        h >= 0 ? h : row->sizeHint().height(), row->minimumHeight(), row->maximumHeight());
}

// Adds up the visible rows with one gap between neighbours, so three shown rows count two gaps and
// none or one counts no gap. Results are remembered by width until relayout() clears them; a
// change that affects a row's height has to lead there, or the old sum is returned.
int MessageColumn::heightForWidth(int width) const
{
    for (const auto &[w, h] : m_heights)
        if (w == width)
            return h;
    int height = 0;
    int shown = 0;
    for (QWidget *row : m_rows)
        if (!row->isHidden()) {
            height += rowHeight(row, width);
            ++shown;
        }
    height += std::max(0, shown - 1) * kRowSpacing;
    // Holds at most four widths, dropping the one stored first, so that resizing a window step by
    // step does not grow the list.
    if (m_heights.size() >= 4)
        m_heights.erase(m_heights.begin());
    m_heights.emplace_back(width, height);
    return height;
}

QSize MessageColumn::sizeHint() const
{
    // Hinted at its own width: a hint at the rows' natural widths would measure every row's text
    // at a second width on each layout of the list.
    const int w = testAttribute(Qt::WA_Resized) ? width() : kColumnWidth - 32;
    return {w, heightForWidth(w)};
}

// The remembered heights go first, since updateGeometry() makes the parent layout ask for the
// height again and it must not be given the old one.
void MessageColumn::relayout()
{
    m_heights.clear();
    updateGeometry();
    place();
}

void MessageColumn::place()
{
    int y = 0;
    for (QWidget *row : m_rows) {
        if (row->isHidden())
            continue;
        const int h = rowHeight(row, width());
        row->setGeometry(0, y, width(), h);
        y += h + kRowSpacing;
    }
}

bool MessageColumn::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // A row that calls updateGeometry() makes Qt post this event to its parent. With no
        // QLayout here to handle it, the column does so itself.
        relayout();
        return true;
    case QEvent::Show:
        // Qt posts no layout request to a hidden parent, so changes to rows made in the meantime
        // are picked up when the column appears.
        relayout();
        break;
    case QEvent::Resize:
        // The rows themselves have not changed, so the heights remembered for each width still
        // hold and only the positions are set again.
        place();
        break;
    case QEvent::ChildRemoved:
        // Deleting a row elsewhere, or moving it to another parent, ends up here. This keeps
        // m_rows free of dangling pointers and lets syncMessages() simply delete a view and then
        // ask the chunk for its count.
        if (std::erase(m_rows, static_cast<QChildEvent *>(event)->child()))
            relayout();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

QStringList agentChatSuggestions()
{
    return {tx(l10n::apSuggestSleep), tx(l10n::apSuggestHeartRate), tx(l10n::apSuggestActivity),
        tx(l10n::apSuggestSleepScore)};
}

AgentChatPage::AgentChatPage(AgentChatAppParams params, AgentChatProvider provider,
    ServiceRegistry &registry, QWidget *parent)
    : QWidget(parent), m_params(std::move(params)), m_provider(provider), m_registry(registry),
      m_messageServices(AgentMessageServices::fromRegistry(registry)),
      m_key(std::make_shared<AgentChatInputKey>())
{
    setObjectName(QStringLiteral("AgentChatPage"));
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);

    if (m_params.showAppBar) {
        m_appBar = new QWidget(this);
        m_appBar->setObjectName(QStringLiteral("AgentChatAppBar"));
        auto *bar = new QHBoxLayout(m_appBar);
        bar->setContentsMargins(8, 4, 8, 4);
        bar->addStretch(1);
        bar->addWidget(new AgentChatAppBarActions(
            [this]() -> AgentChatApp * { return AgentChatApp::of(this); }, isMobileSize(this),
            m_appBar));
    }
    // An empty widget stands in for each missing part, here and below, so the positions in m_body
    // stay fixed: 0 app bar, 1 stretch, 2 header, 3 messages, 4 input, 5 suggestions, 6 stretch.
    // syncLayout() sets stretches by these numbers.
    m_body->addWidget(m_appBar ? m_appBar : new QWidget(this));

    m_body->addStretch(1); // above the composer of an empty chat (index 1)

    if (m_params.header) {
        m_header = m_params.header(this);
        if (m_header)
            m_body->addWidget(centred(m_header, kColumnWidth, this));
    }
    if (!m_header)
        m_body->addWidget(new QWidget(this));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("AgentChatMessages"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("AgentChatMessageList"));
    auto *contentRow = new QVBoxLayout(content);
    contentRow->setContentsMargins(0, 16, 0, 0);
    m_listBody = new QWidget;
    // Rows live in chunks: the tail takes new messages, each batch built above stands in a chunk
    // of its own, so a change in one chunk lays out that chunk and not every row of the list.
    m_list = new QVBoxLayout(m_listBody);
    m_list->setContentsMargins(16, 0, 16, 0);
    m_list->setSpacing(32);
    m_tail = new MessageColumn(m_listBody);
    m_list->addWidget(m_tail);
    contentRow->addWidget(centred(m_listBody, kColumnWidth, content));
    contentRow->addStretch(1);
    m_scroll->setWidget(content);
    // The viewport gets the wheel events before the scroll area acts on them, so eventFilter() can
    // note the user's intent before the value changes.
    m_scroll->viewport()->installEventFilter(this);
    m_body->addWidget(m_scroll, 0);

    m_inputColumn = new QWidget;
    auto *column = new QVBoxLayout(m_inputColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_plan = new AgentPlanProgressHeader({}, false);
    auto *planRow = new QWidget;
    auto *planPad = new QVBoxLayout(planRow);
    const int inset = composerOuterInset(this);
    planPad->setContentsMargins(inset, 0, inset, 0);
    planPad->addWidget(m_plan);
    m_plan->setParent(planRow);
    planRow->setObjectName(QStringLiteral("AgentChatPlanRow"));
    column->addWidget(planRow);
    m_composer = new AgentChatInputWidget(
        composerParams(), AgentComposerServices::fromRegistry(registry), m_inputColumn);
    column->addWidget(m_composer);
    // The input column may be wider than the messages by one inset on each side. With an inset of
    // 8 that is 716, and the plan row's own margins bring the plan back to 700, in line with the
    // message column.
    QWidget *inputRow = centred(m_inputColumn, kColumnWidth + 2 * inset, this);
    inputRow->layout()->setContentsMargins(inset, 0, inset, inset);
    m_body->addWidget(inputRow);

    if (m_params.showSuggestions) {
        auto *chips = new QWidget;
        chips->setObjectName(QStringLiteral("AgentChatSuggestions"));
        auto *list = new QVBoxLayout(chips);
        list->setContentsMargins(8, 16, 8, 0);
        list->setSpacing(16);
        for (const QString &q : agentChatSuggestions())
            list->addWidget(new SuggestionText(
                q, [this, q] { sendMessage(q); }, chips));
        m_suggestions = centred(chips, kSuggestionsWidth, this);
        m_suggestionsFade = new QGraphicsOpacityEffect(m_suggestions);
        m_suggestionsFade->setOpacity(1.0);
        m_suggestions->setGraphicsEffect(m_suggestionsFade);
    }
    m_body->addWidget(m_suggestions ? m_suggestions : new QWidget(this));
    m_body->addStretch(2); // below (index 6)

    m_firstRetry = new QTimer(this);
    m_firstRetry->setSingleShot(true);
    m_secondRetry = new QTimer(this);
    m_secondRetry->setSingleShot(true);
    // Layout of rows built above may land a little later; the view keeps its place until then.
    m_revealSettle = new QTimer(this);
    m_revealSettle->setSingleShot(true);
    connect(m_revealSettle, &QTimer::timeout, this, [this] { m_revealPending = false; });
    // Second and third of three jumps to the end: one on the next turn of the event loop, one
    // after 200 ms and one 400 ms later. Only the last clears m_autoScrollPending, so late layout
    // is followed until then. Each gives up if the user has scrolled away.
    connect(m_firstRetry, &QTimer::timeout, this, [this] {
        if (m_userScrolledAway)
            return;
        jumpToBottom();
        m_secondRetry->start(400);
    });
    connect(m_secondRetry, &QTimer::timeout, this, [this] {
        if (m_userScrolledAway)
            return;
        jumpToBottom();
        m_autoScrollPending = false;
    });
    QScrollBar *bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { onScrollChanged(); });
    // Dragging the bar or its arrows toward earlier messages is the user's scroll too.
    connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) {
        // Qt has already moved sliderPosition() when this signal comes but has not yet changed
        // value(), so a smaller position means a drag toward earlier messages.
        if (action == QAbstractSlider::SliderSingleStepSub
            || action == QAbstractSlider::SliderPageStepSub
            || (action == QAbstractSlider::SliderMove && bar->sliderPosition() < bar->value()))
            m_userScrolledAway = true;
    });
    // Layout that grows late moves the end while a follow sequence runs.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar] {
        // Rows built above keep the view on the message it showed.
        if (m_revealPending) {
            // Holds the distance from the end constant. At value 100 of 1000 the kept distance is
            // 900; when a row makes the maximum 1112 the value becomes 212, and the same message
            // stays in view.
            bar->setValue(bar->maximum() - m_revealKeep);
            return;
        }
        if (m_autoScrollPending && !m_userScrolledAway)
            jumpToBottom();
    });

    // The chat's one service, shared with its other views.
    if (auto factory = registry.tryFind<AgentChatServiceFactory>())
        m_service = factory->create(m_provider);
    if (m_service && !m_params.toolOverrides.empty())
        m_service->setToolOverrides(m_params.toolOverrides);
    // Attachments are told apart by id, so one that is listed twice is pending once.
    for (const AgentAttachmentRef &a : m_params.incomingAttachments)
        if (std::none_of(m_pending.begin(), m_pending.end(),
                [&](const AgentAttachmentRef &p) { return p->id() == a->id(); }))
            m_pending.push_back(a);

    connect(m_provider.notifier(), &AgentChatStateNotifier::changed, this, [this] { sync(); });
    // Runs once by hand for the state that exists already. It reaches the tail, plan, composer and
    // retry timers, so all of them have to be created above this point.
    sync();

    if (m_params.autoSendInitialMessage && m_params.initialMessage
        && !m_params.initialMessage->isEmpty()) {
        const QString text = *m_params.initialMessage;
        // Put off until the event loop runs, so sending does not start inside the constructor. The
        // store is asked at that moment and told before the send, so a second page queued with the
        // same session and text asks after the first has been recorded.
        QTimer::singleShot(0, this, [this, text] {
            auto &store = AgentChatSessionStore::instance();
            if (!store.shouldAutoSendInitialMessage(m_provider.sessionKey(), text))
                return;
            store.recordAutoSentMessage(m_provider.sessionKey(), text);
            sendMessage(text);
        });
    }
}

AgentChatPage::~AgentChatPage()
{
    m_firstRetry->stop();
    m_secondRetry->stop();
    // Letting go of the last hold stops a running turn, which changes the state: this page no
    // longer follows it.
    if (m_provider.notifier())
        disconnect(m_provider.notifier(), nullptr, this, nullptr);
    m_service.reset();
}

// Takes over just the attachments and tool overrides; the other parameters stay as they were at
// construction. Attachments already pending by id are not added again.
void AgentChatPage::updateParams(const AgentChatAppParams &params)
{
    for (const AgentAttachmentRef &a : params.incomingAttachments)
        if (std::none_of(m_pending.begin(), m_pending.end(),
                [&](const AgentAttachmentRef &p) { return p->id() == a->id(); }))
            m_pending.push_back(a);
    if (m_service && params.toolOverrides.size() != m_params.toolOverrides.size())
        m_service->setToolOverrides(params.toolOverrides);
    m_params.incomingAttachments = params.incomingAttachments;
    m_params.toolOverrides = params.toolOverrides;
    sync();
}

// Returns null for an unknown id and also for an earlier message whose row has not been built yet.
AgentMessageWidget *AgentChatPage::messageView(const QString &id) const
{
    auto it = m_views.find(id);
    return it == m_views.end() ? nullptr : it->second;
}

// Picks the message whose plan is shown above the composer. The message being processed comes
// first; if it has no plan, is cancelled or is not the assistant's, the last message is tried
// under the same conditions. An older plan further up the list is not considered.
std::optional<AgentMessage> AgentChatPage::stickyPlanMessage(const AgentChatState &state)
{
    if (!state.currentConversation || state.currentConversation->messages.isEmpty())
        return std::nullopt;
    const auto &messages = state.currentConversation->messages;
    const auto qualifies = [](const AgentMessage &m) {
        return m.type == AgentMessageType::assistant && m.status != AgentMessageStatus::cancelled
            && !m.planSteps.isEmpty();
    };
    if (state.currentProcessingMessageId)
        for (const AgentMessage &m : messages)
            if (m.id == *state.currentProcessingMessageId) {
                if (qualifies(m))
                    return m;
                break;
            }
    if (qualifies(messages.last()))
        return messages.last();
    return std::nullopt;
}

// Waiting for the user's approval counts as executing, so the plan header is told the plan is
// still running while a confirmation is open.
bool AgentChatPage::isPlanExecuting(const AgentMessage &message)
{
    const auto s = message.status;
    return message.isStreaming || s == AgentMessageStatus::streaming
        || s == AgentMessageStatus::toolProgress || s == AgentMessageStatus::processing
        || s == AgentMessageStatus::pendingApproval;
}

// Describes the composer for the current state. The constructor calls it before m_composer exists,
// so it may read only the state, m_params, m_key and m_pending.
AgentChatInputParams AgentChatPage::composerParams() const
{
    const AgentChatState &state = m_provider.notifier()->state();
    AgentChatInputParams p;
    p.key = m_key;
    if (m_params.inputPlaceholder)
        p.hintText = *m_params.inputPlaceholder;
    else if (!state.currentConversation)
        p.hintText = tx(l10n::apStartConversation);
    else
        p.hintText = tx(l10n::apAsk);
    p.enabled = state.currentConversation.has_value() && !state.error;
    p.isLoading = state.isLoading;
    if (state.isLoading)
        p.onCancel = [this] { const_cast<AgentChatPage *>(this)->cancelRequest(); };
    // False only while loading with a known message in progress. Loading that has no such message
    // yet keeps the indicator on.
    p.showLoadingIndicator = !(state.isLoading && state.currentProcessingMessageId);
    auto *self = const_cast<AgentChatPage *>(this);
    p.onSendMessage = [self](const QString &text) { self->sendMessage(text); };
    p.attachments = m_pending;
    p.onAttachPressed = [self] { self->showAttachmentDialog(); };
    p.onAttachmentsSelected
        = [self](const std::vector<AgentAttachmentRef> &list) { self->addAttachments(list); };
    p.onAttachmentRemoved = [self](const QString &id) { self->removeAttachment(id); };
    p.onAttachmentsAdded
        = [self](const std::vector<AgentAttachmentRef> &list) { self->addAttachments(list); };
    p.mentionConfig = m_params.mentionConfig;
    return p;
}

// The one path from state to widgets, safe to call repeatedly because each part compares with what
// is already shown. Messages come before the layout, which needs to know only whether there are
// any.
void AgentChatPage::sync()
{
    const AgentChatState &state = m_provider.notifier()->state();
    const bool hasMessages
        = state.currentConversation && !state.currentConversation->messages.isEmpty();
    if (hasMessages)
        syncMessages(*state.currentConversation);
    else if (!m_views.empty())
        clearMessageViews();
    if (const auto sticky = stickyPlanMessage(state)) {
        m_plan->setPlan(sticky->planSteps, isPlanExecuting(*sticky));
        m_plan->parentWidget()->show();
    } else {
        m_plan->parentWidget()->hide();
    }
    const AgentChatInputParams next = composerParams();
    const AgentChatInputParams &now = m_composer->params();
    // Parameters are handed over only when something visible differs, so a stream of state changes
    // does not reset the composer each time. Functions cannot be compared, so for onCancel only
    // its presence counts. A new parameter that can change during the page's life has to be added
    // to this test.
    if (now.enabled != next.enabled || now.isLoading != next.isLoading
        || now.hintText != next.hintText || now.showLoadingIndicator != next.showLoadingIndicator
        || now.attachments != next.attachments || bool(now.onCancel) != bool(next.onCancel))
        m_composer->setParams(next);
    syncLayout(hasMessages);
}

// Returns the list to its unbuilt state. Views go before chunks because they are children of the
// chunks: deleting a chunk first would delete its views too and leave m_views with dead pointers.
// The tail is kept, empty, for the next rows.
void AgentChatPage::clearMessageViews()
{
    for (auto &[id, view] : m_views)
        delete view;
    for (QWidget *chunk : m_chunks)
        delete chunk;
    m_chunks.clear();
    m_views.clear();
    m_shown.clear();
    m_tracker.clear();
    m_shownFrom = 0;
}

std::function<void()> AgentChatPage::retryFor(const AgentMessage &m)
{
    const bool streaming = m.isStreaming || m.status == AgentMessageStatus::streaming;
    // A failed message that is not the user's offers nothing to retry.
    if (streaming || m.type != AgentMessageType::user)
        return {};
    // Captures the id and not the message, which may change or vanish before the button is used.
    // The lookup then returns straight from the loop, because the action can change the very list
    // being walked.
    const QString id = m.id;
    return [this, id] {
        if (const auto &c = m_provider.notifier()->state().currentConversation)
            for (const AgentMessage &x : c->messages)
                if (x.id == id)
                    return retryMessage(x);
    };
}

std::function<void()> AgentChatPage::deleteFor(const AgentMessage &m)
{
    if (m.isStreaming || m.status == AgentMessageStatus::streaming)
        return {};
    const QString id = m.id;
    return [this, id] {
        if (const auto &c = m_provider.notifier()->state().currentConversation)
            for (const AgentMessage &x : c->messages)
                if (x.id == id)
                    return deleteMessage(x);
    };
}

// Creates the row and records it in m_views and m_shown together, which later passes rely on. The
// chunk owns the row as its parent, but the caller still has to pass it to insertRow() to give it
// a place.
AgentMessageWidget *AgentChatPage::buildView(
    const AgentMessage &m, const AgentMessageChat &chat, QWidget *chunk)
{
    auto *view = new AgentMessageWidget(
        m, m_messageServices, chat, retryFor(m), deleteFor(m),
        [this](const QString &messageId, const ConfirmationOption &option,
            const ConfirmationRequestData &request) {
            if (m_service)
                m_service->handleConfirmationOptionSelected(request, messageId, option);
        },
        chunk);
    m_views[m.id] = view;
    m_shown[m.id] = shownOf(m);
    ++m_viewsBuilt;
    return view;
}

// The snapshot of what a row displays, compared later to skip updates that would change nothing.
// syncMessages() fills the same fields itself, so a field added to one has to be added to the
// other, or new rows and updated rows are judged differently.
ShownMessage AgentChatPage::shownOf(const AgentMessage &m)
{
    const bool streaming = m.isStreaming || m.status == AgentMessageStatus::streaming;
    return {MessageState::fromMessage(m), streaming, m.pendingToolCalls, m.confirmationRequest,
        m.planSteps, m.attachments, m.renderedWidgets, m.assistantContentBlocks,
        m.streamingContent};
}

// Brings the rows in line with the conversation in four steps: drop rows of removed messages, find
// which range is built and where the tail starts, add a requested row above, then walk the built
// range to add, move or update rows.
void AgentChatPage::syncMessages(const AgentConversation &conversation)
{
    const QList<AgentMessage> &messages = conversation.messages;
    if (conversation.id != m_shownConversation) {
        clearMessageViews();
        m_shownConversation = conversation.id;
    }
    const MessageChanges changes = m_tracker.changes(messages);
    const std::optional<QString> &processing
        = m_provider.notifier()->state().currentProcessingMessageId;

    if (changes.listChanged) {
        QSet<QString> ids;
        for (const AgentMessage &m : messages)
            ids.insert(m.id);
        for (auto it = m_views.begin(); it != m_views.end();) {
            if (!ids.contains(it->first)) {
                delete it->second;
                m_shown.erase(it->first);
                it = m_views.erase(it);
            } else {
                ++it;
            }
        }
        // Deleting the views above already took them out of their chunks, so the count is current.
        // Empty chunks are removed because the list would still space them; the tail is not in
        // m_chunks and stays even when empty.
        std::erase_if(m_chunks, [](MessageColumn *chunk) {
            if (chunk->count() > 0)
                return false;
            delete chunk;
            return true;
        });
    }

    // Rows are built from the end; earlier ones when the list is scrolled near its top.
    const int n = int(messages.size());
    int from = n;
    int tailFrom = -1;
    int lastBuilt = -1;
    // Finds the first built message and the first one in the tail. For 100 messages with rows from
    // 70 on and the tail starting at 76, from is 70 and tailFrom is 76.
    for (int i = 0; i < n && !m_views.empty(); ++i) {
        auto v = m_views.find(messages[i].id);
        if (v == m_views.end())
            continue;
        from = std::min(from, i);
        lastBuilt = i;
        if (tailFrom < 0 && v->second->parentWidget() == m_tail)
            tailFrom = i;
    }
    // Rows exist but none is in the tail, so the tail begins right after the last built one and
    // new messages enter it at position 0.
    if (tailFrom < 0)
        tailFrom = lastBuilt + 1;
    // First showing: with 100 messages rows 76 to 99 are built, and with 24 or fewer all of them.
    if (m_views.empty())
        from = tailFrom = std::max(0, n - kFirstRows);
    // A message that appeared among the chunks built above: shown again from the end.
    for (int i = from; i < tailFrom; ++i)
        if (!m_views.count(messages[i].id)) {
            clearMessageViews();
            // Clearing the views cleared the tracker too, so it is given the list again as its new
            // starting point. The result is not needed, since the changes found at the start of
            // this pass still apply.
            m_tracker.changes(messages);
            from = tailFrom = std::max(0, n - kFirstRows);
            break;
        }
    if (m_revealFrom >= 0 && m_revealFrom < from) {
        // Rows built above join the top chunk until it is full, then start a new one: a row
        // added to a chunk lays out that chunk, and the list has only a few chunks to place.
        MessageColumn *chunk = m_chunks.empty() ? nullptr : m_chunks.back();
        // m_chunks.back() is the topmost chunk, because addChunk() appends each new one while
        // inserting it first in the layout. A chunk with six rows and one to add would reach
        // seven, so a new chunk is started.
        if (!chunk || chunk->count() + (from - m_revealFrom) > kChunkRows)
            chunk = addChunk();
        const AgentMessageChat chat {m_provider, m_key, m_params.widgetActionsConfig};
        for (int i = from - 1; i >= m_revealFrom; --i)
            chunk->insertRow(0, buildView(messages[i], chat, chunk));
        from = m_revealFrom;
    }
    // The request holds for one pass only; left set, it could make a later sync build earlier rows
    // unasked.
    m_revealFrom = -1;
    m_shownFrom = from;

    const AgentMessageChat chat {m_provider, m_key, m_params.widgetActionsConfig};
    for (int i = from; i < n; ++i) {
        const AgentMessage &m = messages[i];
        auto it = m_views.find(m.id);
        const bool built = it != m_views.end();
        // Only what the tracker reports, and the answer being produced (its tool calls and
        // confirmations change without its state), is looked at again.
        if (built && !changes.listChanged && !changes.changed.contains(m.id)
            && !(processing && *processing == m.id))
            continue;
        const bool streaming = m.isStreaming || m.status == AgentMessageStatus::streaming;
        const ShownMessage shown {MessageState::fromMessage(m), streaming, m.pendingToolCalls,
            m.confirmationRequest, m.planSteps, m.attachments, m.renderedWidgets,
            m.assistantContentBlocks, m.streamingContent};
        if (built) {
            // Position inside the tail, negative for rows in the chunks above, which are not
            // moved. Going upward in i, the rows before this one are already right, so one removal
            // and one insertion suffice: with A, B, C shown and A, C, B wanted, C moves to 1 and B
            // is then at 2.
            const int at = i - tailFrom;
            if (changes.listChanged && at >= 0 && m_tail->indexOf(it->second) != at) {
                m_tail->removeRow(it->second);
                m_tail->insertRow(at, it->second);
            }
            auto was = m_shown.find(m.id);
            if (was != m_shown.end() && was->second == shown)
                continue;
        }
        if (!built) {
            m_tail->insertRow(i - tailFrom, buildView(m, chat, m_tail));
        } else {
            it->second->setMessage(m, retryFor(m), deleteFor(m));
            m_shown[m.id] = shown;
            ++m_viewsUpdated;
        }
    }
    if (changes.significant())
        scheduleScrollWithRetries();
}

MessageColumn *AgentChatPage::addChunk()
{
    auto *chunk = new MessageColumn(m_listBody);
    m_list->insertWidget(0, chunk);
    chunk->show();
    m_chunks.push_back(chunk);
    return chunk;
}

void AgentChatPage::revealEarlierMessages()
{
    if (m_shownFrom <= 0)
        return;
    const AgentChatState &state = m_provider.notifier()->state();
    if (!state.currentConversation)
        return;
    // The rows above grow the list; the view keeps its distance from the end.
    QScrollBar *bar = m_scroll->verticalScrollBar();
    m_revealPending = true;
    m_revealKeep = bar->maximum() - bar->value();
    const QList<AgentMessage> &messages = state.currentConversation->messages;
    // Stepping one row at a time, m_shownFrom goes from 76 to 75 and so on, and stops at 0.
    const int from = std::max(0, m_shownFrom - kStepRows);
    // Checks that the first built message still has its row before taking the short way. Otherwise
    // the indexes may no longer match, and the request goes through a full syncMessages() by way
    // of m_revealFrom.
    if (m_shownFrom < messages.size() && m_views.count(messages[m_shownFrom].id)
        && !m_chunks.empty()) {
        // The conversation is as last synced: only the rows above are built, without looking
        // at every message again.
        MessageColumn *chunk = m_chunks.back();
        if (chunk->count() + (m_shownFrom - from) > kChunkRows)
            chunk = addChunk();
        const AgentMessageChat chat {m_provider, m_key, m_params.widgetActionsConfig};
        // Walks backwards and inserts at the top each time, so the rows end up in the order of the
        // conversation.
        for (int i = m_shownFrom - 1; i >= from; --i)
            chunk->insertRow(0, buildView(messages[i], chat, chunk));
        m_shownFrom = from;
    } else {
        m_revealFrom = from;
        syncMessages(*state.currentConversation);
    }
    // Each built row restarts the 250 ms, so a run of reveals keeps the view's place until the
    // last row has settled.
    m_revealSettle->start(250);
    revealIfNearTop();
}

// Queues one reveal when the view is close to the top. Since revealEarlierMessages() calls this
// again, rows keep coming by themselves until there is enough above or no message is left.
void AgentChatPage::revealIfNearTop()
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // With a viewport 600 high, rows are fetched while the value is below 1200. A maximum of 0
    // means there is nothing to scroll, and m_revealQueued keeps a burst of scroll signals from
    // queuing more than one step.
    if (m_revealQueued || m_shownFrom <= 0 || bar->maximum() <= 0
        || bar->value() >= 2 * m_scroll->viewport()->height())
        return;
    // While the end is being followed the list is not the user's to scroll.
    if (m_autoScrollPending && !m_userScrolledAway)
        return;
    m_revealQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_revealQueued = false;
        revealEarlierMessages();
    });
}

void AgentChatPage::syncLayout(bool hasMessages)
{
    const bool mobile = isMobileSize(this);
    m_scroll->setVisible(hasMessages);
    if (m_header)
        m_header->parentWidget()->setVisible(!hasMessages);
    if (m_suggestions)
        m_suggestions->setVisible(!hasMessages && m_params.showSuggestions);
    // Shares of the free height around the composer in an empty chat. In the default case, 300
    // free pixels put 100 above and 200 below; pinned, all of it goes above, and on a small screen
    // all of it goes below. With messages both are 0 and the list takes the height.
    int above = 0, below = 0;
    if (hasMessages) {
        m_body->setStretch(3, 1);
    } else {
        m_body->setStretch(3, 0);
        if (mobile) {
            above = 0;
            below = 1;
        } else if (m_params.pinInputToBottom) {
            above = 1;
            below = 0;
        } else {
            above = 1;
            below = 2;
        }
    }
    m_body->setStretch(1, above);
    m_body->setStretch(6, below);
    m_body->setContentsMargins(0, 0, 0, !hasMessages && m_params.pinInputToBottom ? 16 : 0);
}

// Whether the page counts as mobile can change with its size, so the stretches are chosen again.
void AgentChatPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const AgentChatState &state = m_provider.notifier()->state();
    syncLayout(state.currentConversation && !state.currentConversation->messages.isEmpty());
}

// Sends the text with the pending attachments. The service receives two texts, the decorated one
// and the one the user typed; they are the same when there is no decorator or it returns nothing.
void AgentChatPage::sendMessage(const QString &text)
{
    QString backend = text;
    if (m_params.messageDecorator)
        if (auto decorated = m_params.messageDecorator(text))
            backend = *decorated;
    if (!m_suggestionsHidden) {
        m_suggestionsHidden = true;
        if (m_suggestionsFade) {
            auto *fade = new QPropertyAnimation(m_suggestionsFade, "opacity", this);
            fade->setDuration(400);
            fade->setStartValue(1.0);
            fade->setEndValue(0.0);
            fade->setEasingCurve(QEasingCurve::InOutCubic);
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    if (m_service) {
        // Copied before m_pending is cleared, and the sync() that follows takes the attachments
        // out of the composer.
        QList<AgentAttachmentRef> attachments(m_pending.begin(), m_pending.end());
        m_service->sendMessageWithStreaming(attachments, backend, text);
    }
    m_pending.clear();
    sync();
    animateToBottom();
}

// Sends a user message again in a new session. The session is started first, so a failed start
// returns with the conversation untouched. The message is captured by value because its content
// and attachments are still needed after it has been taken out of the conversation.
void AgentChatPage::retryMessage(const AgentMessage &message)
{
    if (message.type != AgentMessageType::user)
        return;
    auto mcp = m_registry.tryFind<MCPService>();
    if (!mcp)
        return;
    runInBackground(
        this, [mcp] { return mcp->startNewSession(); },
        [this, message](Result<ConversationSessionBinding> started) {
            if (started.isFailure())
                return;
            m_provider.notifier()->removeMessagesFromPoint(message.id);
            if (!message.attachments.isEmpty()) {
                // Put among the pending attachments because sendMessage() takes them from there.
                m_pending.insert(
                    m_pending.end(), message.attachments.begin(), message.attachments.end());
                sync();
            }
            sendMessage(message.content);
        });
}

void AgentChatPage::deleteMessage(const AgentMessage &message)
{
    if (const auto &c = m_provider.notifier()->state().currentConversation)
        m_provider.notifier()->removeMessage(c->id, message.id);
}

void AgentChatPage::cancelRequest()
{
    if (m_service)
        m_service->cancelCurrentStreamingRequest();
}

void AgentChatPage::addAttachments(const std::vector<AgentAttachmentRef> &list)
{
    m_pending.insert(m_pending.end(), list.begin(), list.end());
    if (!list.empty())
        sync();
}

void AgentChatPage::removeAttachment(const QString &id)
{
    std::erase_if(m_pending, [&](const AgentAttachmentRef &a) { return a->id() == id; });
    sync();
}

void AgentChatPage::showAttachmentDialog()
{
    AgentAttachmentBottomSheet::show(this, AgentComposerServices::fromRegistry(m_registry),
        [this](const std::vector<AgentAttachmentRef> &list) { addAttachments(list); });
}

// Starts, or starts over, the sequence that follows the end of the list. While changes keep
// arriving the timers are set back, so the last jump comes about 600 ms after the latest one.
void AgentChatPage::scheduleScrollWithRetries()
{
    m_autoScrollPending = true;
    QTimer::singleShot(0, this, [this] {
        if (!m_userScrolledAway)
            jumpToBottom();
    });
    // A second retry left from an earlier run would clear m_autoScrollPending in the middle of
    // this one.
    m_secondRetry->stop();
    m_firstRetry->start(200);
}

bool AgentChatPage::followRetryScheduled() const
{
    return m_firstRetry->isActive() || m_secondRetry->isActive();
}

void AgentChatPage::jumpToBottom()
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const double max = bar->maximum();
    if (!std::isfinite(max))
        return;
    // A gap of one pixel is left alone. This also ends the recursion: setValue() calls
    // onScrollChanged(), which may call back here and then finds the view at the end.
    if (bar->value() < max - 1)
        bar->setValue(bar->maximum());
}

void AgentChatPage::animateToBottom()
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    if (!m_scrollAnimation) {
        m_scrollAnimation = new QVariantAnimation(this);
        m_scrollAnimation->setDuration(200);
        m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [bar](const QVariant &v) { bar->setValue(v.toInt()); });
    }
    // The end is read once layout has placed the new message.
    QTimer::singleShot(0, this, [this, bar] {
        // Stopped and started from the current position, so a send during a running animation
        // continues from where the view is instead of jumping back.
        m_scrollAnimation->stop();
        m_scrollAnimation->setStartValue(bar->value());
        m_scrollAnimation->setEndValue(bar->maximum());
        m_scrollAnimation->start();
    });
}

// Runs for every change of the value, the page's own jumps and animation included, so it cannot
// tell who scrolled. That is why the scroll bar's actions and the wheel set m_userScrolledAway
// separately.
void AgentChatPage::onScrollChanged()
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // The user's own scrolling while rows come in above moves the place that is kept.
    if (m_revealPending)
        m_revealKeep = bar->maximum() - bar->value();
    revealIfNearTop();
    // Coming within 50 pixels of the end counts as returning to it: with a maximum of 1000, a
    // value of 950 or more resumes following, and a pending follow then jumps the rest of the way.
    if (bar->value() >= bar->maximum() - 50)
        m_userScrolledAway = false;
    if (m_autoScrollPending && !m_userScrolledAway)
        jumpToBottom();
}

bool AgentChatPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // A positive delta turns toward earlier messages. Touchpads may report only pixels, so
        // both deltas are checked.
        if (wheel->angleDelta().y() > 0 || wheel->pixelDelta().y() > 0) {
            m_userScrolledAway = true;
            // At the top already the value does not change; the rows above still come.
            revealIfNearTop();
        }
    }
    // The event is not consumed, so the scroll area still does the scrolling itself.
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
