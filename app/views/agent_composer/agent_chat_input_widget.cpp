/*
 * Runs the chat composer: a text box that grows with its text, draws mentions as chips, offers
 * completions at the caret and sends the result. Key presses reach the composer through the
 * callbacks onEnter, onEscape and onArrow, while text and caret changes arrive as signals that
 * lead to loadMentionOptions. That method fills m_options at once from the configured domains or
 * later from a background search, and showOptions turns them into rows of a floating list.
 * m_tokens ties an attachment id to its mention text, so editing the text can remove attachments
 * and removing a chip can edit the text. m_applyingEdit silences the handlers during programmatic
 * edits, and m_requestNumber marks which search may still deliver.
 */
#include "views/agent_composer/agent_chat_input_widget.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/home_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/utils/window_size.h"
#include "features/search/utils/attachment_converter.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/banded_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/popup_placement.h"
#include "kit/ui_kit/widgets/flow_layout.h"
#include "views/agent_composer/attachment_chips.h"
#include "views/agent_composer/attachment_pickers.h"
#include "views/agent_composer/composer_style.h"
#include "views/agent_composer/info_tooltips.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace velmora {

// The domain must be spelled as it stands in the text, because the cache key is the mention text
// built from domain and id.
void MentionTextEditingController::registerMentionData(
    const QString &domain, const domain_search::SearchResultRef &hit)
{
    registerTokenData(domain, hit->id, hit);
}

// The key is the mention text itself, so registering the same domain and id again replaces the
// earlier hit. The signal repaints the field, whose chips depend on this cache and not on the text
// alone.
void MentionTextEditingController::registerTokenData(
    const QString &domain, const QString &id, const domain_search::SearchResultRef &hit)
{
    m_cache.insert(mentionText(domain, id), hit);
    Q_EMIT cacheChanged();
}

// The signal goes out even when no entry matched; the cost is one extra repaint.
void MentionTextEditingController::removeTokenFromCache(const QString &domain, const QString &id)
{
    m_cache.remove(mentionText(domain, id));
    Q_EMIT cacheChanged();
}

ComposerTextEdit::ComposerTextEdit(MentionTextEditingController *controller, QWidget *parent)
    : QPlainTextEdit(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("composerField"));
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A cache change alters how a mention is drawn without altering the text, so nothing else
    // would ask the viewport to repaint. With the viewport as receiver, the connection ends when
    // it is destroyed.
    connect(controller, &MentionTextEditingController::cacheChanged, viewport(),
        qOverload<>(&QWidget::update));
    connect(this, &QPlainTextEdit::textChanged, this, [this] { fitHeight(); });
}

// Sets a fixed height from the number of laid-out lines, so a long wrapped paragraph counts as
// several. With a line height of 15, three lines, a document margin of 4 and no contents margins,
// the result is 3 * 15 + max(10, 8 + 2) = 55 pixels.
void ComposerTextEdit::fitHeight()
{
    int count = int(document()->lineCount());
    if (document()->isEmpty() && !placeholderText().isEmpty()) {
        // The hint wraps like text, so an empty box is as tall as its hint.
        const int room = viewport()->width() - int(2 * document()->documentMargin());
        // Before the first layout the viewport may be too narrow to hold text, and wrapping the
        // hint to no width would give a meaningless height.
        if (room > 0) {
            const QRect hint = QFontMetrics(font()).boundingRect(
                QRect(0, 0, room, 1 << 20), Qt::TextWordWrap, placeholderText());
            // Rounds up to whole lines: a hint 31 pixels high with a line height of 15 gives (31 +
            // 14) / 15 = 3 lines. The rectangle's height of 1 << 20 merely leaves the wrapped text
            // room to grow.
            count = std::max(count, (hint.height() + lineHeight() - 1) / lineHeight());
        }
    }
    // The clamp limits the height, but count stays unclamped because the scroll bar choice below
    // must know whether text overflows the limit.
    const int lines = std::clamp(count, 1, m_maxLines);
    const int margins = int(2 * document()->documentMargin()) + contentsMargins().top()
        + contentsMargins().bottom();
    setFixedHeight(lines * lineHeight() + std::max(10, margins + 2));
    // Below the line limit every line is shown, so a scroll bar would only cover the text.
    setVerticalScrollBarPolicy(count > m_maxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void ComposerTextEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // fitHeight changes the height and so causes another resize event. Reacting to width alone
    // stops that from feeding itself, and width is what decides the wrapping.
    if (event->size().width() != event->oldSize().width())
        fitHeight();
}

void ComposerTextEdit::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    // A style sheet can set the font after construction; the height follows it.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitHeight();
}

int ComposerTextEdit::lineHeight() const
{
    return QFontMetrics(font()).lineSpacing();
}

// Expects at least 1, since fitHeight uses the value as the upper bound of a clamp that starts at
// 1.
void ComposerTextEdit::setLineLimits(int maxLines)
{
    m_maxLines = maxLines;
    fitHeight();
}

// Offers Enter, Escape and the arrows to the owner before the editor sees them. Escape and the
// arrows are consumed when their callback returns true and otherwise keep their normal effect,
// while plain Enter is consumed whatever onEnter returns.
void ComposerTextEdit::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric keypad carries KeypadModifier; masking it makes both Enter keys count
    // as unmodified.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier) {
        // Plain Enter never breaks a line: it sends or serves the options.
        if (onEnter)
            onEnter();
        event->accept();
        return;
    }
    if (enter && (modifiers & Qt::ShiftModifier)) {
        // QTextCursor turns the newline into a new text block. The base class would insert a line
        // separator inside the current block instead.
        textCursor().insertText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier && onEscape && onEscape()) {
        event->accept();
        return;
    }
    // With the options closed the callback returns false and the key falls through, so the caret
    // still moves between lines.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && onArrow
        && onArrow(event->key() == Qt::Key_Up ? -1 : 1)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Lets the base class draw the plain text, then covers each resolved mention that fits on one line
// with a chip. The document keeps the raw mention text, so caret positions, copying and sending
// work on that text and not on the label shown.
void ComposerTextEdit::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    const QString all = toPlainText();
    const auto tokens = m_controller->getMentionTokens(all);
    if (tokens.empty())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDarkPalette(this);
    const QColor primary = palette().color(QPalette::Highlight);
    for (const MentionToken &token : tokens) {
        // A mention without a known search result has no title to show and stays visible as typed.
        if (!token.searchResult)
            continue;
        QTextCursor from(document());
        // Offsets in toPlainText can serve as document positions because a block break takes one
        // character in both.
        from.setPosition(token.start);
        QTextCursor to(document());
        to.setPosition(token.end);
        const QRect a = cursorRect(from);
        const QRect b = cursorRect(to);
        if (a.top() != b.top())
            continue; // a wrapped mention keeps its text
        const QRect textRect(a.left(), a.top(), std::max(1, b.left() - a.left()), a.height());
        // The chip is 20 pixels high and centred on the line, but exactly as wide as the raw text
        // beneath, so the text after it does not move.
        const QRectF chip(
            textRect.left(), textRect.center().y() - 10.0 + 0.5, textRect.width(), 20);
        // Paints out the raw text first; the chip's fill is mostly transparent and would let it
        // show through.
        painter.fillRect(textRect.adjusted(0, -1, 1, 1), palette().color(QPalette::Base));
        QColor fill = primary;
        fill.setAlphaF(dark ? 0.22 : 0.12);
        QColor border = palette().color(QPalette::Mid);
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        const int iconSize = 12;
        const QPixmap icon
            = lucideIcon(attachmentTypeGlyph(token.attachmentType()), iconSize, primary)
                  .pixmap(iconSize, iconSize);
        painter.drawPixmap(QPointF(chip.left() + 4, chip.center().y() - iconSize / 2.0), icon);
        QFont f = font();
        f.setPixelSize(11);
        painter.setFont(f);
        painter.setPen(palette().color(QPalette::Text));
        // Leaves room for the 4 pixel inset, the 12 pixel icon and a 3 pixel gap. A chip 90 pixels
        // wide keeps 90 - 19 - 4 = 67 pixels for the title, which is elided to fit.
        const QRectF label = chip.adjusted(4 + iconSize + 3, 0, -4, 0);
        painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(f).elidedText(
                token.searchResult->toDisplayString(), Qt::ElideRight, int(label.width())));
    }
}

namespace {

// These heights must agree with the offsets in paint: the title takes 3 to 20, the preview 20 to
// 35, which leaves 3 of the 38 pixels below. placeOptions adds up the row heights to size the box.
constexpr int kOptionRowWithPreview = 38;
constexpr int kOptionRow = 26;
constexpr int kOptionsPadding = 4;

/// One dense option row: the title over a faded one-line preview; the highlight is rounded.
class MentionOptionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The preview travels in Qt::UserRole, filled by showOptions; an empty one gives the lower
    // row. The width is nominal, since placeOptions sets the width of the list.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const bool preview = !index.data(Qt::UserRole).toString().isEmpty();
        return QSize(120, preview ? kOptionRowWithPreview : kOptionRow);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        // The view uses one painter for its rows, so pen, brush, font and render hints are
        // restored at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QPalette &pal = option.palette;
        const QRectF box = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
        if (option.state & QStyle::State_Selected) {
            QColor fill = pal.color(QPalette::Highlight);
            fill.setAlphaF(0.16);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(box, 6, 6);
        }
        const QRect text = option.rect.adjusted(8, 0, -8, 0);
        const QString title = index.data(Qt::DisplayRole).toString();
        const QString preview = index.data(Qt::UserRole).toString();
        QFont f = option.font;
        f.setPixelSize(13);
        painter->setFont(f);
        painter->setPen(pal.color(QPalette::Text));
        const QFontMetrics titleMetrics(f);
        if (preview.isEmpty()) {
            painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                titleMetrics.elidedText(title, Qt::ElideRight, text.width()));
        } else {
            const QRect top(text.left(), text.top() + 3, text.width(), 17);
            painter->drawText(top, Qt::AlignVCenter | Qt::AlignLeft,
                titleMetrics.elidedText(title, Qt::ElideRight, text.width()));
            f.setPixelSize(11);
            painter->setFont(f);
            QColor faded = pal.color(QPalette::Text);
            faded.setAlphaF(0.65);
            painter->setPen(faded);
            // QRect::bottom() is the last row inside the rectangle, so adding 1 puts the preview
            // directly under the title without overlap.
            const QRect bottom(text.left(), top.bottom() + 1, text.width(), 15);
            painter->drawText(bottom, Qt::AlignVCenter | Qt::AlignLeft,
                QFontMetrics(f).elidedText(preview, Qt::ElideRight, text.width()));
        }
        painter->restore();
    }
};

} // namespace

// Builds the child widgets and wires the callbacks first, then calls setParams, which needs them
// all in place to apply sizes, texts and chips.
AgentChatInputWidget::AgentChatInputWidget(
    AgentChatInputParams params, AgentComposerServices services, QWidget *parent)
    : QWidget(parent), m_params(std::move(params)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("agentChatInput"));
    m_controller = new MentionTextEditingController(this);
    m_searchContext = new QObject(this);
    m_infoContext = new QObject(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 8);
    outer->setSpacing(6);

    m_field = new ComposerTextEdit(m_controller, this);
    m_field->installEventFilter(this);
    outer->addWidget(m_field);

    // The options float on the window's top layer (placeOptions), outside the layout, and never
    // take the focus: the field keeps serving the keys.
    m_optionList = new QListWidget(this);
    m_optionList->setObjectName(QStringLiteral("mentionOptions"));
    m_optionList->setFocusPolicy(Qt::NoFocus);
    m_optionList->viewport()->setFocusPolicy(Qt::NoFocus);
    m_optionList->setAttribute(Qt::WA_ShowWithoutActivating);
    m_optionList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_optionList->setItemDelegate(new MentionOptionDelegate(m_optionList));
    m_optionList->setFrameShape(QFrame::NoFrame);
    m_optionList->setAutoFillBackground(false);
    m_optionList->viewport()->setAutoFillBackground(false);
    m_optionList->hide();
    // The click is turned into a row number before chooseOption runs, because choosing rebuilds
    // the list and deletes the clicked item.
    connect(m_optionList, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { chooseOption(m_optionList->row(item)); });
    // The composer filters its own events too, so eventFilter can move or hide the floating list
    // when the composer moves, resizes or disappears.
    installEventFilter(this);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    m_chipRow = new QWidget(this);
    m_chipRow->setObjectName(QStringLiteral("composerChipRow"));
    m_chipLayout = new FlowLayout(6, m_chipRow);
    bottom->addWidget(m_chipRow, 1, Qt::AlignBottom);

    m_cancel = new QToolButton(this);
    m_cancel->setObjectName(QStringLiteral("composerCancel"));
    m_cancel->setToolTip(tx(l10n::composerCancelRequest));
    m_cancel->setAutoRaise(true);
    connect(m_cancel, &QToolButton::clicked, this, [this] {
        if (m_params.onCancel)
            m_params.onCancel();
    });
    bottom->addWidget(m_cancel, 0, Qt::AlignBottom);

    // The wrapper carries the opacity effect and keeps its fixed size in the layout, so the row
    // does not shift when the button fades. At zero opacity a widget would still take clicks,
    // hence the mouse transparency, which covers its children as well.
    m_sendSlot = new QWidget(this);
    auto *slotLayout = new QHBoxLayout(m_sendSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    m_send = new QToolButton(m_sendSlot);
    m_send->setObjectName(QStringLiteral("composerSend"));
    m_send->setToolTip(tx(l10n::composerSendMessage));
    m_send->setAutoRaise(true);
    connect(m_send, &QToolButton::clicked, this, [this] { sendMessage(); });
    slotLayout->addWidget(m_send);
    m_sendOpacity = new QGraphicsOpacityEffect(m_sendSlot);
    m_sendOpacity->setOpacity(0.0);
    m_sendSlot->setGraphicsEffect(m_sendOpacity);
    m_sendSlot->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    bottom->addWidget(m_sendSlot, 0, Qt::AlignBottom);
    outer->addLayout(bottom);

    m_field->onEnter = [this] {
        // While disabled or loading, Enter is swallowed here, so it neither sends nor picks an
        // option.
        if (!m_params.enabled || m_params.isLoading)
            return true;
        if (mentionsOn() && !m_options.empty()) {
            // currentRow is -1 when no row is current; the first option is taken then.
            chooseOption(std::max(0, m_optionList->currentRow()));
            return true;
        }
        sendMessage();
        return true;
    };
    m_field->onEscape = [this] {
        if (m_options.empty())
            return false;
        // Closed until the mention at the caret changes.
        m_options.clear();
        m_optionsLoading = false;
        ++m_requestNumber;
        showOptions();
        return true;
    };
    m_field->onArrow = [this](int step) {
        if (m_options.empty())
            return false;
        // The selection stops at both ends instead of wrapping: with 5 options, stepping down from
        // row 4 stays on row 4.
        const int row = std::clamp(m_optionList->currentRow() + step, 0, int(m_options.size()) - 1);
        m_optionList->setCurrentRow(row);
        return true;
    };
    connect(m_field, &QPlainTextEdit::textChanged, this, &AgentChatInputWidget::onValueChanged);
    // Moving the caret can enter or leave a mention without changing the text, so this signal
    // needs its own path to the options.
    connect(m_field, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!m_applyingEdit)
            loadMentionOptions();
    });

    // Needed here because setParams below compares the new key with the one already stored in
    // m_params, finds them equal and leaves the key alone.
    if (m_params.key)
        m_params.key->current = this;
    setParams(m_params);
    loadDataInfo();
    // Waits for the event loop, so the focus is requested after the caller has finished building
    // around this widget. The timer is bound to this widget and does not fire once it is gone.
    if (m_params.autofocus)
        QTimer::singleShot(0, this, [this] { m_field->setFocus(); });
}

// Child widgets are destroyed by the QWidget destructor, after this class's own members are gone.
// The field's filter and connections must therefore be cut here, or its last events and signals
// could reach handlers that use dead members.
AgentChatInputWidget::~AgentChatInputWidget()
{
    m_tokens.clear();
    if (m_optionWindow)
        m_optionWindow->removeEventFilter(this);
    // On the window it is no child of ours.
    if (m_optionList && m_optionList->parent() != this)
        delete m_optionList.data();
    m_field->removeEventFilter(this);
    disconnect(m_field, nullptr, this, nullptr);
}

// Measures the whole window and not the composer, so a narrow composer in a wide window still gets
// the desktop layout.
bool AgentChatInputWidget::isMobile() const
{
    return isShellMobileSize(window()->width());
}

// loadMentionOptions dereferences mentionConfig on the strength of this check, so it must keep
// testing that the config is present.
bool AgentChatInputWidget::mentionsOn() const
{
    return m_params.mentionConfig && m_params.mentionConfig->enabled;
}

// Applies a full new set of parameters and can be called at any time after construction. The order
// matters: the font comes before the height, which is derived from it, and the button sizes come
// before refreshButtons, which reads the width of m_send.
void AgentChatInputWidget::setParams(AgentChatInputParams params)
{
    // Compared before the move below overwrites the old key.
    const bool keyChanged = params.key != m_params.key;
    m_params = std::move(params);
    if (keyChanged && m_params.key)
        m_params.key->current = this;
    const bool mobile = isMobile();
    QFont f = m_field->font();
    f.setPixelSize(mobile ? 15 : 12);
    m_field->setFont(f);
    m_field->setLineLimits(mobile ? 6 : 8);
    m_field->setPlaceholderText(m_params.hintText);
    // A running turn (here or in another view of the chat) blocks sending, not typing: what the
    // user types meanwhile is kept for the send after it.
    m_field->setReadOnly(!m_params.enabled);
    m_field->setRightReserve(int(16 + m_params.trailingOverlayWidth));
    m_field->fitHeight();
    const int slot = mobile ? 38 : 30;
    m_sendSlot->setFixedSize(slot, slot);
    m_send->setFixedSize(slot, slot);
    m_cancel->setFixedSize(slot, slot);
    layout()->setContentsMargins(mobile ? 12 : 10, 8, mobile ? 12 : 8, 8);
    rebuildChips();
    refreshButtons();
    update();
}

QString AgentChatInputWidget::text() const
{
    return m_field->toPlainText();
}

// Replaces the text and caret as one change. setPlainText puts the caret at the start and emits
// signals at once, so the handlers are held back and onValueChanged runs a single time with both
// in place. Without a caret the end is used, and one out of range is clamped: 9 in "hello" becomes
// 5.
void AgentChatInputWidget::setText(const QString &text, std::optional<int> caret)
{
    m_applyingEdit = true;
    m_field->setPlainText(text);
    QTextCursor cursor = m_field->textCursor();
    cursor.setPosition(std::clamp(caret.value_or(int(text.size())), 0, int(text.size())));
    m_field->setTextCursor(cursor);
    m_applyingEdit = false;
    onValueChanged();
}

void AgentChatInputWidget::injectText(const QString &text)
{
    setText(injectedText(this->text(), text));
    m_field->setFocus();
}

// The search starts with the widget itself and climbs through its parents; null comes back when
// none is a composer or the argument is null.
AgentChatInputWidget *AgentChatInputWidget::of(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *input = qobject_cast<AgentChatInputWidget *>(w))
            return input;
    return nullptr;
}

// Lets a caller that holds the shared key write into whichever composer registered itself there
// last. Without a key or a current composer the text is dropped.
void AgentChatInputWidget::injectTextIntoKey(
    const std::shared_ptr<AgentChatInputKey> &key, const QString &text)
{
    if (key && key->current)
        key->current->injectText(text);
}

// Looser than sendButtonActive: during loading the slot shows even with an empty field, so there
// is a place for the loading glyph, while the button in it stays inactive.
bool AgentChatInputWidget::sendSlotVisible() const
{
    return !text().trimmed().isEmpty() || m_params.isLoading;
}

bool AgentChatInputWidget::sendButtonActive() const
{
    return m_params.enabled && !m_params.isLoading && !text().trimmed().isEmpty();
}

bool AgentChatInputWidget::showsSpinner() const
{
    return m_params.isLoading && m_params.showLoadingIndicator;
}

// Derives the look of both buttons from the parameters and the current text, so it must run after
// either changes. Icon and corner radius are half the slot: a 30 pixel slot gets a radius of 15,
// which makes a circle.
void AgentChatInputWidget::refreshButtons()
{
    const bool dark = isDarkPalette(this);
    const QColor accent = assistantAccent(dark);
    const bool active = sendButtonActive();
    QColor grey = palette().color(QPalette::WindowText);
    grey.setAlphaF(0.35);
    const int slot = m_send->width();
    const char32_t glyph = showsSpinner() ? glyph::refreshCw : glyph::arrowUp;
    m_send->setIcon(
        lucideIcon(glyph, slot / 2, active ? (dark ? QColor(Qt::black) : Qt::white) : grey));
    m_send->setIconSize(QSize(slot / 2, slot / 2));
    m_send->setEnabled(active);
    m_send->setStyleSheet(QStringLiteral("QToolButton { border-radius: %1px; background: %2; }")
                              .arg(slot / 2)
                              .arg(active ? accent.name() : QStringLiteral("transparent")));
    // Without a cancel callback the button would do nothing, so it stays hidden even during
    // loading.
    m_cancel->setVisible(m_params.isLoading && bool(m_params.onCancel));
    const QColor error = dark ? QColor::fromRgb(0xFF8A80) : QColor::fromRgb(0xD32F2F);
    m_cancel->setIcon(lucideIcon(glyph::x, slot / 2, Qt::white));
    m_cancel->setIconSize(QSize(slot / 2, slot / 2));
    m_cancel->setStyleSheet(QStringLiteral("QToolButton { border-radius: %1px; background: %2; }")
                                .arg(slot / 2)
                                .arg(error.name()));

    const bool visible = sendSlotVisible();
    m_sendSlot->setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    // This runs on each text change, so a fade starts only when visibility flips. The "started"
    // property lets the first call through, when m_lastSlotVisible does not yet reflect a real
    // state.
    if (visible != m_lastSlotVisible || !m_sendOpacity->property("started").toBool()) {
        m_sendOpacity->setProperty("started", true);
        m_lastSlotVisible = visible;
        // No start value is set, so the fade begins at the current opacity and a reversal halfway
        // does not jump.
        auto *fade = new QPropertyAnimation(m_sendOpacity, "opacity", m_sendOpacity);
        fade->setDuration(120);
        fade->setEndValue(visible ? 1.0 : 0.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

// Throws away the whole row and builds it again from the parameters, the loaded lists and the
// approval setting.
void AgentChatInputWidget::rebuildChips()
{
    while (QLayoutItem *item = m_chipLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The old button is about to be deleted, and openAttachPopup relies on null meaning that there
    // is no button to open beside.
    m_attach = nullptr;
    const bool dark = isDarkPalette(this);
    const bool autoApprove
        = m_services.allowAiToolCallsByDefault && m_services.allowAiToolCallsByDefault();
    // Remembered so that onValueChanged can tell when the setting has changed and the row is out
    // of date.
    m_lastAutoApprove = autoApprove;
    const bool attachable = m_params.onAttachPressed || m_params.onAttachmentsSelected;
    if (attachable) {
        m_attach = new QToolButton(m_chipRow);
        m_attach->setObjectName(QStringLiteral("composerAttach"));
        m_attach->setToolTip(tx(l10n::composerAttachData));
        const QColor inverse = dark ? Qt::white : Qt::black;
        const QColor onInverse = dark ? Qt::black : Qt::white;
        m_attach->setIcon(lucideIcon(glyph::plus, 14, onInverse));
        m_attach->setFixedSize(24, 22);
        m_attach->setStyleSheet(
            QStringLiteral("QToolButton { border-radius: 6px; background: %1; }")
                .arg(inverse.name()));
        connect(m_attach, &QToolButton::clicked, this, [this] {
            // Decided at the click, so resizing the window switches between the owner's own picker
            // and the popup without a rebuild.
            if (isMobile()) {
                if (m_params.onAttachPressed)
                    m_params.onAttachPressed();
            } else {
                openAttachPopup();
            }
        });
        m_chipLayout->addWidget(m_attach);
    }
    if (!m_integrations.isEmpty())
        m_chipLayout->addWidget(new IntegrationsTooltipWidget(m_integrations, m_chipRow));
    if (!m_sportTypes.isEmpty())
        m_chipLayout->addWidget(new SportTypesTooltipWidget(m_sportTypes, m_chipRow));
    if (autoApprove) {
        auto *chip = new QToolButton(m_chipRow);
        chip->setObjectName(QStringLiteral("composerAutoApprove"));
        chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        chip->setText(tx(l10n::composerAutoApprove));
        chip->setToolTip(tx(l10n::composerChangeInSettings));
        chip->setIcon(lucideIcon(glyph::zap, 12, assistantAccent(dark)));
        QFont f = chip->font();
        f.setPixelSize(11);
        chip->setFont(f);
        chip->setAutoRaise(true);
        m_chipLayout->addWidget(chip);
    }
    for (const AgentAttachmentRef &attachment : m_params.attachments) {
        const QString id = attachment->id();
        // The id is captured by value, since the loop's attachment reference ends long before the
        // chip is removed.
        m_chipLayout->addWidget(new AgentAttachmentChip(
            attachment, [this, id] { removeAttachmentAndToken(id); }, true, std::nullopt,
            m_chipRow));
    }
    const bool shown = attachable || !m_params.attachments.empty() || autoApprove
        || !m_integrations.isEmpty() || !m_sportTypes.isEmpty();
    m_chipRow->setVisible(shown);
    m_chipRow->setMinimumHeight(shown ? 22 : 0);
    m_chipRow->updateGeometry();
}

// Fetches both lists in one background job and shows them together: if either fails, neither is
// stored and the row stays as it was.
void AgentChatInputWidget::loadDataInfo()
{
    if (!m_services.integrations || !m_services.sportTypes)
        return;
    // Copies of the callables go into the job, so the background part does not touch this widget's
    // members.
    auto integrations = m_services.integrations;
    auto sportTypes = m_services.sportTypes;
    using Lists = Result<std::pair<QStringList, QStringList>>;
    runInBackground(
        m_infoContext,
        [integrations, sportTypes]() -> Lists {
            auto first = integrations();
            if (!first)
                return first.error();
            auto second = sportTypes();
            if (!second)
                return second.error();
            return std::make_pair(first.value(), second.value());
        },
        [this](Lists lists) {
            if (!lists) {
                // Kinds only: a failure's text may quote stored names or the typed search.
                getLogger("agent").error(QStringLiteral("Composer information failed to load"),
                    lists.error().kindText());
                return;
            }
            m_integrations = lists.value().first;
            m_sportTypes = lists.value().second;
            rebuildChips();
        });
}

// Draws the rounded frame behind the child widgets. The border colour is chosen in order: focus
// beats the caller's inputBorderColor, which beats the borderless style, and the palette is the
// fallback.
void AgentChatInputWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDarkPalette(this);
    const bool focused = m_field->hasFocus();
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    QColor border;
    double width = 1.0;
    if (focused) {
        border = assistantAccent(dark);
        border.setAlphaF(0.85);
    } else if (m_params.inputBorderColor) {
        border = *m_params.inputBorderColor;
    } else if (m_params.useBorderlessStyle) {
        border = Qt::transparent;
        width = 0.0;
    } else {
        border = palette().color(QPalette::WindowText);
        border.setAlphaF(0.28);
    }
    const QColor background = m_params.inputContainerColor
        ? *m_params.inputContainerColor
        : (dark ? palette().color(QPalette::Base).lighter(130) : QColor(Qt::white));
    // In bands: the field's antialiased fills would go to Qt's painting pool and wait for it.
    paintInBands(painter, rect(), BandedStyle::kFillBandRows, [&] {
        if (focused) {
            QColor glow = assistantAccent(dark);
            // Draws from wide and faint to narrow and strong: pen widths 6, 4 and 2 with alphas
            // 0.05, 0.10 and 0.15. They overlap, so the glow grows denser towards the edge, and
            // the background painted afterwards goes over its inner part.
            for (int i = 3; i >= 1; --i) {
                glow.setAlphaF(0.05 * (4 - i));
                painter.setPen(QPen(glow, i * 2.0));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(box, 14, 14);
            }
        }
        painter.setBrush(background);
        painter.setPen(width > 0 ? QPen(border, width) : Qt::NoPen);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    });
}

// Watches three objects: the composer, its field and the window that hosts the list. Events are
// observed and then passed on to the base class, not consumed.
bool AgentChatInputWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The field too: its height follows its text, and the list stands against it.
    if ((watched == this || watched == m_field
            || (m_optionWindow && watched == m_optionWindow.data()))
        && !m_options.empty()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            placeOptions();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Works in window coordinates and keeps a 4 pixel gap to the edges. Take an 800 by 600 window, a
// field from y 540 to 579, a caret at x 500 and a 400 by 240 box: x is clamped to 396; below would
// be y 584, ending at 824, so the box goes above at 540 - 4 - 240 = 296.
QRect mentionOptionsGeometry(
    const QRect &field, const QRect &caret, const QSize &window, int width, int height)
{
    constexpr int gap = 4;
    width = std::max(1, std::min(width, window.width() - 2 * gap));
    // The inner max keeps the upper bound from dropping under the lower one in a tiny window,
    // which std::clamp does not allow.
    const int x = std::clamp(caret.left(), gap, std::max(gap, window.width() - width - gap));
    int y = field.bottom() + 1 + gap;
    // Under the field when it fits, else above it (a composer sits at the window's bottom).
    if (y + height > window.height() - gap && field.top() - gap - height >= 0)
        y = field.top() - gap - height;
    return QRect(x, y, width, height);
}

// Brings the floating list in line with m_options and the current geometry. It can be called
// repeatedly, and it hides the list when there are no options or the composer is not visible.
void AgentChatInputWidget::placeOptions()
{
    QWidget *top = window();
    if (m_options.empty() || !isVisible()) {
        m_optionList->hide();
        return;
    }
    // Happens on first use and after the composer has moved to another window. The event filter
    // follows the list to the new window, and setParent hides the widget, so the show() at the end
    // is required.
    if (m_optionList->parentWidget() != top) {
        if (m_optionWindow)
            m_optionWindow->removeEventFilter(this);
        m_optionList->setParent(top);
        m_optionWindow = top;
        if (top != this)
            top->installEventFilter(this);
    }
    const QRect field(m_field->mapTo(top, QPoint(0, 0)), m_field->size());
    const QRect caret
        = m_field->cursorRect().translated(m_field->viewport()->mapTo(top, QPoint(0, 0)));
    // Drawn in the theme of the moment: it may change while the box is closed.
    const QPalette pal = palette();
    const QString sheet
        = QStringLiteral("QListWidget#mentionOptions { background: %1; border: 1px solid %2;"
                         " border-radius: 8px; padding: %3px; }")
              .arg(pal.color(QPalette::Base).name(), pal.color(QPalette::Mid).name())
              .arg(kOptionsPadding);
    if (m_optionList->styleSheet() != sheet) // a new sheet re-polishes the box
        m_optionList->setStyleSheet(sheet);
    // Starts with the padding and the 1 pixel border at top and bottom, 10 pixels in total. Three
    // rows with previews give 10 + 3 * 38 = 124, while seven would give 276 and are cut to 240,
    // leaving the list to scroll.
    int height = 2 * kOptionsPadding + 2;
    for (int row = 0; row < m_optionList->count(); ++row)
        height += m_optionList->sizeHintForRow(row);
    height = std::min(240, height);
    // The width is half the field, held between 200 and 400 pixels: a 640 pixel field gives 320.
    m_optionList->setGeometry(mentionOptionsGeometry(
        field, caret, top->size(), std::min(400, std::max(200, m_field->width() / 2)), height));
    m_optionList->raise();
    m_optionList->show();
}

void AgentChatInputWidget::onValueChanged()
{
    if (m_applyingEdit)
        return;
    refreshButtons();
    // The setting is polled here, so a change made elsewhere shows up in the chip row at the next
    // edit.
    const bool autoApprove
        = m_services.allowAiToolCallsByDefault && m_services.allowAiToolCallsByDefault();
    if (autoApprove != m_lastAutoApprove)
        rebuildChips();
    syncAttachmentsWithText();
    loadMentionOptions();
}

// Hands the trimmed text to the owner and then empties the field. Blank text, a disabled composer
// or a running turn leaves everything as it is.
void AgentChatInputWidget::sendMessage()
{
    const QString trimmed = text().trimmed();
    if (trimmed.isEmpty() || !m_params.enabled || m_params.isLoading)
        return;
    if (m_params.onSendMessage)
        m_params.onSendMessage(trimmed);
    // Must come before the text is emptied: setText runs syncAttachmentsWithText, which would
    // otherwise find the mentions missing and report their attachments as removed.
    m_tokens.clear();
    setText(QString());
}

// Forgets the mention completely, including the last key, so that returning to the same mention
// loads its options afresh.
void AgentChatInputWidget::resetMentionState()
{
    m_context.reset();
    m_options.clear();
    m_optionsLoading = false;
    m_lastOptionsKey.reset();
    ++m_requestNumber;
    showOptions();
}

// Decides from the caret and text which completions to offer. The key sums up what the options
// depend on, so moving within the same mention does not repeat finished work.
void AgentChatInputWidget::loadMentionOptions()
{
    const std::optional<AgentMentionParseResult> parsed = mentionsOn()
        ? parseMentionContext(m_field->textCursor().position(), text())
        : std::nullopt;
    if (!parsed) {
        // With nothing open there is nothing to reset, which spares ordinary typing a rebuild of
        // the list and a signal.
        if (!m_context && m_options.empty())
            return;
        resetMentionState();
        return;
    }
    m_context = parsed;
    const QString key = parsed->optionsKey();
    if (m_lastOptionsKey == key && !m_optionsLoading)
        return;
    const AgentMentionConfig &config = *m_params.mentionConfig;
    if (parsed->mode == AgentMentionMode::domain) {
        // Domain suggestions are ready at once, but a record search may still be running; the new
        // number keeps its late answer from replacing them.
        ++m_requestNumber;
        m_options = domainSuggestions(config, parsed->domainQuery);
        m_lastOptionsKey = key;
        m_optionsLoading = false;
        showOptions();
        return;
    }
    // The number is captured by the search and compared on return. If requests 7 and 8 are started
    // and 7 answers last, 7 no longer equals m_requestNumber and its hits are dropped.
    const int request = ++m_requestNumber;
    m_optionsLoading = true;
    m_lastOptionsKey = key;
    const auto domain = configuredDomainForKey(config, parsed->domainQuery);
    // An unknown domain or an absent search service ends with an empty list. The key has been
    // stored, so the same mention is not tried again at the next caret move.
    if (!domain || !m_services.search) {
        m_options.clear();
        m_optionsLoading = false;
        showOptions();
        return;
    }
    domain_search::SearchOptions options;
    options.domains = std::set<domain_search::SearchDomain> {mentionSearchDomain(*domain)};
    options.includeTags = true;
    options.limit = config.maxResultsPerDomain;
    options.offset = 0;
    const std::optional<QString> query
        = parsed->itemQuery.isEmpty() ? std::nullopt : std::optional<QString>(parsed->itemQuery);
    auto search = m_services.search;
    using Hits = Result<domain_search::SearchResultList>;
    runInBackground(
        m_searchContext,
        [search, options, query]() -> Hits {
            auto set = search(options, query);
            if (!set)
                return set.error();
            return set.value().allResults();
        },
        [this, request, key](Hits hits) {
            // Must be the first step, before members are touched, since the state now belongs to a
            // newer request or a closed box.
            if (request != m_requestNumber)
                return;
            m_optionsLoading = false;
            m_lastOptionsKey = key;
            if (!hits) {
                getLogger("agent").error(
                    QStringLiteral("[AgentChatInputMention] item search failed"),
                    hits.error().kindText());
                m_options.clear();
            } else {
                m_options = hits.value();
            }
            showOptions();
        });
}

// Rebuilds the rows from m_options in the same order; chooseOption depends on row number and index
// being equal. It also runs for an empty list, which closes the box and still tells listeners.
void AgentChatInputWidget::showOptions()
{
    m_optionList->clear();
    for (const auto &option : m_options) {
        auto *item = new QListWidgetItem(mentionOptionTitle(*option));
        item->setData(Qt::UserRole, mentionOptionPreview(*option));
        m_optionList->addItem(item);
    }
    if (!m_options.empty())
        m_optionList->setCurrentRow(0);
    placeOptions();
    Q_EMIT mentionOptionsChanged();
}

void AgentChatInputWidget::chooseOption(int index)
{
    if (index < 0 || index >= int(m_options.size()))
        return;
    // A copy and not a reference, because both handlers clear m_options while they still use the
    // option.
    const auto option = m_options[size_t(index)];
    // Domain suggestions and records share one list, and the dynamic type tells which kind of row
    // was chosen.
    if (auto *domain = dynamic_cast<const DomainSuggestionResult *>(option.get())) {
        handleDomainSelection(*domain);
        return;
    }
    handleRecordSelection(option);
}

void AgentChatInputWidget::handleDomainSelection(const DomainSuggestionResult &domain)
{
    if (!m_context)
        return;
    // The edit is computed before the reset below, as it needs the mention's position from
    // m_context.
    const TextEdit edit = applyDomainChoice(text(), *m_context, domain.domainKey());
    m_context.reset();
    m_options.clear();
    m_optionsLoading = false;
    // Dropping the key ensures that the load triggered by setText is not skipped as already done.
    m_lastOptionsKey.reset();
    showOptions();
    // The new text asks for the domain's newest records.
    setText(edit.text, edit.caret);
    m_field->setFocus();
}

// Turns the chosen record into mention text, a tracked token and an attachment. Conversion comes
// first, so an unusable hit leaves text, list and tokens unchanged.
void AgentChatInputWidget::handleRecordSelection(const domain_search::SearchResultRef &hit)
{
    if (!m_context)
        return;
    // A copy, because m_context is reset before the last use of its data could be ruled out by
    // later edits.
    const AgentMentionParseResult context = *m_context;
    auto attachment = domain_search::AttachmentConverter::searchResultToAttachment(*hit);
    if (!attachment) {
        getLogger("agent").error(
            QStringLiteral("[AgentChatInputMention] unusable hit"), attachment.error().kindText());
        return;
    }
    const TextEdit edit = applyRecordChoice(text(), context, hit->id);
    m_controller->registerMentionData(context.domainQuery, hit);
    MentionToken token;
    token.text = mentionText(context.domainQuery, hit->id);
    token.start = context.mentionStart;
    // The end is exclusive: a mention starting at 6 whose text has 12 characters ends at 18.
    token.end = context.mentionStart + int(token.text.size());
    token.domain = context.domainQuery;
    token.itemId = hit->id;
    token.searchResult = hit;
    // Stored under the attachment's id, which is how a chip's removal finds the text to cut. An id
    // already present has its token replaced.
    m_tokens[attachment.value()->id()] = token;
    m_context.reset();
    m_options.clear();
    m_optionsLoading = false;
    m_lastOptionsKey.reset();
    ++m_requestNumber;
    showOptions();
    setText(edit.text, edit.caret);
    // The owner is told last, when text and tokens already agree, so a setParams call from this
    // callback meets a finished state.
    if (m_params.onAttachmentsAdded)
        m_params.onAttachmentsAdded({attachment.value()});
}

// Treats the text as the authority: once a token no longer stands in it, for instance after a
// partial deletion, its attachment is dropped and the owner is told.
void AgentChatInputWidget::syncAttachmentsWithText()
{
    if (m_tokens.empty())
        return;
    const QString current = text();
    // Ids are collected first, because erasing inside the loop would invalidate its iterator, and
    // the owner's callback could change m_tokens as well.
    std::vector<QString> dropped;
    for (const auto &[id, token] : m_tokens)
        if (!token.standsIn(current))
            dropped.push_back(id);
    for (const QString &id : dropped) {
        m_tokens.erase(id);
        if (m_params.onAttachmentRemoved)
            m_params.onAttachmentRemoved(id);
    }
}

// The reverse of syncAttachmentsWithText: removing a chip cuts its mention out of the text.
// Attachments without a token, such as those not added through a mention, go straight to the
// owner's callback.
void AgentChatInputWidget::removeAttachmentAndToken(const QString &attachmentId)
{
    auto it = m_tokens.find(attachmentId);
    if (it != m_tokens.end()) {
        const MentionToken token = it->second;
        // Erased before the text changes, so the sync below does not report the same id a second
        // time. The copy above keeps the token usable for the cut and the cache.
        m_tokens.erase(it);
        if (auto edit = cutToken(text(), token)) {
            // Edits the field directly and not through setText, which would also load mention
            // options for the new caret position.
            m_applyingEdit = true;
            m_field->setPlainText(edit->text);
            QTextCursor cursor = m_field->textCursor();
            cursor.setPosition(edit->caret);
            m_field->setTextCursor(cursor);
            m_applyingEdit = false;
            refreshButtons();
            // Tokens other than the removed one are checked against the shortened text too.
            syncAttachmentsWithText();
        }
        m_controller->removeTokenFromCache(token.domain, token.itemId);
    }
    if (m_params.onAttachmentRemoved)
        m_params.onAttachmentRemoved(attachmentId);
}

// Builds a new menu for each opening; it deletes itself on closing, together with its content.
void AgentChatInputWidget::openAttachPopup()
{
    if (!m_attach)
        return;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("attachPopup"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The attach button also appears when just onAttachPressed is set, so an empty function stands
    // in to give the content something it can call.
    auto onSelected = m_params.onAttachmentsSelected
        ? m_params.onAttachmentsSelected
        : AttachmentsSelected([](const std::vector<AgentAttachmentRef> &) {});
    auto *content = new AgentAttachmentPopupContent(
        m_services, onSelected, [menu] { menu->close(); }, menu);
    content->setFixedSize(420, 480);
    auto *action = new QWidgetAction(menu);
    // The action takes ownership of the content, and the menu owns the action.
    action->setDefaultWidget(content);
    menu->addAction(action);
    menu->setFixedWidth(420);
    menu->setMaximumHeight(520);
    popupMenuBeside(menu, m_attach, 4);
}

} // namespace velmora

#include "moc_agent_chat_input_widget.cpp"
