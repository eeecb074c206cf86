/*
 * Frames one widget rendered in a chat message with a title, a row of action buttons and a body
 * that switches between the live widget and its JSON. The action list is settled once in the
 * constructor from the defaults and the caller's config, and each button finds its action again by
 * id when pressed. The default actions lead back into the container: to the explorer, to the
 * dashboard dialog or to the JSON switch. The first two depend on services that may be absent, and
 * report each outcome by log and snackbar.
 */
#include "views/agent_messages/rendered_widget_container.h"

#include "core/foundation/l10n/texts/assistant_chat_texts.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/metrics_texts.h"
#include "core/foundation/l10n/texts/script_editor_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "features/dashboards/home/home_page_controller.h"
#include "kit/components/card/platform_cards.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "views/agent_messages/message_parts.h"
#include "views/agent_messages/message_rules.h"
#include "views/metric_chips/add_widget_to_dashboard_content.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

// Falls back to the plain display text when no JSON comes out, so the view is not left blank.
QString documentJson(const ValueMap &map)
{
    const QString text = toJsonText(Value(map), 2);
    return text.isEmpty() ? Value(map).toDisplayString() : text;
}

} // namespace

// An action shows unless its rule clearly says false: both a missing rule and a rule without an
// answer count as yes.
bool RenderedWidgetAction::shouldShow(const AgentRenderedWidget &widget) const
{
    if (!showWhen)
        return true;
    return showWhen(widget).value_or(true);
}

// Gathers the actions in the order add, open, the caller's own, toggle, then filters and sorts
// them. An override replaces a default as a whole, with its own label, rule and order.
std::vector<RenderedWidgetAction> RenderedWidgetActionsConfig::getAllActions(
    const AgentRenderedWidget &widget, const RenderedWidgetAction &addToDashboard,
    const RenderedWidgetAction &openInExplorer, const RenderedWidgetAction &toggleConfig) const
{
    std::vector<RenderedWidgetAction> all;
    // Points into overrides and is null when the id has none. The chosen action is copied into the
    // result, so the pointer is not kept.
    const auto override = [this](const QString &id) -> const RenderedWidgetAction * {
        auto it = overrides.find(id);
        return it == overrides.end() ? nullptr : &it->second;
    };
    const auto *addOverride = override(addToDashboard.id);
    const auto *openOverride = override(openInExplorer.id);
    if (includeDefaultActions) {
        all.push_back(addOverride ? *addOverride : addToDashboard);
        const RenderedWidgetAction &open = openOverride ? *openOverride : openInExplorer;
        if (open.shouldShow(widget))
            all.push_back(open);
    } else {
        // With the defaults off, add and open appear only if the caller overrides them.
        if (addOverride)
            all.push_back(*addOverride);
        if (openOverride)
            all.push_back(*openOverride);
    }
    for (const RenderedWidgetAction &a : actions)
        all.push_back(a);
    const auto *toggleOverride = override(toggleConfig.id);
    // The toggle is added whatever includeDefaultActions says. To hide it, an override needs a
    // rule that answers false.
    all.push_back(toggleOverride ? *toggleOverride : toggleConfig);
    std::erase_if(all, [&](const RenderedWidgetAction &a) { return !a.shouldShow(widget); });
    // Must be stable, so that equal orders keep the sequence built above. Actions X, Y, Z with
    // orders 1, 0, 1 come out as Y, X, Z.
    std::stable_sort(
        all.begin(), all.end(), [](const RenderedWidgetAction &a, const RenderedWidgetAction &b) {
            return a.order < b.order;
        });
    return all;
}

// The actions and their labels are fixed here; later changes to the config or the language do not
// reach an existing container.
RenderedWidgetContainer::RenderedWidgetContainer(AgentRenderedWidget widget, bool framed,
    int cardPadding, RenderedWidgetServices services,
    std::optional<RenderedWidgetActionsConfig> config, QWidget *parent)
    : QWidget(parent), m_widget(std::move(widget)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("RenderedWidgetContainer"));
    setProperty("widgetId", m_widget.widgetId);
    QPointer<RenderedWidgetContainer> self(this);
    const RenderedWidgetAction add {QStringLiteral("add_to_dashboard"), glyph::plus,
        tx(l10n::metricsAddToDashboardLower),
        [self](const AgentRenderedWidget &) {
            if (self)
                self->showAddToDashboardDialog();
        },
        {}};
    // Unlike the other two defaults this one has a rule, as only a chart document can open in the
    // explorer.
    const RenderedWidgetAction open {QStringLiteral("open_in_explorer"), glyph::externalLink,
        tx(l10n::achOpenInExplorer),
        [self](const AgentRenderedWidget &) {
            if (self)
                self->openInExplorer();
        },
        [](const AgentRenderedWidget &w) -> std::optional<bool> {
            return isGraphWidget(w.velmoraWidget);
        }};
    const RenderedWidgetAction toggle {QStringLiteral("toggle_config"), glyph::code,
        tx(l10n::achToggleConfiguration),
        [self](const AgentRenderedWidget &) {
            if (self)
                self->toggleConfig();
        },
        {}};
    m_actions = config.value_or(RenderedWidgetActionsConfig {})
                    .getAllActions(m_widget, add, open, toggle);

    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(framed ? 8 : 0, framed ? 8 : 8, framed ? 8 : 0, framed ? 8 : 8);
    column->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    auto *title = makeLabel(QString(), 11.5, 500);
    title->setObjectName(QStringLiteral("renderedWidgetTitle"));
    title->setMinimumWidth(40);
    // The title's own width is ignored by the layout, so a long name cannot widen the message or
    // push the buttons out. It may shrink to 40 px.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const QString name = displayName();
    // Cuts the name at 600 px; the tooltip keeps it in full.
    title->setText(title->fontMetrics().elidedText(name, Qt::ElideRight, 600));
    title->setToolTip(name);
    titleRow->addWidget(title, 1);
    titleRow->addSpacing(8);
    for (const RenderedWidgetAction &action : m_actions) {
        // The button holds only the id, and runAction looks up the action in m_actions at the time
        // of the press.
        const QString id = action.id;
        auto *button = new VelmoraIconButton(
            action.icon,
            [self, id] {
                if (self)
                    self->runAction(id);
            },
            action.label, 14);
        button->setObjectName(QStringLiteral("widgetAction_") + id);
        button->setBorderless(true);
        titleRow->addWidget(button);
    }
    column->addLayout(titleRow);
    if (framed) {
        auto *divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: %1;")
                                   .arg(fadedBy(onSurfaceOf(this), 0.12).name(QColor::HexArgb)));
        column->addWidget(divider);
    }
    column->addSpacing(8);
    // The cast gives null when there is no object or it is not a widget. The empty widget then
    // takes its place, so m_body can be used without a check. Adding the body to the layout makes
    // it a child of this container.
    m_body = qobject_cast<QWidget *>(m_widget.widget.get());
    if (!m_body)
        m_body = new QWidget;
    column->addWidget(m_body);
    m_column = column;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (framed)
        outer->addWidget(new VelmoraPlatformCard(inner, 0, cardPadding));
    else
        outer->addWidget(inner);
}

// Runs before the base class deletes the children, which would otherwise free the content a second
// time. The empty substitute body fails the comparison, stays a child and is deleted with the
// container.
RenderedWidgetContainer::~RenderedWidgetContainer()
{
    // The content belongs to the rendered widget's holder, which frees it once unparented.
    if (m_body && m_body == m_widget.widget.get())
        m_body->setParent(nullptr);
}

QString RenderedWidgetContainer::displayName() const
{
    return widgetDisplayName(m_widget.velmoraWidget, m_widget.widgetId);
}

QStringList RenderedWidgetContainer::actionIds() const
{
    QStringList ids;
    for (const RenderedWidgetAction &a : m_actions)
        ids << a.id;
    return ids;
}

// The first action with this id and a callback runs, so a later one with the same id is not
// reached. An unknown id does nothing.
void RenderedWidgetContainer::runAction(const QString &id)
{
    for (const RenderedWidgetAction &a : m_actions)
        if (a.id == id && a.onPressed) {
            a.onPressed(m_widget);
            return;
        }
}

void RenderedWidgetContainer::toggleConfig()
{
    m_showConfig = !m_showConfig;
    showBody();
}

// Shows either the live body or the JSON, never both. The body is hidden rather than removed, so
// it keeps its state, and the JSON view is reused after its first showing.
void RenderedWidgetContainer::showBody()
{
    if (m_showConfig && !m_json) {
        // Made on first use: most widgets are never shown as JSON.
        auto *edit = new QPlainTextEdit(documentJson(m_widget.velmoraWidget));
        edit->setObjectName(QStringLiteral("widgetConfigJson"));
        edit->setReadOnly(true);
        QFont mono(QStringLiteral("monospace"));
        mono.setStyleHint(QFont::Monospace);
        mono.setPointSizeF(12);
        edit->setFont(mono);
        edit->setMaximumHeight(400);
        m_json = edit;
        m_column->addWidget(m_json);
    }
    m_body->setVisible(!m_showConfig);
    if (m_json)
        m_json->setVisible(m_showConfig);
    if (m_showConfig) {
        // m_json is only ever set to the text editor made above, so the cast holds.
        auto *edit = static_cast<QPlainTextEdit *>(m_json);
        // A plain text document gives its height in lines, not pixels, hence the multiplication.
        // At 18 px a line, 10 lines give 196 px, 1 line gives 34 and is raised to 60, and 40 lines
        // give 736 and are held at 400, where the editor scrolls.
        const int height
            = int(edit->document()->size().height() * edit->fontMetrics().lineSpacing()) + 16;
        m_json->setFixedHeight(std::min(400, std::max(60, height)));
    }
}

// Checks the document, then the service, then the service's answer, and stops at the first
// failure.
void RenderedWidgetContainer::openInExplorer()
{
    const auto fail = [this](const QString &description) {
        assistantLog().error(QStringLiteral("Error opening widget in explorer"), description);
        showVelmoraErrorSnackbar(
            this, tx(l10n::commonError), tx(l10n::achOpenInExplorerFailed).arg(description));
    };
    // Needed although the button has a rule of its own: that rule looks only at the chart
    // presentation, while this also requires version 2 and analytics query data, and an override
    // may have dropped the rule.
    const Result<VelmoraWidgetSpecV2> document = explorerDocument(m_widget.velmoraWidget);
    if (document.isFailure()) {
        fail(document.error().kindText() + QStringLiteral(": ") + document.error().message);
        return;
    }
    if (!m_services.openInExplorer) {
        fail(QStringLiteral("notFound: MetricsPageController is not registered"));
        return;
    }
    const VoidResult opened = m_services.openInExplorer(document.value());
    if (opened.isFailure()) {
        fail(opened.error().kindText() + QStringLiteral(": ") + opened.error().message);
        return;
    }
    assistantLog().info(QStringLiteral("Opened graph widget in Metrics Explorer"));
    showVelmoraSuccessSnackbar(this, tx(l10n::commonSuccess), tx(l10n::achOpenedInExplorer));
}

// Without a home page controller there are no dashboards to offer, so the user gets an error
// instead of an empty dialog.
void RenderedWidgetContainer::showAddToDashboardDialog()
{
    if (!m_services.homePage) {
        const QString error = QStringLiteral("HomePageController is not registered");
        assistantLog().error(QStringLiteral("Error showing add to dashboard dialog: ") + error);
        showVelmoraErrorSnackbar(this, tx(l10n::commonError), tx(l10n::scriptErrorLine).arg(error));
        return;
    }
    // Read once on opening; a dashboard created while the dialog is open is not listed.
    const QStringList names = m_services.homePage->dashboardNames();
    const ValueMap map = m_widget.velmoraWidget;
    // Its own share of the controller, held by the add callback, so adding still works if the
    // container is deleted while the dialog is open.
    std::shared_ptr<HomePageController> home = m_services.homePage;
    QPointer<RenderedWidgetContainer> self(this);
    const auto add = [home, self](const ValueMap &widget, const QString &dashboard) {
        // The answer may come after the message has gone. A failure is logged in any case, but a
        // snackbar needs the container to still exist.
        home->addWidgetToDashboardFromJson(Value(widget), dashboard, [self](VoidResult done) {
            if (done.isFailure()) {
                const QString text = done.error().message;
                assistantLog().error(QStringLiteral("Error adding widget to dashboard: ") + text);
                if (self)
                    showVelmoraErrorSnackbar(
                        self, tx(l10n::commonError), tx(l10n::achAddWidgetFailed).arg(text));
                return;
            }
            if (self)
                showVelmoraSuccessSnackbar(self, tx(l10n::commonSuccess), tx(l10n::achWidgetAdded));
        });
    };
    VelmoraDialogOptions options;
    options.title = tx(l10n::metricsAddToDashboardLower);
    VelmoraDialog::show<bool>(
        this,
        [names, map, add](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            return new AddWidgetToDashboardContent(
                map, add, names, [close] { close(std::nullopt); }, parent);
        },
        options, {}, [](std::optional<bool>) {});
}

} // namespace velmora

#include "moc_rendered_widget_container.cpp"
