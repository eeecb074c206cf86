/*
 * Draws the parts a chat message is put together from: thinking steps, tool progress, confirmation
 * options, the action row, a loading shimmer, streamed markdown, question prompts and error cards.
 * The constructors build their rows from the data passed in, with wording and enabled states
 * coming from helper functions such as toolProgressTexts() and messageActions(), and user actions
 * leave through the callbacks handed over. StreamingTextBlock is the part that takes new text
 * after construction, and it redraws just the paragraphs that changed. Text colours are worked out
 * from the theme while a part is built, so a label keeps its colour until its part is built again.
 * makeLabel() and fadedBy() are shared by nearly all of them.
 */
#include "views/agent_messages/message_parts.h"

#include "core/foundation/l10n/texts/assistant_chat_texts.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/logger.h"
#include "kit/components/card/platform_cards.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_math.h"
#include "kit/ui_kit/widgets/flow_layout.h"
#include "views/agent_composer/composer_style.h"
#include "views/agent_messages/message_rules.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velmora {

Logger &assistantLog()
{
    return getLogger("assistant");
}

// Scales the alpha the colour already has instead of setting it: alpha 0.5 with factor 0.6 gives
// 0.3. The clamp keeps a factor above 1 inside the range that setAlphaF accepts.
QColor fadedBy(QColor color, double factor)
{
    color.setAlphaF(std::clamp(color.alphaF() * factor, 0.0, 1.0));
    return color;
}

QColor onSurfaceOf(const QWidget *widget)
{
    return appThemeOf(widget).scheme.onSurface;
}

VelmoraMarkdownStyleSheet markdownSheetOf(const QWidget *widget)
{
    return createVelmoraMarkdownStyleSheet(appThemeOf(widget));
}

namespace {

/// A label in a colour of its own without a style sheet of its own: a sheet per label costs a
/// style object and a repolish of the label each time a row around it is reparented. The text
/// is drawn in a palette role that the application's sheet leaves alone; its text colour would
/// win over the palette's.
class ColouredLabel : public QLabel
{
public:
    ColouredLabel(const QString &text, QColor colour, QWidget *parent)
        : QLabel(text, parent), m_colour(colour)
    {
        setForegroundRole(QPalette::BrightText);
        applyColour();
    }

protected:
    // QLabel handles the event first, because polishing or a style change can give the label
    // another palette; the colour is then put back on top of it.
    bool event(QEvent *event) override
    {
        const bool handled = QLabel::event(event);
        if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
            applyColour();
        return handled;
    }

private:
    void applyColour()
    {
        // Setting a palette sends change events of its own, so an unchanged colour stops here.
        if (palette().color(QPalette::BrightText) == m_colour)
            return;
        QPalette p = palette();
        p.setColor(QPalette::BrightText, m_colour);
        setPalette(p);
    }

    QColor m_colour;
};

} // namespace

// Without a colour the result is a plain QLabel that follows the application's style; with one it
// is a ColouredLabel. The size is in points and the weight is on Qt's numeric scale, where 400 is
// normal and 700 bold. The font family stays that of the label.
QLabel *makeLabel(
    const QString &text, double sizePt, int weight, std::optional<QColor> color, QWidget *parent)
{
    auto *label = color ? new ColouredLabel(text, *color, parent) : new QLabel(text, parent);
    // These texts come from the backend and the user's data (tool errors, call descriptions,
    // plan titles, prompts): shown as written, never read as markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(sizePt);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    return label;
}

namespace {

/// A small turning arc in a colour.
class MessageSpinner : public QWidget
{
public:
    MessageSpinner(int size, QColor color, QWidget *parent = nullptr)
        : QWidget(parent), m_color(color), m_turn(new QVariantAnimation(this))
    {
        setFixedSize(size, size);
        m_turn->setStartValue(0.0);
        m_turn->setEndValue(360.0);
        m_turn->setDuration(900);
        // A loop count of -1 runs until the animation is destroyed, which happens with the spinner
        // as its parent.
        m_turn->setLoopCount(-1);
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
        m_turn->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_color, 2, Qt::SolidLine, Qt::RoundCap));
        // Half of the 2 pixel pen falls outside the arc's rectangle, so the inset of 1.5 keeps the
        // stroke within the widget.
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        // drawArc counts in sixteenths of a degree and anticlockwise, so the negated value turns
        // the arc clockwise: 90 degrees becomes -1440. The span of 270 * 16 leaves a quarter of
        // the circle open.
        const int start = int(-m_turn->currentValue().toDouble() * 16);
        p.drawArc(r, start, 270 * 16);
    }

private:
    QColor m_color;
    QVariantAnimation *m_turn;
};

QWidget *platformCard(QWidget *child, int padding)
{
    auto *card = new VelmoraPlatformCard(child, 0, padding);
    return card;
}

} // namespace

// ---- Thinking step ----

ThinkingStepDisplay::ThinkingStepDisplay(const ThinkingStep &step, bool active, QWidget *parent)
    : QWidget(parent), m_title(localizedThinkingTitle(step)), m_active(active)
{
    setObjectName(QStringLiteral("ThinkingStepDisplay"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A step without a title takes no height and gets no card, yet stays a valid widget that the
    // caller can put in its layout.
    if (m_title.isEmpty()) {
        setFixedHeight(0);
        return;
    }
    const bool dark = isDarkPalette(this);
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    if (active)
        row->addWidget(new MessageSpinner(14, assistantAccent(dark)), 0, Qt::AlignTop);
    else
        row->addWidget(
            new VelmoraGlyph(glyph::sparkles, 14, assistantAccent(dark)), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = makeLabel(m_title, 12, 500);
    title->setObjectName(QStringLiteral("thinkingTitle"));
    title->setWordWrap(true);
    texts->addWidget(title);
    if (step.content && !step.content->isEmpty()) {
        // Created empty, since its font is needed to measure the text before the text is set.
        auto *content = makeLabel(QString(), 11, 400, fadedBy(onSurfaceOf(this), 0.6));
        content->setObjectName(QStringLiteral("thinkingContent"));
        content->setWordWrap(true);
        // At most three lines, cut with an ellipsis.
        const QFontMetrics fm(content->font());
        QStringList lines = step.content->split(u'\n');
        QString shown = lines.mid(0, 3).join(u'\n');
        if (lines.size() > 3 || shown.size() > 300)
            shown
                = fm.elidedText(shown.left(300), Qt::ElideRight, fm.horizontalAdvance(u'x') * 300);
        content->setText(shown);
        // Word wrap can make more lines than the text has line breaks, so the height is capped
        // too: with a line spacing of 15 pixels the label gets at most 47.
        content->setMaximumHeight(fm.lineSpacing() * 3 + 2);
        texts->addWidget(content);
    }
    row->addLayout(texts, 1);
    outer->addWidget(platformCard(body, 12));
}

// ---- Tool progress ----

ToolProgressIndicator::ToolProgressIndicator(const std::optional<QString> &name,
    const std::optional<QString> &message, std::optional<int64_t> index,
    std::optional<int64_t> total, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ToolProgressIndicator"));
    getLogger("assistant")
        .debug(QStringLiteral("ToolProgressIndicator.build - currentToolName: \"%1\", "
                              "currentToolMessage: \"%2\"")
                   .arg(name.value_or(QStringLiteral("null")),
                       message.value_or(QStringLiteral("null"))));
    // The wording and the choice between waiting and running are settled here; an empty counter or
    // message below means that its label is left out.
    const ToolProgressTexts texts = toolProgressTexts(name, message, index, total);
    const QColor onSurface = onSurfaceOf(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new VelmoraGlyph(texts.waiting ? glyph::sparkles : glyph::zap, 14));
    auto *headerText = makeLabel(texts.header, 12, 600);
    headerText->setObjectName(QStringLiteral("toolProgressHeader"));
    header->addWidget(headerText);
    header->addStretch(1);
    if (!texts.counter.isEmpty()) {
        auto *counter = makeLabel(texts.counter, 11, 500, fadedBy(onSurface, 0.7));
        counter->setObjectName(QStringLiteral("toolProgressCounter"));
        header->addWidget(counter);
    }
    column->addLayout(header);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new MessageSpinner(14, appThemeOf(this).scheme.primary), 0, Qt::AlignTop);
    auto *texts2 = new QVBoxLayout;
    texts2->setSpacing(2);
    auto *bodyText = makeLabel(texts.body, 12, 500);
    bodyText->setObjectName(QStringLiteral("toolProgressBody"));
    bodyText->setWordWrap(true);
    texts2->addWidget(bodyText);
    if (!texts.message.isEmpty()) {
        auto *msg = makeLabel(texts.message, 11, 400, fadedBy(onSurface, 0.7));
        msg->setObjectName(QStringLiteral("toolProgressMessage"));
        // Changes a copy of the label's own font, which keeps the size and weight that makeLabel()
        // set.
        QFont f = msg->font();
        f.setItalic(true);
        msg->setFont(f);
        msg->setWordWrap(true);
        texts2->addWidget(msg);
    }
    row->addLayout(texts2, 1);
    column->addLayout(row);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(platformCard(body, 12));
}

// ---- Confirmation options ----

namespace {

// One option drawn as a rounded button with a label and an optional description. Selected and
// enabled are fixed at construction, so a changed request needs new buttons.
class ConfirmationOptionButton : public QWidget
{
public:
    ConfirmationOptionButton(const ConfirmationOption &option, bool selected, bool enabled,
        std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_selected(selected), m_enabled(enabled), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("confirmationOption_") + option.id);
        setProperty("optionLabel", option.label);
        setProperty("optionSelected", selected);
        // Qt sends no mouse events to a disabled widget; the m_enabled member is kept for the
        // painting and for the check on release.
        setEnabled(enabled);
        setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        const QColor accent = assistantAccent(isDarkPalette(this));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(2);
        column->addWidget(
            makeLabel(option.label, 12, 600, enabled ? accent : fadedBy(accent, 0.5)));
        if (option.description && !option.description->isEmpty())
            column->addWidget(makeLabel(
                *option.description, 10.5, 400, fadedBy(onSurfaceOf(this), enabled ? 0.6 : 0.35)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = assistantAccent(isDarkPalette(this));
        // The fade multiplies the other opacities. A selected option has a fill of 0.14 and a full
        // 2 pixel border; an unselected one has no fill and a 1 pixel border at 0.55, which drops
        // to about 0.25 when disabled.
        const double fade = m_enabled ? 1.0 : 0.45;
        if (m_selected)
            p.setBrush(fadedBy(accent, 0.14 * fade));
        else
            p.setBrush(Qt::NoBrush);
        p.setPen(QPen(fadedBy(accent, (m_selected ? 1.0 : 0.55) * fade), m_selected ? 2 : 1));
        // The inset of 1 leaves room for the outer half of the 2 pixel border.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The tap counts on release inside the button, so dragging off it before letting go
        // cancels the choice.
        if (m_enabled && m_onTap && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    bool m_selected;
    bool m_enabled;
    std::function<void()> m_onTap;
};

} // namespace

ConfirmationOptionsWidget::ConfirmationOptionsWidget(
    const ConfirmationRequestData &request, OnSelected onSelected, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ConfirmationOptionsWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (!request.confirmationPrompt.isEmpty()) {
        auto *prompt = makeLabel(request.confirmationPrompt, 12.5, 500);
        prompt->setWordWrap(true);
        column->addWidget(prompt);
    }
    // An empty line means the status has nothing to tell, and no label is added. A failed request
    // shows its line in the theme's error colour.
    const QString line = confirmationStatusLine(request.status);
    if (!line.isEmpty()) {
        const bool failed = request.status == ConfirmationRequestStatus::failed;
        auto *status = makeLabel(line, 11.5, 400,
            failed ? appThemeOf(this).scheme.error : fadedBy(onSurfaceOf(this), 0.7));
        status->setObjectName(QStringLiteral("confirmationStatus"));
        column->addWidget(status);
    }
    // The status decides for all options at once. They are still drawn when it disables them, so
    // the selected one stays visible.
    const bool enabled = confirmationOptionsEnabled(request.status);
    auto *wrap = new QWidget;
    auto *flow = new FlowLayout(8, wrap);
    for (const ConfirmationOption &option : request.confirmationOptions) {
        const bool selected = request.selectedOptionId == option.id;
        std::function<void()> tap;
        // The callback and the option are captured by copy, because the request is just a
        // reference that may be gone by the time of the tap.
        if (enabled && onSelected)
            tap = [onSelected, option] { onSelected(option); };
        flow->addWidget(new ConfirmationOptionButton(option, selected, enabled, tap, wrap));
    }
    column->addWidget(wrap);
}

// ---- Action row ----

MessageActionButtons::MessageActionButtons(const AgentMessage &message,
    std::function<void()> onRetry, std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MessageActionButtons"));
    const QColor faint = fadedBy(onSurfaceOf(this), 0.5);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Shown in the local time zone on the 24-hour clock, such as 14:05.
    auto *time
        = makeLabel(message.timestamp.toLocal().toQDateTime().toString(QStringLiteral("HH:mm")),
            10.5, 400, faint);
    time->setObjectName(QStringLiteral("messageTime"));
    row->addWidget(time);
    row->addStretch(1);
    // The row keeps its own copy of the text, so copying does not depend on the message passed to
    // the constructor still existing.
    m_content = message.content;
    auto *copy = new VelmoraIconButton(
        glyph::copy,
        [this] {
            QApplication::clipboard()->setText(m_content);
            showVelmoraSuccessSnackbar(this, tx(l10n::commonSuccess), tx(l10n::achMessageCopied));
        },
        tx(l10n::achCopyMessage), 13);
    copy->setObjectName(QStringLiteral("copyMessage"));
    copy->setBorderless(true);
    row->addWidget(copy);
    // messageActions() is told whether each callback exists and decides from that and the message
    // which buttons appear.
    const MessageActionSet actions = messageActions(message, bool(onRetry), bool(onDelete));
    if (actions.retry) {
        auto *retry
            = new VelmoraIconButton(glyph::refreshCw, onRetry, tx(l10n::achRetryMessage), 13);
        retry->setObjectName(QStringLiteral("retryMessage"));
        retry->setBorderless(true);
        row->addWidget(retry);
    }
    if (actions.remove) {
        auto *remove
            = new VelmoraIconButton(glyph::trash2, onDelete, tx(l10n::achDeleteMessage), 13);
        remove->setObjectName(QStringLiteral("deleteMessage"));
        remove->setBorderless(true);
        row->addWidget(remove);
    }
}

// ---- Shimmer ----

SkeletonShimmer::SkeletonShimmer(QWidget *parent)
    : QWidget(parent), m_sweep(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("SkeletonShimmer"));
    setMinimumHeight(56);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_sweep->setStartValue(0.0);
    m_sweep->setEndValue(1.0);
    m_sweep->setDuration(1700);
    m_sweep->setLoopCount(-1);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_sweep->start();
}

SkeletonShimmer::~SkeletonShimmer()
{
    // Stopped before the QWidget base is torn down, so no further tick asks for a repaint; the
    // animation object itself is deleted as a child.
    m_sweep->stop();
}

// Worked out from the current width at each call, so the bars follow a resize without stored
// state.
std::vector<double> SkeletonShimmer::barWidths() const
{
    return shimmerBarWidths(width());
}

void SkeletonShimmer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDarkPalette(this);
    const QColor base = dark ? QColor(255, 255, 255, 28) : QColor(0, 0, 0, 22);
    const QColor light = dark ? QColor(255, 255, 255, 70) : QColor(255, 255, 255, 200);
    const double t = m_sweep->currentValue().toDouble();
    const double w = width();
    // The band is as wide as the widget and travels from just left of it to just right of it. With
    // w = 200 it spans -200 to 0 at t = 0, 0 to 200 at t = 0.5 and 200 to 400 at t = 1. Beyond its
    // ends the gradient continues in the base colour, so the jump back to the start of the loop is
    // not seen.
    QLinearGradient band(QPointF(-w + 2 * w * t, 0), QPointF(2 * w * t, 0));
    band.setColorAt(0.0, base);
    band.setColorAt(0.5, light);
    band.setColorAt(1.0, base);
    const std::vector<double> widths = barWidths();
    p.setPen(Qt::NoPen);
    for (size_t i = 0; i < widths.size(); ++i) {
        // Bars are 12 high and 18 apart, with tops at 4, 22 and 40. A third bar ends at 52, inside
        // the minimum height of 56; more bars would need more height.
        const QRectF bar(0, 4 + double(i) * 18, widths[i], 12);
        p.setBrush(base);
        p.drawRoundedRect(bar, 6, 6);
        // The base and the band are both translucent, so the band is laid over the base and the
        // two add up, also where no highlight passes.
        p.setBrush(band);
        p.drawRoundedRect(bar, 6, 6);
    }
}

// ---- Streaming text ----

StreamingTextBlock::StreamingTextBlock(
    const QString &text, bool isStreaming, VelmoraMarkdownStyleSheet sheet, QWidget *parent)
    : QWidget(parent), m_streaming(isStreaming), m_sheet(std::move(sheet))
{
    setObjectName(QStringLiteral("StreamingTextBlock"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The paragraphs get a container of their own, which keeps the cursor below them however many
    // are added or removed.
    auto *bodies = new QWidget;
    m_bodyLayout = new QVBoxLayout(bodies);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(8);
    column->addWidget(bodies);
    m_cursor = new QLabel(QStringLiteral("|"));
    m_cursor->setObjectName(QStringLiteral("streamingCursor"));
    m_cursor->setFont(m_sheet.paragraph);
    m_cursor->setStyleSheet(QStringLiteral("color: %1;").arg(m_sheet.text.name(QColor::HexArgb)));
    m_cursor->setContentsMargins(0, 2, 0, 0);
    m_cursorOpacity = new QGraphicsOpacityEffect(m_cursor);
    m_cursorOpacity->setOpacity(1.0);
    m_cursor->setGraphicsEffect(m_cursorOpacity);
    m_fade = new QPropertyAnimation(m_cursorOpacity, "opacity", this);
    m_fade->setDuration(150);
    column->addWidget(m_cursor, 0, Qt::AlignLeft);
    m_cursor->setVisible(m_streaming);
    // m_streaming already equals isStreaming here, so setText() sees no change of state and does
    // not start the timer; the constructor does that itself.
    setText(text, isStreaming);
    startCursorTimer();
}

StreamingTextBlock::~StreamingTextBlock()
{
    if (m_timer)
        m_timer->stop();
}

// Splits markdown at blank lines, except inside a code fence. "A", blank, "B", "C" gives two
// paragraphs, "A" and "B\nC", while a fenced block with a blank line in it stays whole. A fence
// still open at the end, as happens during streaming, keeps everything after it in one paragraph.
// Runs of blank lines add no empty paragraphs, and empty text gives an empty list.
QStringList StreamingTextBlock::paragraphs(const QString &text)
{
    QStringList out;
    QString current;
    bool fenced = false;
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        // The fence state changes before the blank-line test, and the fence line itself is added
        // to the paragraph below.
        if (trimmed.startsWith(QStringLiteral("```")) || trimmed.startsWith(QStringLiteral("~~~")))
            fenced = !fenced;
        if (!fenced && trimmed.isEmpty()) {
            if (!current.isEmpty())
                out << current;
            current.clear();
            continue;
        }
        if (!current.isEmpty())
            current += u'\n';
        // The untrimmed line is added, since indentation has a meaning in markdown and in code.
        current += line;
    }
    if (!current.isEmpty())
        out << current;
    return out;
}

// Compares the new paragraphs with the old ones by position and builds bodies just for those that
// differ. Going from A, B to A, B2, C keeps the first body, replaces the second and adds a third,
// so m_lastRebuilt ends at 2. Text that grows at its end therefore leaves the earlier paragraphs
// alone. With unchanged text the count is 0 and just the streaming state is taken over.
void StreamingTextBlock::setText(const QString &text, bool isStreaming)
{
    const bool streamingChanged = isStreaming != m_streaming;
    m_streaming = isStreaming;
    m_lastRebuilt = 0;
    if (text != m_text || m_bodies.empty()) {
        m_text = text;
        const QStringList next = paragraphs(text);
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (i < m_paragraphs.size() && m_paragraphs[i] == next[i]
                && size_t(i) < m_bodies.size())
                continue;
            auto *body = new VelmoraMarkdownBody(next[i], false, m_sheet);
            ++m_lastRebuilt;
            if (size_t(i) < m_bodies.size()) {
                // replaceWidget() hands back the old layout item, which the caller must delete;
                // the old body is a separate object and goes on the next line.
                delete m_bodyLayout->replaceWidget(m_bodies[size_t(i)], body); // its old item
                delete m_bodies[size_t(i)];
                m_bodies[size_t(i)] = body;
            } else {
                m_bodyLayout->addWidget(body);
                m_bodies.push_back(body);
            }
        }
        // When the text got shorter, the surplus bodies are deleted from the end; a deleted widget
        // leaves its layout by itself.
        while (m_bodies.size() > size_t(next.size())) {
            delete m_bodies.back();
            m_bodies.pop_back();
        }
        // Stored after the loop, which still needs the old paragraphs for its comparison.
        m_paragraphs = next;
    }
    m_cursor->setVisible(m_streaming);
    if (streamingChanged)
        startCursorTimer();
}

// Drops the running timer and starts a new one only while streaming, so a finished block has no
// timer waking it. stop() ends the ticks at once, while the object is deleted later by the event
// loop.
void StreamingTextBlock::startCursorTimer()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    if (!m_streaming)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(530);
    connect(m_timer, &QTimer::timeout, this, &StreamingTextBlock::flipCursor);
    m_timer->start();
}

void StreamingTextBlock::flipCursor()
{
    if (!m_streaming)
        return;
    m_cursorVisible = !m_cursorVisible;
    m_fade->stop();
    // Starts from the opacity reached so far, so a fade that is cut short does not jump. Normally
    // the 150 ms fade is over well before the next flip at 530 ms.
    m_fade->setStartValue(m_cursorOpacity->opacity());
    m_fade->setEndValue(m_cursorVisible ? 1.0 : 0.0);
    m_fade->start();
}

// ---- Question prompt ----

QuestionPromptWidget::QuestionPromptWidget(QuestionPromptWidgetModel model,
    std::function<void()> onTap, bool aiFeaturesEnabled, QWidget *parent)
    : QWidget(parent), m_model(std::move(model)), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("QuestionPromptWidget"));
    auto *column = new QVBoxLayout(this);
    // With AI features off the prompt is an empty, hidden widget of size zero, so callers need no
    // separate case for it. The label is not created.
    if (!aiFeaturesEnabled) {
        column->setContentsMargins(0, 0, 0, 0);
        setFixedSize(0, 0);
        hide();
        return;
    }
    setCursor(Qt::PointingHandCursor);
    const bool narrow = isMobileSize(this);
    // Padding given by the model wins over the defaults for narrow and wide layouts; its fractions
    // are cut off, so 7.8 becomes 7.
    if (m_model.style && m_model.style->padding) {
        const auto &pad = *m_model.style->padding;
        column->setContentsMargins(int(pad.left), int(pad.top), int(pad.right), int(pad.bottom));
    } else {
        column->setContentsMargins(8, narrow ? 8 : 5, 8, narrow ? 8 : 5);
    }
    auto *label
        = makeLabel(m_model.text, narrow ? 13.5 : 12.5, 600, assistantAccent(isDarkPalette(this)));
    label->setObjectName(QStringLiteral("questionPromptText"));
    label->setWordWrap(true);
    // Lets the mouse pass through the label, so releases over the text reach the prompt itself.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(label);
}

void QuestionPromptWidget::tap()
{
    if (m_onTap)
        m_onTap();
}

void QuestionPromptWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the prompt does not count, so a press can be cancelled by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void QuestionPromptWidget::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void QuestionPromptWidget::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void QuestionPromptWidget::paintEvent(QPaintEvent *)
{
    // The background exists only under the pointer; the text is a child widget and is painted on
    // top of it.
    if (!m_hovered)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fadedBy(assistantAccent(isDarkPalette(this)), 0.08));
    p.drawRoundedRect(rect(), 8, 8);
}

// ---- Error cards ----

namespace {

class TintedCard : public QWidget
{
public:
    TintedCard(QColor color, QWidget *parent) : QWidget(parent), m_color(color) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(fadedBy(m_color, 0.3), 1));
        p.setBrush(fadedBy(m_color, 0.1));
        // Moving the edge in by half a pixel puts the 1 pixel border on pixel centres, which keeps
        // its straight sides sharp.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    QColor m_color;
};

} // namespace

// The title and detail are also set as properties, so they can be read from the card without
// searching for its labels. Both texts go through makeLabel() and are therefore shown as plain
// text, even when they quote a document or an exception.
QWidget *makeErrorCard(const QColor &color, char32_t glyphCode, const QString &title,
    const QString &detail, int titleSize, int detailSize, QWidget *parent)
{
    auto *card = new TintedCard(color, parent);
    card->setObjectName(QStringLiteral("embedErrorCard"));
    card->setProperty("errorTitle", title);
    card->setProperty("errorDetail", detail);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new VelmoraGlyph(glyphCode, titleSize + 3, color));
    head->addWidget(makeLabel(title, titleSize, 700, color), 1);
    column->addLayout(head);
    auto *text = makeLabel(detail, detailSize, 400);
    text->setWordWrap(true);
    // Lets the user select the detail, for example to copy an error message.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    return card;
}

QWidget *embeddedContentError(const QString &text)
{
    return makeErrorCard(
        QColor(0xD3, 0x2F, 0x2F), glyph::circleAlert, tx(l10n::achEmbedError), text);
}

QWidget *widgetParseError(const QString &id, const QString &text)
{
    return makeErrorCard(
        QColor(0xD3, 0x2F, 0x2F), glyph::circleAlert, tx(l10n::achWidgetEmbedError).arg(id), text);
}

// Orange with a triangle sets an id that nothing is registered under apart from the red cards,
// which stand for content that failed. The id goes into the detail here, not into the title as in
// widgetParseError().
QWidget *widgetNotFoundError(const QString &id)
{
    return makeErrorCard(QColor(0xF5, 0x7C, 0x00), glyph::triangleAlert,
        tx(l10n::achWidgetNotFound), tx(l10n::achWidgetNotRegistered).arg(id));
}

} // namespace velmora

#include "moc_message_parts.cpp"
