/*
 * Turns a typed sentence into a background request for a widget and hands the result to a
 * callback; one box asks for a new widget, the other for a changed copy. A submit sets
 * m_isLoading, updates the input, gathers what the request needs and passes the work to
 * requestOnWorker(). The answer either shows an error and frees the input, or goes to the
 * receiver. The box may be gone by then, so receivers and use cases are captured by value and the
 * box only as a guarded pointer. refreshInput() carries the members into the input, so a changed
 * member shows only after it runs.
 */
#include "views/home_assistant/widget_chat_interfaces.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/home_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/utils/enum_parsing.h"
#include "kit/components/ai/ai_sweep_border_burst.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "views/agent_composer/agent_chat_input_widget.h"
#include "views/home/overlay_manager.h"
#include "views/home_assistant/widget_creation_use_cases.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {
namespace {

// The composer's own margin round its box, inside which the sweep runs.
constexpr int kComposerOuterInset = 4;

AiSweepBorderBurst::Options sweepOptions(double radius)
{
    AiSweepBorderBurst::Options o;
    o.borderRadius = radius;
    o.inset = QMargins(
        kComposerOuterInset, kComposerOuterInset, kComposerOuterInset, kComposerOuterInset);
    o.sweepDurationMs = 1500;
    o.burstDurationMs = 2400;
    return o;
}

// Takes the title, view and config as they are at the moment of attaching. The result is const and
// shared, so the box and a running request can hold the same attachment.
std::shared_ptr<const WidgetAttachment> attachmentOf(const VelmoraWidgetSpecV2 &widget)
{
    auto a = std::make_shared<WidgetAttachment>();
    a->widgetId = widget.id();
    a->widgetName = widget.title();
    a->widgetType = enumName(widget.view());
    a->widgetConfig = widget.toMap();
    return a;
}

// A request's result reaches its owner even when the box has gone: the context is a child of
// the owner, one per request, so two boxes never drop each other's answers.
template<typename Work, typename Done> void requestOnWorker(QObject *owner, Work work, Done done)
{
    // Destroying the owner destroys the context too. Otherwise it lives until done has returned,
    // and deleteLater() removes it, so finished requests don't pile up under a long-lived owner.
    auto *context = new QObject(owner);
    runInBackground(context, std::move(work), [context, done](auto result) {
        done(std::move(result));
        context->deleteLater();
    });
}

// The input's parameters both boxes share: sending while the box lives, off while it loads.
AgentChatInputParams submittingInput(
    QWidget *box, bool loading, QString hint, std::function<void(const QString &)> submit)
{
    AgentChatInputParams p;
    // The callers' submit lambdas capture a bare this; the check on self is what keeps them from
    // running after the box is gone.
    QPointer<QWidget> self(box);
    p.onSendMessage = [self, submit = std::move(submit)](const QString &text) {
        if (self)
            submit(text);
    };
    p.enabled = !loading;
    p.isLoading = loading;
    p.hintText = std::move(hint);
    return p;
}

// The sweep starts on the next turn, once the loading state has been drawn.
void burstOnNextTurn(QWidget *box, AiSweepBorderBurst *burst)
{
    // The box is the timer's context, so the call is dropped if the box dies first; the pointer
    // covers the burst going on its own.
    QPointer<AiSweepBorderBurst> target(burst);
    QTimer::singleShot(0, box, [target] {
        if (target)
            target->trigger();
    });
}

// Logs only the number of the failure kind. The message text goes to the user in the snackbar and
// not to the log.
void logFailure(const QString &text, const WidgetCreationFailure &failure)
{
    getLogger("dashboards").warning(text, QString::number(int(failure.kind)));
}

} // namespace

// Names the creator's widget and is also what the docked overlay compares to see whether its
// target has changed, so two targets must not share a key. Lane 2, section 1 gives
// lane_2_section_1.
QString widgetCreatorKey(int64_t laneIndex, int64_t sectionIndex)
{
    return QStringLiteral("lane_%1_section_%2").arg(laneIndex).arg(sectionIndex);
}

// Reads m_params and m_services, not the arguments, which have been moved from by now.
// refreshInput() comes last because it needs both the input and the burst.
GenerateWidgetChatInterface::GenerateWidgetChatInterface(
    GenerateWidgetChatInterfaceParams params, WidgetChatServices services, QWidget *parent)
    : QWidget(parent), m_params(std::move(params)), m_services(std::move(services))
{
    setObjectName(widgetCreatorKey(m_params.laneIndex, m_params.sectionIndex));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_input = new AgentChatInputWidget({}, m_services.composer);
    m_burst = new AiSweepBorderBurst(
        m_input, sweepOptions(m_params.useBorderlessStyle ? 18 : 12), this);
    layout->addWidget(m_burst);
    refreshInput();
}

// Builds a complete parameter set each time, so a setting left out here falls back to its default
// in the input. Call it after each change to m_isLoading or m_attachments.
void GenerateWidgetChatInterface::refreshInput()
{
    AgentChatInputParams p = submittingInput(this, m_isLoading, tx(l10n::homeDescribeWidget),
        [this](const QString &text) { handleSubmit(text); });
    QPointer<GenerateWidgetChatInterface> self(this);
    p.attachments = m_attachments;
    p.onAttachPressed = [self] {
        if (self)
            self->showWidgetAttachmentPicker();
    };
    p.onAttachmentRemoved = [self](const QString &id) {
        if (self)
            self->removeAttachment(id);
    };
    p.useBorderlessStyle = m_params.useBorderlessStyle;
    p.inputContainerColor = m_params.inputContainerColor;
    p.inputBorderColor = m_params.inputBorderColor;
    // Comes after the colours from m_params on purpose: docked chrome overrides them with colours
    // taken from the current theme.
    if (m_params.dockedChrome) {
        p.inputContainerColor = dockedComposerInputSurfaceColor(this);
        p.inputBorderColor = dockedComposerInputBorderColor(brightnessOf(this) == Brightness::Dark);
    }
    p.trailingOverlayWidth = m_params.trailingOverlayWidth;
    m_input->setParams(std::move(p));
    // The burst is enabled only while a request runs. handleSubmit() therefore has to refresh
    // before it schedules the trigger.
    m_burst->setEnabledForBurst(m_isLoading);
}

// Only the docked colours are computed from the theme here; colours given in m_params stay as they
// are, so without docked chrome there is nothing to refresh.
void GenerateWidgetChatInterface::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_params.dockedChrome)
        refreshInput();
}

// This box takes its colours from the theme in any case, so a palette change needs no further
// condition.
void CopyWithAdditionsChatInterface::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refreshInput();
}

// Duplicates are recognised by id alone: attaching the same widget again after its title or config
// changed keeps the first attachment. Remove it first to take in the new state.
void GenerateWidgetChatInterface::attachWidget(const VelmoraWidgetSpecV2 &widget)
{
    for (const AgentAttachmentRef &a : m_attachments)
        if (a->id() == widget.id())
            return;
    m_attachments.push_back(attachmentOf(widget));
    refreshInput();
}

void GenerateWidgetChatInterface::removeAttachment(const QString &id)
{
    std::erase_if(m_attachments, [&id](const AgentAttachmentRef &a) { return a->id() == id; });
    refreshInput();
}

// Reads the widgets once and gives the same list to the dialog's builder and to its result
// handler. A card returns just its index, which fits only because both hold that one list: tapping
// the second card closes with 1 and attaches widgets[1]. An unset availableWidgets counts as no
// widgets.
void GenerateWidgetChatInterface::showWidgetAttachmentPicker()
{
    const std::vector<VelmoraWidgetSpecV2> widgets = m_params.availableWidgets
        ? m_params.availableWidgets()
        : std::vector<VelmoraWidgetSpecV2> {};
    if (widgets.empty()) {
        showVelmoraErrorSnackbar(
            this, tx(l10n::homeNoWidgetsAvailable), tx(l10n::homeAddWidgetsFirst));
        return;
    }
    QPointer<GenerateWidgetChatInterface> self(this);
    // Taken when the dialog opens, and used only for the check marks. Tapping a marked card
    // doesn't detach it; attachWidget() finds the id and returns.
    std::vector<QString> attached;
    for (const AgentAttachmentRef &a : m_attachments)
        attached.push_back(a->id());
    VelmoraDialogOptions options;
    options.title = tx(l10n::homeAttachWidgetContext);
    options.useBottomSheet = true;
    VelmoraDialog::show<int>(
        this,
        [widgets, attached](QWidget *parent, DialogCloser<int> close) -> QWidget * {
            auto *list = new QWidget(parent);
            list->setObjectName(QStringLiteral("attach_widget_context_list"));
            auto *column = new QVBoxLayout(list);
            column->setSpacing(10);
            for (size_t i = 0; i < widgets.size(); ++i) {
                const VelmoraWidgetSpecV2 &w = widgets[i];
                const bool on
                    = std::find(attached.begin(), attached.end(), w.id()) != attached.end();
                auto *card = new QPushButton((on ? QStringLiteral("✓  ") : QStringLiteral("+  "))
                        + w.title() + QStringLiteral("\n") + enumName(w.view()),
                    list);
                card->setObjectName(QStringLiteral("attach_widget_card_") + w.id());
                card->setStyleSheet(QStringLiteral("text-align: left; padding: 10px;"));
                QObject::connect(card, &QPushButton::clicked, card, [close, i] { close(int(i)); });
                column->addWidget(card);
            }
            return list;
        },
        options, {},
        [self, widgets](std::optional<int> chosen) {
            if (self && chosen && *chosen >= 0 && size_t(*chosen) < widgets.size())
                self->attachWidget(widgets[size_t(*chosen)]);
        });
}

// Blank text is dropped before anything changes, but other text is sent untrimmed. onEnterEditMode
// runs before the order and the receiver are asked for, so both see the state it leaves behind.
void GenerateWidgetChatInterface::handleSubmit(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    if (m_params.onEnterEditMode)
        m_params.onEnterEditMode();
    m_isLoading = true;
    refreshInput();
    burstOnNextTurn(this, m_burst);
    QPointer<GenerateWidgetChatInterface> self(this);
    GenerateWidgetParams params;
    params.userInput = text;
    params.laneIndex = m_params.laneIndex;
    params.sectionIndex = m_params.sectionIndex;
    // Stays nullopt without a getNextZValue, which leaves the request without an order.
    params.order = m_params.getNextZValue ? m_params.getNextZValue() : std::nullopt;
    // A copy of the list: attaching or removing afterwards doesn't alter the request already sent.
    params.attachments = m_attachments;
    // Looked up here, not in the worker; the captured shared_ptr then keeps the use case alive
    // until the call is done, even if the box or the registration goes away.
    const auto useCase = m_services.generate ? m_services.generate() : nullptr;
    // Fixed before the request starts, so a switch to another dashboard while it runs can't change
    // who gets the widget.
    auto created = m_params.bindAtSubmit ? m_params.bindAtSubmit() : m_params.onWidgetCreated;
    // Without a living requestOwner the box itself is the owner, and the request's context then
    // goes when the box does.
    QObject *owner = m_services.requestOwner ? m_services.requestOwner.data() : this;
    requestOnWorker(
        owner,
        [useCase, params]() -> WidgetCreationResult {
            // Returned as an ordinary failure, so a missing use case takes the same path as a
            // failed call and the input is freed again.
            if (!useCase)
                return WidgetCreationFailure {WidgetCreationFailureKind::network,
                    QStringLiteral("Unexpected error: the widget generation is not available")};
            return useCase->call(params);
        },
        [self, created](WidgetCreationResult result) {
            if (!result.isSuccess()) {
                logFailure(QStringLiteral("GenerateWidgetChatInterface: Failed to generate widget"),
                    result.failure());
                // The failure is logged with or without a box; the snackbar and the reset need a
                // living one. The attachments are kept here, so the user can send again with the
                // same context.
                if (self) {
                    showVelmoraErrorSnackbar(
                        self, tx(l10n::homeFailedToGenerate), result.failure().message);
                    self->m_isLoading = false;
                    self->refreshInput();
                }
                return;
            }
            // The box is reset before the receiver runs and not touched after it, so the receiver
            // may remove or replace the box.
            if (self) {
                self->m_isLoading = false;
                self->m_attachments.clear();
                self->refreshInput();
            }
            if (created)
                created(result.widget());
        });
}

// The close button is a child of the same stack as the input but not in its layout, so it lies
// over the input and has to be raised above it.
CopyWithAdditionsChatInterface::CopyWithAdditionsChatInterface(
    CopyWithAdditionsChatInterfaceParams params, WidgetChatServices services, QWidget *parent)
    : QWidget(parent), m_params(std::move(params)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("copy_with_additions_chat_interface"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *stack = new QWidget;
    m_input = new AgentChatInputWidget({}, m_services.composer, stack);
    auto *stackLayout = new QVBoxLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    stackLayout->addWidget(m_input);
    m_burst = new AiSweepBorderBurst(stack, sweepOptions(18), this);
    layout->addWidget(m_burst);
    QPointer<CopyWithAdditionsChatInterface> self(this);
    auto *close = new VelmoraIconButton(
        glyph::x,
        [self] {
            if (self)
                self->close();
        },
        tx(l10n::commonClose), 16, stack);
    close->setObjectName(QStringLiteral("copy_with_additions_close"));
    m_close = close;
    m_close->raise();
    // The stack has no final width inside the constructor, so the button is moved on the next
    // turn. It ends 14 px from the right edge: in a 640 px stack a 28 px button starts at x = 598.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->m_close->move(
                self->m_close->parentWidget()->width() - 14 - self->m_close->width(), 10);
    });
    refreshInput();
}

void CopyWithAdditionsChatInterface::refreshInput()
{
    AgentChatInputParams p = submittingInput(this, m_isLoading, tx(l10n::homeDescribeCopyChanges),
        [this](const QString &text) { handleSubmit(text); });
    p.useBorderlessStyle = true;
    const bool dark = brightnessOf(this) == Brightness::Dark;
    p.inputContainerColor = dockedComposerInputSurfaceColor(this);
    p.inputBorderColor = dockedComposerInputBorderColor(dark);
    p.trailingOverlayWidth = 36;
    p.autofocus = true;
    m_input->setParams(std::move(p));
    m_burst->setEnabledForBurst(m_isLoading);
}

// Hides QWidget::close() by name and doesn't close the widget: it only tells the owner through
// onClose, which has to take the box away.
void CopyWithAdditionsChatInterface::close()
{
    if (m_isLoading)
        return;
    if (m_params.onClose)
        m_params.onClose();
}

// Follows the same course as the other box's submit, but has no attachments and no bindAtSubmit:
// the receiver is the one given at construction.
void CopyWithAdditionsChatInterface::handleSubmit(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    m_isLoading = true;
    refreshInput();
    burstOnNextTurn(this, m_burst);
    QPointer<CopyWithAdditionsChatInterface> self(this);
    // Filled by position, so the values must stay in the order in which CopyWidgetParams declares
    // its fields.
    CopyWidgetParams params {text, m_params.sourceWidget, m_params.laneIndex, m_params.sectionIndex,
        m_params.getNextZValue ? m_params.getNextZValue() : std::nullopt};
    const auto useCase = m_services.copy ? m_services.copy() : nullptr;
    auto created = m_params.onWidgetCreated;
    // Captured by value like the receiver, so both still run after a success when the box is
    // already gone.
    auto onClose = m_params.onClose;
    QObject *owner = m_services.requestOwner ? m_services.requestOwner.data() : this;
    requestOnWorker(
        owner,
        [useCase, params]() -> WidgetCreationResult {
            if (!useCase)
                return WidgetCreationFailure {WidgetCreationFailureKind::network,
                    QStringLiteral("Unexpected error: the widget copy is not available")};
            return useCase->call(params);
        },
        [self, created, onClose](WidgetCreationResult result) {
            if (!result.isSuccess()) {
                logFailure(QStringLiteral("CopyWithAdditionsChatInterface: Failed to copy widget"),
                    result.failure());
                if (self) {
                    showVelmoraErrorSnackbar(
                        self, tx(l10n::homeFailedToCopy), result.failure().message);
                    self->m_isLoading = false;
                    self->refreshInput();
                }
                return;
            }
            getLogger("dashboards")
                .info(
                    QStringLiteral("CopyWithAdditionsChatInterface: Widget created successfully - ")
                    + result.widget().id());
            if (created)
                created(result.widget());
            // Called directly, not through close(), which would return early because m_isLoading
            // is still set after a success. It comes after created(), so the widget has been
            // handed over before the owner removes the box.
            if (onClose)
                onClose();
        });
}

} // namespace velmora

#include "moc_widget_chat_interfaces.cpp"
