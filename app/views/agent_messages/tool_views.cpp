/*
 * Builds the chat's views of tool calls: the outcome of a finished call, its parameters in
 * readable form, and the card on which pending calls are approved or rejected. The result and
 * approval views keep small view flags, and a toggle flips one flag and then calls rebuild(),
 * which throws the inner widgets away and builds them again from the data. Collapsed parts are
 * therefore absent, not hidden. The approval card keeps its flags and the typed rejection text per
 * call id in m_states, so they outlive a rebuild, and it reports decisions through the callbacks
 * in m_actions without changing a call itself. Its expanded cards show arguments through
 * ToolParameterVisualizerWidget, which picks between the query view and plain JSON.
 */
#include "views/agent_messages/tool_views.h"

#include "core/foundation/l10n/texts/assistant_chat_texts.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/navigation_texts.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/l10n/texts/widget_editor_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "kit/components/card/platform_cards.h"
#include "kit/components/json/json_highlighted_widget.h"
#include "kit/query_pickers/datetime/date_format_helper.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/widgets/flow_layout.h"
#include "views/agent_chat/tool_approval_manager.h"
#include "views/agent_messages/message_parts.h"
#include "views/agent_messages/message_rules.h"
#include "views/calendar_widgets/training_session_template_widget.h"
#include "views/metric_chips/metric_chips.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Fixed colours for success, failure and warning, not taken from the theme, so an outcome looks
// the same whatever theme is active.
const QColor kOkGreen(0x38, 0x8E, 0x3C);
const QColor kFailRed(0xD3, 0x2F, 0x2F);
const QColor kWarnOrange(0xF5, 0x7C, 0x00);

// The context widget only supplies the theme colour; the divider has no parent until a layout
// takes it.
QFrame *thinDivider(const QWidget *context)
{
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    // HexArgb keeps the 12 % alpha in the style sheet. The default name() format drops alpha and
    // would give a solid line.
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;")
                               .arg(fadedBy(onSurfaceOf(context), 0.12).name(QColor::HexArgb)));
    return divider;
}

/// Selectable monospace text in an outlined box that scrolls past maxHeight.
QPlainTextEdit *monoBox(const QString &text, int maxHeight, std::optional<QColor> color = {})
{
    auto *box = new QPlainTextEdit(text);
    box->setReadOnly(true);
    box->setObjectName(QStringLiteral("monoBox"));
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(11);
    box->setFont(mono);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Counts newlines, so an empty text is still one line and a long line that wraps is not
    // counted but scrolls inside the box. With a line spacing of 15 and maxHeight 200, 3 lines
    // give 3 * 15 + 26 = 71 px, while 12 lines would need 206 and are held at 200.
    const int lines = int(text.count(u'\n')) + 1;
    const int height = std::min(maxHeight, lines * QFontMetrics(mono).lineSpacing() + 26);
    box->setFixedHeight(height);
    QString style = QStringLiteral("QPlainTextEdit { border-radius: 8px; padding: 6px; }");
    if (color)
        style = QStringLiteral("QPlainTextEdit { border-radius: 8px; padding: 6px; color: %1; }")
                    .arg(color->name());
    box->setStyleSheet(style);
    return box;
}

/// A box tinted by the colour at 10 % with a border at 30 %.
class TintBox : public QWidget
{
public:
    TintBox(QColor color) : m_color(color) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(fadedBy(m_color, 0.3), 1));
        p.setBrush(fadedBy(m_color, 0.1));
        // The half-pixel inset puts the 1 px pen fully inside the widget: its centre runs at 0.5,
        // so it covers 0 to 1. Without it half the border would be clipped and the rest blurred.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

private:
    QColor m_color;
};

// A section title. The object name set here is what shownHeadings() and texts() search for, so a
// title made any other way is missing from both lists.
QLabel *heading(const QString &text, std::optional<QColor> color = {})
{
    auto *label = makeLabel(text, 11, 600, color);
    label->setObjectName(QStringLiteral("sectionHeading"));
    return label;
}

QWidget *infoRow(
    const QString &label, const QString &value, std::optional<QColor> color, const QWidget *context)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *name = makeLabel(label + u':', 11, 500, fadedBy(onSurfaceOf(context), 0.7));
    // The fixed label width lines up the values of rows stacked under one another; the value takes
    // the remaining width and wraps.
    name->setFixedWidth(80);
    layout->addWidget(name);
    auto *shown = makeLabel(value, 11, 400, color);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown->setWordWrap(true);
    layout->addWidget(shown, 1);
    return row;
}

} // namespace

// ---- Tool result ----

ToolResultDisplay::ToolResultDisplay(AgentToolResultRef result, QWidget *parent)
    : QWidget(parent), m_result(std::move(result))
{
    setObjectName(QStringLiteral("ToolResultDisplay"));
    setProperty("toolName", m_result->toolName);
    rebuild();
}

bool ToolResultDisplay::offersQueryDetails() const
{
    return m_result->toolName.toLower().contains(u"sql") && m_result->metadata.has_value();
}

// Redraws the whole view, not just the section. Pointers to inner widgets taken before the call,
// such as the details box or the arguments JSON, are dangling after it.
void ToolResultDisplay::toggleToolCallDetails()
{
    m_showDetails = !m_showDetails;
    rebuild();
}

void ToolResultDisplay::toggleQueryDetails()
{
    m_showQuery = !m_showQuery;
    rebuild();
}

// Reads the titles back from the live widgets. A collapsed section is not built, so its titles are
// missing here; this reflects what is on screen, not what the result holds.
QStringList ToolResultDisplay::shownHeadings() const
{
    QStringList out;
    for (QLabel *label : findChildren<QLabel *>(QStringLiteral("sectionHeading")))
        out << label->text();
    return out;
}

TrainingTemplatePreview::TrainingTemplatePreview(
    std::shared_ptr<TrainingSessionTemplateWithQueryController> controller,
    AgentToolResultRef result, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("TrainingTemplatePreview"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_view = new TrainingSessionTemplateWithQuery(m_controller);
    column->addWidget(new VelmoraPlatformCard(m_view, 0, 0));
    m_display = new ToolResultDisplay(std::move(result));
    column->addWidget(m_display);
    // Started last, when the view that shares this controller and the plain result under it are
    // both in place.
    m_controller->onStart();
}

TrainingTemplatePreview::~TrainingTemplatePreview() = default;

// Picks the preview or the plain result. Without a registry, for a result that is no template, or
// when its document can't be built, the plain display is returned, so the user sees the tool's
// result in any case. The widget comes back without a parent, and the caller has to give it one or
// delete it.
QWidget *makeToolResultView(AgentToolResultRef result, ServiceRegistry *registry)
{
    // The registry is tested first because the preview's controller is created from it further
    // down.
    if (!registry || !showsTemplatePreview(*result))
        return new ToolResultDisplay(std::move(result));
    const Result<VelmoraWidgetSpecV2> document = templatePreviewDocument(*result);
    if (document.isFailure()) {
        // The failure goes to the log only; on screen the plain result simply takes the place of
        // the preview.
        assistantLog().error(
            QStringLiteral("Error building training template preview"), document.error().message);
        return new ToolResultDisplay(std::move(result));
    }
    // The result is moved from no earlier than the return statements, since both the preview check
    // and the document are read from it first.
    return new TrainingTemplatePreview(
        createTemplateViewController(*registry, document.value()), std::move(result));
}

// Builds the view anew from m_result and the two flags. It runs from the constructor and from both
// toggles, so it has to cope with an empty widget as well as a filled one.
void ToolResultDisplay::rebuild()
{
    // A widget holds one layout at a time: with the old one still set, the new QVBoxLayout at the
    // end would not be installed. Deleting a layout leaves its widgets alive, so they are removed
    // separately.
    delete layout();
    // Direct children only, because deleting a child deletes its descendants too. A recursive list
    // would still hold pointers to widgets already gone.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
    // These pointed into the tree just deleted. They stay null unless their section is built
    // below, so a null pointer means the section is not shown.
    m_details = m_query = nullptr;
    m_arguments = nullptr;
    const AgentToolResult &r = *m_result;
    const QColor onSurface = onSurfaceOf(this);
    // Gates the warnings line and the SQL section. The has_value() part matters: the SQL section
    // dereferences r.metadata on the strength of this flag alone.
    const bool isQuery = r.toolName.toLower().contains(u"query") && r.metadata.has_value();

    // The column gets no parent yet. Widgets added to it are adopted once it is set on the inner
    // widget at the end.
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    // The call's outcome, in words: what the backend said while it ran is not its outcome.
    const ToolCardState state = toolResultState(r);
    // Colour and icon are chosen by the same three-way test and must stay in step. A state that is
    // neither done nor failed, a rejection for one, gets the muted colour and the cross, so it
    // doesn't look like an error.
    const QColor stateColor = state == ToolCardState::done ? kOkGreen
        : state == ToolCardState::failed                   ? kFailRed
                                                           : fadedBy(onSurface, 0.6);
    row->addWidget(new VelmoraGlyph(state == ToolCardState::done ? glyph::circleCheck
                           : state == ToolCardState::failed      ? glyph::circleAlert
                                                                 : glyph::x,
                       16, stateColor),
        0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = makeLabel(toolDisplayName(r.toolName), 11.5, 500);
    name->setObjectName(QStringLiteral("toolResultName"));
    texts->addWidget(name);
    auto *stateLine = makeLabel(toolStateText(state), 10.5, 500, stateColor);
    stateLine->setObjectName(QStringLiteral("toolResultState"));
    texts->addWidget(stateLine);
    if (isQuery) {
        const QString summary = warningsSummary(r.metadata);
        // An empty summary means nothing to warn about, and the line is left out altogether. It
        // sits in the header, so warnings are noticed while both sections are collapsed.
        if (!summary.isEmpty()) {
            auto *line = new QHBoxLayout;
            line->setSpacing(2);
            line->addSpacing(8);
            line->addWidget(new VelmoraGlyph(glyph::triangleAlert, 12, kWarnOrange));
            auto *count = makeLabel(summary, 10.5, 500, kWarnOrange);
            count->setObjectName(QStringLiteral("warningsSummary"));
            line->addWidget(count);
            line->addStretch(1);
            texts->addLayout(line);
        }
    }
    row->addLayout(texts, 1);
    // The button callbacks hold a guarded pointer, which turns null when this view is deleted, and
    // then do nothing.
    QPointer<ToolResultDisplay> self(this);
    auto *details = new VelmoraIconButton(
        m_showDetails ? glyph::chevronUp : glyph::chevronDown,
        [self] {
            if (self)
                self->toggleToolCallDetails();
        },
        tx(l10n::achToolDetails), 14);
    details->setObjectName(QStringLiteral("toolCallDetailsButton"));
    details->setBorderless(true);
    row->addWidget(details, 0, Qt::AlignTop);
    if (offersQueryDetails()) {
        auto *sql = new VelmoraIconButton(
            m_showQuery ? glyph::chevronUp : glyph::code,
            [self] {
                if (self)
                    self->toggleQueryDetails();
            },
            tx(l10n::achToggleSql), 14);
        sql->setObjectName(QStringLiteral("sqlDetailsButton"));
        sql->setBorderless(true);
        row->addWidget(sql, 0, Qt::AlignTop);
    }
    column->addWidget(header);

    if (m_showDetails) {
        column->addWidget(thinDivider(this));
        m_details = new QWidget;
        auto *d = new QVBoxLayout(m_details);
        d->setContentsMargins(8, 8, 8, 8);
        d->setSpacing(4);
        d->addWidget(heading(tx(l10n::achToolInformation)));
        d->addSpacing(4);
        d->addWidget(infoRow(tx(l10n::achToolName), r.toolName, std::nullopt, this));
        // Success is tested first. A rejected call has no success either, so without the middle
        // case it would be listed as failed. The colour comes from the state, as in the header.
        d->addWidget(infoRow(tx(l10n::achStatus),
            r.success                              ? tx(l10n::commonSuccess)
                : state == ToolCardState::rejected ? tx(l10n::achToolRejected)
                                                   : tx(l10n::achFailed),
            stateColor, this));
        d->addWidget(
            infoRow(tx(l10n::achExecutedAt), r.timestamp.toIso8601String(), std::nullopt, this));
        // A missing message and an empty one are treated alike: no row.
        if (r.messageToUser && !r.messageToUser->isEmpty()) {
            QWidget *message
                = infoRow(tx(l10n::achToolMessage), *r.messageToUser, std::nullopt, this);
            message->setObjectName(QStringLiteral("toolResultMessage"));
            d->addWidget(message);
        }
        if (r.arguments && !r.arguments->isEmpty()) {
            d->addSpacing(4);
            auto *line = new QHBoxLayout;
            line->setSpacing(4);
            line->addWidget(heading(tx(l10n::achToolArguments)));
            auto *info = new VelmoraGlyph(glyph::info, 12, fadedBy(onSurface, 0.6));
            info->setToolTip(tx(l10n::achArgumentsNote));
            info->setObjectName(QStringLiteral("argumentsInfo"));
            line->addWidget(info);
            line->addStretch(1);
            d->addLayout(line);
            m_arguments = new JsonHighlightedWidget(Value(*r.arguments));
            m_arguments->setObjectName(QStringLiteral("toolArgumentsJson"));
            d->addWidget(m_arguments);
        }
        // Some results merely echo the arguments. Printing the same data twice would add nothing,
        // so the section is left out then, as it is for a null result.
        if (!r.result.isNull() && !argumentsAndResultIdentical(r.arguments, r.result)) {
            d->addSpacing(4);
            d->addWidget(heading(tx(l10n::achToolResult)));
            auto *box = monoBox(formatJsonData(r.result), 200);
            box->setObjectName(QStringLiteral("toolResultText"));
            d->addWidget(box);
        }
        if (r.error) {
            d->addSpacing(4);
            d->addWidget(heading(tx(l10n::achErrorHeading), kFailRed));
            auto *box = new TintBox(kFailRed);
            auto *bl = new QVBoxLayout(box);
            bl->setContentsMargins(8, 8, 8, 8);
            auto *text = makeLabel(*r.error, 11, 400, kFailRed);
            text->setObjectName(QStringLiteral("toolErrorText"));
            text->setWordWrap(true);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            bl->addWidget(text);
            d->addWidget(box);
        }
        // The metadata appears here as raw data whatever the tool is; the SQL section below shows
        // chosen entries of the same map in readable form.
        if (r.metadata && !r.metadata->isEmpty()) {
            d->addSpacing(4);
            d->addWidget(heading(tx(l10n::achMetadata)));
            d->addWidget(monoBox(formatJsonData(Value(*r.metadata)), 150));
        }
        column->addWidget(m_details);
    }
    // The flag alone is not enough: isQuery also makes sure that there is metadata to read.
    if (m_showQuery && isQuery) {
        column->addWidget(thinDivider(this));
        m_query = new QWidget;
        auto *q = new QVBoxLayout(m_query);
        q->setContentsMargins(8, 8, 8, 8);
        q->setSpacing(4);
        const ValueMap &meta = *r.metadata;
        q->addWidget(heading(tx(l10n::achSqlQuery)));
        auto *query = monoBox(meta.value(u"query").toString(), 400);
        query->setObjectName(QStringLiteral("sqlQueryText"));
        q->addWidget(query);
        // A value that is no list, or an empty list, gives no section. The same rule holds for the
        // validation warnings below.
        if (meta.value(u"parameters").isList() && !meta.value(u"parameters").toList().empty()) {
            q->addSpacing(4);
            q->addWidget(heading(tx(l10n::achParameters)));
            auto *params = monoBox(meta.value(u"parameters").toDisplayString(), 200);
            params->setObjectName(QStringLiteral("sqlParametersText"));
            q->addWidget(params);
        }
        const Value &warnings = meta.value(u"validationWarnings");
        if (warnings.isList() && !warnings.toList().empty()) {
            q->addSpacing(4);
            q->addWidget(heading(tx(l10n::achValidationWarnings), kWarnOrange));
            auto *box = new TintBox(kWarnOrange);
            auto *bl = new QVBoxLayout(box);
            bl->setContentsMargins(8, 8, 8, 8);
            bl->setSpacing(2);
            for (const Value &w : warnings.toList()) {
                // Strings are printed as they are; a warning in any other form is turned into
                // display text, so none is dropped for its type.
                auto *line = makeLabel(
                    QStringLiteral("• ") + (w.isString() ? w.toString() : w.toDisplayString()),
                    10.5, 400, kWarnOrange);
                line->setObjectName(QStringLiteral("validationWarning"));
                line->setWordWrap(true);
                bl->addWidget(line);
            }
            q->addWidget(box);
        }
        // Only a string is accepted as the time. Any other type leaves the text empty, and the
        // line is skipped.
        const QString executedAt = meta.value(u"executedAt").isString()
            ? meta.value(u"executedAt").toString()
            : QString();
        if (!executedAt.isEmpty()) {
            q->addSpacing(4);
            auto *at = makeLabel(
                tx(l10n::achExecutedAtLine).arg(executedAt), 10.5, 400, fadedBy(onSurface, 0.5));
            at->setObjectName(QStringLiteral("sqlExecutedAt"));
            q->addWidget(at);
        }
        column->addWidget(m_query);
    }
    auto *inner = new QWidget;
    // Setting the layout on the inner widget hands it the column and the widgets in it, which had
    // no parent until now.
    inner->setLayout(column);
    auto *outer = new QVBoxLayout(this);
    // This works because the previous layout was deleted at the top. The bottom margin keeps a
    // small gap to whatever follows the card.
    outer->setContentsMargins(0, 0, 0, 4);
    outer->addWidget(new VelmoraPlatformCard(inner, 0, 0));
}

// ---- Query parameters ----

namespace {

class ChipLabel : public QLabel
{
public:
    ChipLabel(const QString &text, QColor color) : QLabel(text), m_color(color)
    {
        // The margins keep the text off the rounded border, and QLabel counts them in its size
        // hint, so the chip grows around its text.
        setContentsMargins(8, 3, 8, 3);
        QFont f = font();
        f.setPointSizeF(10.5);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(fadedBy(m_color, 0.4), 1));
        p.setBrush(fadedBy(m_color, 0.08));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        // The painter must be closed before QLabel opens its own on the same widget, since a
        // widget takes one active painter at a time. The base call comes last so that the text
        // lands on top of the fill.
        p.end();
        QLabel::paintEvent(event);
    }

private:
    QColor m_color;
};

// One chip per text, in the given order, wrapping to new lines as the width requires. The chips
// share an object name by which texts() finds them.
QWidget *chipRow(const QStringList &texts, QColor color)
{
    auto *wrap = new QWidget;
    auto *flow = new FlowLayout(6, wrap);
    for (const QString &t : texts) {
        auto *chip = new ChipLabel(t, color);
        chip->setObjectName(QStringLiteral("parameterChip"));
        flow->addWidget(chip);
    }
    return wrap;
}

// The fallback for a value whose form the readable view doesn't know: it is shown as JSON rather
// than left out.
QWidget *jsonOf(const Value &value)
{
    auto *json = new JsonHighlightedWidget(value);
    json->setObjectName(QStringLiteral("unexpectedParameterJson"));
    return json;
}

} // namespace

// Turns the arguments of a query into readable lines, top to bottom: metrics, date range, filters,
// aggregation, order, limit, date combining, then whatever is left. Each part is skipped when its
// argument is null. A part of an unexpected type falls back to JSON, so what the user approves is
// not hidden by a formatting gap. It is built once and doesn't follow later changes of the
// arguments.
VelmoraQueryParameterVisualizerWidget::VelmoraQueryParameterVisualizerWidget(
    const ValueMap &arguments, const Clock &clock, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("VelmoraQueryParameterVisualizerWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QColor primary = appThemeOf(this).scheme.primary;
    const auto line = [&](const QString &text) {
        auto *label = makeLabel(text, 11.5, 400);
        label->setObjectName(QStringLiteral("parameterLine"));
        label->setWordWrap(true);
        column->addWidget(label);
    };
    // The metrics may come under either key. "variables" is read when "metrics" is null, and when
    // both are given "metrics" is the one shown.
    const Value &metrics = arguments.value(u"metrics").isNull() ? arguments.value(u"variables")
                                                                : arguments.value(u"metrics");
    if (!metrics.isNull()) {
        column->addWidget(heading(tx(l10n::navPageMetrics)));
        // Chips need a list made of strings throughout. One other entry, as in ["a", 3], turns the
        // whole value to JSON, because chips for just the strings would hide the rest.
        bool texts = metrics.isList();
        QStringList paths;
        for (const Value &m : metrics.toList()) {
            if (!m.isString())
                texts = false;
            paths << m.toString();
        }
        // Each path in its domain's colour, as the chat shows metric variables everywhere.
        column->addWidget(texts
                ? static_cast<QWidget *>(new VelmoraMetricChipList(paths, 1.1, 6, 6))
                : jsonOf(metrics));
    }
    const Value &range = arguments.value(u"dateRange");
    if (!range.isNull()) {
        if (range.isMap()) {
            QPointer<QWidget> self(this);
            line(
                tx(l10n::achDateRange)
                    .arg(dateRangeText(
                        range.toMap(),
                        [self](const DateTime &d) { return DateFormatHelper::formatDate(self, d); },
                        clock)));
        } else {
            line(tx(l10n::achDateRangeHeading));
            column->addWidget(jsonOf(range));
        }
    }
    const Value &filters = arguments.value(u"filters");
    // Three cases: a filled list is shown as chips, an empty list shows nothing since it filters
    // nothing, and a value that is no list goes to the branch below as JSON.
    if (filters.isList() && !filters.toList().empty()) {
        column->addWidget(heading(tx(l10n::weFilters)));
        QStringList texts;
        bool maps = true;
        // One entry that is not a map switches the whole list to JSON. The texts gathered so far
        // are then discarded, so no filter is missing from view.
        for (const Value &f : filters.toList()) {
            if (!f.isMap())
                maps = false;
            else
                texts << filterText(f.toMap());
        }
        column->addWidget(maps ? chipRow(texts, primary) : jsonOf(filters));
    } else if (!filters.isNull() && !filters.isList()) {
        column->addWidget(heading(tx(l10n::weFilters)));
        column->addWidget(jsonOf(filters));
    }
    const Value &rollup = arguments.value(u"rollup");
    if (!rollup.isNull() && !rollup.isMap()) {
        line(tx(l10n::achAggregationHeading));
        // The text is derived from the whole argument map, not from rollup alone, so it may exist
        // even when rollup is null. If there is none, no line is added.
        column->addWidget(jsonOf(rollup));
    } else if (const auto text = rollupText(arguments)) {
        line(tx(l10n::achAggregation).arg(*text));
    }
    // The order decides which rows a limit keeps, so it is shown as surely as the limit.
    const Value &orderBy = arguments.value(u"orderBy");
    const Value &direction = arguments.value(u"orderDirection");
    // Either key is enough for the line. With orderBy missing and direction "ASC" it reads default
    // order, ascending; with orderBy set and no direction it reads descending.
    if (!orderBy.isNull() || !direction.isNull()) {
        const QString by = orderBy.isNull() ? tx(l10n::achOrderDefault) : orderBy.toDisplayString();
        // Lower case makes the match ignore case. A direction that is no string leaves this empty,
        // matches none of the words and is printed as given.
        const QString lower = direction.isString() ? direction.toString().toLower() : QString();
        const QString way = direction.isNull() || lower == u"desc" || lower == u"descending"
            ? tx(l10n::achDescending)
            : lower == u"asc" || lower == u"ascending" ? tx(l10n::achAscending)
                                                       : direction.toDisplayString();
        line(tx(l10n::achOrder).arg(by, way));
    }
    const Value &limit = arguments.value(u"limit");
    if (!limit.isNull())
        line(tx(l10n::achLimit).arg(limit.toDisplayString()));
    const Value &combining = arguments.value(u"performDateCombining");
    if (!combining.isNull()) {
        if (combining.isBool()) {
            line(tx(l10n::achDateCombining)
                     .arg(combining.toBool() ? tx(l10n::achEnabled) : tx(l10n::achDisabled)));
        } else {
            line(tx(l10n::achDateCombiningHeading));
            column->addWidget(jsonOf(combining));
        }
    }
    // Anything else the call carries may change its result too: shown as given.
    static const QStringList shown {QStringLiteral("metrics"), QStringLiteral("variables"),
        QStringLiteral("dateRange"), QStringLiteral("filters"), QStringLiteral("rollup"),
        QStringLiteral("rollupType"), QStringLiteral("rollupTimeframe"), QStringLiteral("limit"),
        QStringLiteral("orderBy"), QStringLiteral("orderDirection"),
        QStringLiteral("performDateCombining")};
    // An argument such as "timezone" with value "UTC" would give the line "timezone:" and its JSON
    // below. Null values are skipped, as in the parts above.
    for (const auto &[key, value] : arguments)
        if (!shown.contains(key) && !value.isNull()) {
            line(key + QStringLiteral(":"));
            column->addWidget(jsonOf(value));
        }
}

// Collects the readable texts by object name, so renaming one of these labels drops it from the
// list. Values shown as JSON are not included.
QStringList VelmoraQueryParameterVisualizerWidget::texts() const
{
    QStringList out;
    for (QLabel *label : findChildren<QLabel *>())
        if (label->objectName() == u"parameterLine" || label->objectName() == u"parameterChip"
            || label->objectName() == u"VelmoraMetricChip"
            || label->objectName() == u"sectionHeading")
            out << label->text();
    return out;
}

// The query view is used for query tools unless raw JSON is asked for. For other tools the flag
// makes no difference: their arguments are shown as JSON either way.
ToolParameterVisualizerWidget::ToolParameterVisualizerWidget(const QString &toolName,
    const ValueMap &arguments, bool showRawJson, const Clock &clock, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ToolParameterVisualizerWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_formatted = !showRawJson && isVelmoraQueryTool(toolName);
    if (m_formatted) {
        column->addWidget(new VelmoraQueryParameterVisualizerWidget(arguments, clock));
    } else {
        auto *json = new JsonHighlightedWidget(Value(arguments));
        json->setObjectName(QStringLiteral("parametersJson"));
        column->addWidget(json);
    }
}

// ---- Approval card ----

namespace {

// Unlike TintBox it takes both colours ready to paint. Pass a transparent colour to leave out the
// border or the fill.
class OutlineBox : public QWidget
{
public:
    OutlineBox(QColor border, QColor fill, double radius)
        : m_border(border), m_fill(fill), m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_border, 1));
        p.setBrush(m_fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    QColor m_border;
    QColor m_fill;
    double m_radius;
};

class TapHeader : public QWidget
{
public:
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the header does nothing, so a press can be cancelled by dragging away
        // before letting go.
        if (onTap && rect().contains(event->position().toPoint()))
            onTap();
    }
};

} // namespace

// The references in the list must not be null, since their status is read without a check. With
// nothing pending the widget starts hidden.
ToolCallApprovalWidget::ToolCallApprovalWidget(
    QList<PendingToolCallRef> calls, Actions actions, QWidget *parent)
    : QWidget(parent), m_calls(std::move(calls)), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("ToolCallApprovalWidget"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

ToolCallApprovalWidget::~ToolCallApprovalWidget() = default;

// Replaces the calls but leaves m_states alone. A call that is in the new list too keeps its
// expanded and raw flags and the rejection text typed so far.
void ToolCallApprovalWidget::setCalls(QList<PendingToolCallRef> calls)
{
    m_calls = std::move(calls);
    rebuild();
}

// Uses the same pending test and the same approvalNote() as rebuild(). With none pending it still
// returns the text for 0, although the widget is hidden then.
QString ToolCallApprovalWidget::noteText() const
{
    int pending = 0;
    for (const auto &c : m_calls)
        if (c->status == ToolCallApprovalStatus::pending)
            ++pending;
    return approvalNote(pending);
}

// Looks up with find() rather than [], so asking about an unknown id answers false and adds no
// entry. The two getters below do the same.
bool ToolCallApprovalWidget::isExpanded(const QString &id) const
{
    auto it = m_states.find(id);
    return it != m_states.end() && it->second.expanded;
}

bool ToolCallApprovalWidget::isRejecting(const QString &id) const
{
    auto it = m_states.find(id);
    return it != m_states.end() && it->second.rejecting;
}

bool ToolCallApprovalWidget::showsRawJson(const QString &id) const
{
    auto it = m_states.find(id);
    return it != m_states.end() && it->second.raw;
}

// The [] operator creates the state for an id not seen before, so no registration is needed first.
void ToolCallApprovalWidget::toggleExpanded(const QString &id)
{
    m_states[id].expanded = !m_states[id].expanded;
    rebuild();
}

void ToolCallApprovalWidget::toggleRawJson(const QString &id)
{
    m_states[id].raw = !m_states[id].raw;
    rebuild();
}

// The order matters: rebuild() detaches and hides the field, then places and shows it in the
// card's footer. Focus set before that would be lost.
void ToolCallApprovalWidget::startRejecting(const QString &id)
{
    m_states[id].rejecting = true;
    rebuild();
    if (QPlainTextEdit *field = instructionsField(id))
        field->setFocus();
}

// The text stays in the field, which is not cleared, so pressing reject again brings it back.
void ToolCallApprovalWidget::cancelRejecting(const QString &id)
{
    m_states[id].rejecting = false;
    rebuild();
}

// Creates the field for a call on first use and returns the same one afterwards, which is how the
// text survives redraws. Until callCard() places it, the field belongs to this widget.
QPlainTextEdit *ToolCallApprovalWidget::instructionsField(const QString &id)
{
    CallState &state = m_states[id];
    if (!state.instructions) {
        state.instructions = new QPlainTextEdit(this);
        state.instructions->setObjectName(QStringLiteral("rejectInstructions"));
        state.instructions->setPlaceholderText(tx(l10n::achRejectHint));
        state.instructions->setFixedHeight(
            state.instructions->fontMetrics().lineSpacing() * 2 + 14);
        // Hidden explicitly, because a child made before its parent is shown would otherwise
        // appear with it, outside any layout.
        state.instructions->hide();
    }
    return state.instructions;
}

// Sends the decision with the trimmed text, or with none when just blanks were typed: "  use May "
// becomes "use May". The card is not changed here; it changes when setCalls() brings the new
// state.
void ToolCallApprovalWidget::confirmReject(const QString &id)
{
    const QString text = instructionsField(id)->toPlainText().trimmed();
    if (m_actions.onDecision)
        m_actions.onDecision(
            id, false, text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

void ToolCallApprovalWidget::approve(const QString &id)
{
    if (m_actions.onDecision)
        m_actions.onDecision(id, true, std::nullopt);
}

// Redraws the card for the calls still pending. Finished calls stay in m_calls but are skipped,
// and when none is pending the widget hides itself.
void ToolCallApprovalWidget::rebuild()
{
    // The instruction fields outlive a redraw.
    for (auto &[id, state] : m_states)
        if (state.instructions) {
            // Shown fields are children of the old card and would be deleted with it, along with
            // their text. They must be taken back before m_content is deleted.
            state.instructions->hide();
            state.instructions->setParent(this);
        }
    delete m_content;
    // Needed for the early return below: the next rebuild would otherwise delete the same card
    // twice.
    m_content = nullptr;
    QList<PendingToolCallRef> pending;
    for (const auto &c : m_calls)
        if (c->status == ToolCallApprovalStatus::pending)
            pending << c;
    if (pending.isEmpty()) {
        hide();
        return;
    }
    // Undoes the hide() above when new pending calls arrive after an empty spell.
    show();
    const AppTheme theme = appThemeOf(this);
    const QColor primary = theme.scheme.primary;
    const QColor onSurface = theme.scheme.onSurface;
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new VelmoraGlyph(glyph::lock, 20, primary));
    auto *title = makeLabel(tx(l10n::achApprovalRequired), 13.5, 600, primary);
    title->setObjectName(QStringLiteral("approvalTitle"));
    header->addWidget(title);
    header->addStretch(1);
    QPointer<ToolCallApprovalWidget> self(this);
    // Offered from two pending calls on; with one, its own buttons do the same job. The callbacks
    // carry no ids, so the receiver decides which calls are meant.
    if (pending.size() > 1) {
        auto *rejectAll = new VelmoraButtonDestructive(tx(l10n::achRejectAll), [self] {
            if (self && self->m_actions.onRejectAll)
                self->m_actions.onRejectAll();
        });
        rejectAll->setObjectName(QStringLiteral("rejectAll"));
        auto *approveAll = new VelmoraButton(tx(l10n::achApproveAll), [self] {
            if (self && self->m_actions.onApproveAll)
                self->m_actions.onApproveAll();
        });
        approveAll->setObjectName(QStringLiteral("approveAll"));
        header->addWidget(rejectAll);
        header->addWidget(approveAll);
    }
    column->addLayout(header);
    column->addSpacing(12);
    auto *note = new OutlineBox(fadedBy(theme.outlineColor, 0.3),
        fadedBy(theme.scheme.surfaceContainerHighest.isValid()
                ? theme.scheme.surfaceContainerHighest
                : theme.scheme.surface,
            0.5),
        8);
    auto *noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(12, 12, 12, 12);
    noteRow->setSpacing(8);
    noteRow->addWidget(new VelmoraGlyph(glyph::info, 16, fadedBy(onSurface, 0.7)));
    auto *noteText
        = makeLabel(approvalNote(int(pending.size())), 11.5, 400, fadedBy(onSurface, 0.8));
    noteText->setObjectName(QStringLiteral("approvalNote"));
    noteText->setWordWrap(true);
    noteRow->addWidget(noteText, 1);
    column->addWidget(note);
    column->addSpacing(16);
    for (int i = 0; i < pending.size(); ++i) {
        if (i > 0)
            column->addSpacing(12);
        column->addWidget(callCard(*pending[i]));
    }
    m_content = new VelmoraCard(body);
    m_layout->addWidget(m_content);
}

// Builds the card of one call from its data and its entry in m_states. The call is a reference
// used while building; the callbacks capture copies of the id and arguments, because they run
// later.
QWidget *ToolCallApprovalWidget::callCard(const PendingToolCall &call)
{
    const AppTheme theme = appThemeOf(this);
    const QColor primary = theme.scheme.primary;
    const QColor onSurface = theme.scheme.onSurface;
    const QString id = call.id;
    // The entry exists from here on, so the lookup in instructionsField() below adds nothing and
    // this reference stays valid.
    CallState &state = m_states[id];
    QPointer<ToolCallApprovalWidget> self(this);
    auto *card = new OutlineBox(fadedBy(theme.outlineColor, 0.2), Qt::transparent, 8);
    card->setObjectName(QStringLiteral("approvalCall_") + id);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new TapHeader;
    header->setObjectName(QStringLiteral("approvalCallHeader"));
    header->setCursor(Qt::PointingHandCursor);
    header->onTap = [self, id] {
        if (self)
            self->toggleExpanded(id);
    };
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto *iconBox = new OutlineBox(Qt::transparent, fadedBy(primary, 0.1), 6);
    iconBox->setFixedSize(32, 32);
    auto *iconLayout = new QHBoxLayout(iconBox);
    iconLayout->setContentsMargins(8, 8, 8, 8);
    iconLayout->addWidget(new VelmoraGlyph(toolGlyph(call.toolName), 16, primary));
    row->addWidget(iconBox, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = makeLabel(toolDisplayName(call.toolName), 12.5, 600);
    name->setObjectName(QStringLiteral("approvalToolName"));
    texts->addWidget(name);
    // The call's own description merely decides whether the line appears; the words are made from
    // the tool name.
    if (call.description) {
        // In the language shown now, not the one the call came in.
        auto *description = makeLabel(
            pendingToolCallDescription(call.toolName), 11, 400, fadedBy(onSurface, 0.7));
        description->setWordWrap(true);
        texts->addWidget(description);
    }
    row->addLayout(texts, 1);
    row->addWidget(new VelmoraGlyph(state.expanded ? glyph::chevronUp : glyph::chevronDown, 20,
                       fadedBy(onSurface, 0.6)),
        0, Qt::AlignVCenter);
    column->addWidget(header);

    if (state.expanded) {
        column->addWidget(thinDivider(this));
        if (!call.arguments.isEmpty()) {
            auto *params = new QWidget;
            params->setObjectName(QStringLiteral("approvalParameters"));
            auto *p = new QVBoxLayout(params);
            p->setContentsMargins(12, 12, 12, 12);
            p->setSpacing(8);
            auto *bar = new QHBoxLayout;
            bar->setSpacing(4);
            bar->addWidget(makeLabel(tx(l10n::achParameters), 11.5, 600));
            bar->addStretch(1);
            auto *toggle = new VelmoraIconButton(
                state.raw ? glyph::eye : glyph::code,
                [self, id] {
                    if (self)
                        self->toggleRawJson(id);
                },
                state.raw ? tx(l10n::achShowFormatted) : tx(l10n::achShowRawJson), 14);
            toggle->setObjectName(QStringLiteral("rawJsonToggle"));
            toggle->setBorderless(true);
            bar->addWidget(toggle);
            const ValueMap arguments = call.arguments;
            auto *copy = new VelmoraIconButton(
                glyph::copy,
                [self, arguments] {
                    // Copying needs just the captured arguments, so it works without this widget;
                    // the snackbar needs it and is skipped when it is gone.
                    QApplication::clipboard()->setText(toJsonText(Value(arguments), 2));
                    if (self)
                        showVelmoraSuccessSnackbar(
                            self, tx(l10n::pathCopied), tx(l10n::achArgumentsCopied));
                },
                tx(l10n::achCopyArguments), 14);
            copy->setObjectName(QStringLiteral("copyArguments"));
            copy->setBorderless(true);
            bar->addWidget(copy);
            p->addLayout(bar);
            p->addWidget(
                new ToolParameterVisualizerWidget(call.toolName, call.arguments, state.raw));
            column->addWidget(params);
        }
    }

    auto *footer = new OutlineBox(Qt::transparent, fadedBy(theme.scheme.surface, 0.5), 8);
    auto *f = new QVBoxLayout(footer);
    f->setContentsMargins(12, 12, 12, 12);
    f->setSpacing(0);
    // The footer has two forms: instructions with cancel and confirm, or the first choice between
    // reject and approve.
    if (state.rejecting) {
        f->addWidget(makeLabel(tx(l10n::achInstructions), 11));
        f->addSpacing(8);
        QPlainTextEdit *field = instructionsField(id);
        f->addWidget(field);
        // The field was hidden on its own by rebuild() or when it was created, and showing the
        // parent doesn't undo that, so it must be shown explicitly.
        field->show();
        f->addSpacing(12);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        auto *cancel = new VelmoraOutlinedButton(tx(l10n::commonCancel), [self, id] {
            if (self)
                self->cancelRejecting(id);
        });
        cancel->setObjectName(QStringLiteral("cancelReject"));
        auto *reject = new VelmoraButtonDestructive(tx(l10n::achReject), [self, id] {
            if (self)
                self->confirmReject(id);
        });
        reject->setObjectName(QStringLiteral("confirmReject"));
        // Equal stretch and an expanding policy make the two buttons share the width evenly. The
        // casts give the list one element type.
        for (QWidget *b : {static_cast<QWidget *>(cancel), static_cast<QWidget *>(reject)})
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(cancel, 1);
        buttons->addWidget(reject, 1);
        f->addLayout(buttons);
    } else {
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        // Sends no decision yet. It opens the instructions form, and the decision leaves from
        // confirmReject().
        auto *reject = new VelmoraButtonDestructive(tx(l10n::achReject), [self, id] {
            if (self)
                self->startRejecting(id);
        });
        reject->setGlyph(glyph::circleAlert);
        reject->setObjectName(QStringLiteral("rejectCall"));
        auto *approveButton = new VelmoraButton(tx(l10n::achApprove), [self, id] {
            if (self)
                self->approve(id);
        });
        approveButton->setGlyph(glyph::check);
        approveButton->setObjectName(QStringLiteral("approveCall"));
        for (QWidget *b : {static_cast<QWidget *>(reject), static_cast<QWidget *>(approveButton)})
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(reject, 1);
        buttons->addWidget(approveButton, 1);
        f->addLayout(buttons);
        f->addSpacing(8);
        // Goes through its own callback and not through approve(), so onDecision is not called for
        // this button.
        auto *always = new VelmoraOutlinedButton(tx(l10n::achApproveAlways), [self, id] {
            if (self && self->m_actions.onApproveAndDontAskAgain)
                self->m_actions.onApproveAndDontAskAgain(id);
        });
        always->setObjectName(QStringLiteral("approveAndDontAskAgain"));
        always->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        f->addWidget(always);
    }
    column->addWidget(footer);
    return card;
}

} // namespace velmora

#include "moc_tool_views.cpp"
