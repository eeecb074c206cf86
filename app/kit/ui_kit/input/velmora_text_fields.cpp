/*
 * Draws and runs the kit's text inputs: one widget paints border, label and error text around a
 * frameless one-line or multi-line editor, and two composite widgets add saving on top. A user
 * edit goes from the editor's signal to onEdited, which filters it against the last accepted text,
 * writes back what was kept if that differs, and reports it to the owner. The height comes from
 * applyGeometry, while painting and editor placement both start from frameRect, so these have to
 * agree on the room for label and error. The composites listen through the callbacks in the
 * field's options, keep their own changed or editing state, and hand the text to the owner's
 * onSave.
 */
#include "kit/ui_kit/input/velmora_text_fields.h"

#include "core/foundation/l10n/texts/graph_editor_texts.h"

#include "kit/ui_kit/button/button_geometry.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/kit_form.h"
#include "kit/ui_kit/utils/ui_language.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedLayout>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>

#include <cmath>

namespace velmora {

namespace {

/// One filter on the application: a press outside the focused kit field takes the focus away,
/// as a tap outside a field does on a touch screen.
class TapOutsideUnfocus : public QObject
{
public:
    // Called from the KitTextInput constructor; the first call installs the filter and later ones
    // find it there. The filter is a child of qApp and goes with it, after which the QPointer
    // reads null and a new application object would get its own filter.
    static void install()
    {
        static QPointer<TapOutsideUnfocus> instance;
        if (!instance && qApp) {
            instance = new TapOutsideUnfocus(qApp);
            qApp->installEventFilter(instance);
        }
    }

protected:
    // Sees the presses of the whole application but returns false on every path, so the pressed
    // widget still gets its click.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt also sends a press to the native window object, which is no widget. The static_cast
        // below relies on this test.
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
            return false;
        QWidget *focused = QApplication::focusWidget();
        if (!focused)
            return false;
        // The focus sits on the inner editor, so the walk goes up the parents to the kit field
        // around it. Focus in a widget outside any kit field ends with null and is left alone.
        KitTextInput *input = nullptr;
        for (QWidget *w = focused; w && !input; w = w->parentWidget())
            input = qobject_cast<KitTextInput *>(w);
        if (!input || !input->leavesOnTapOutside())
            return false;
        auto *target = static_cast<QWidget *>(watched);
        // The menu bar and its menus act on the focused field (Edit ▸ Cut needs its selection),
        // and a popup of the field (its completer) is part of it.
        if (qobject_cast<QMenuBar *>(target) || target->window()->windowType() == Qt::Popup)
            return false;
        // A press on the field or on one of its children keeps the focus. The save button of a
        // composite is a sibling of the field, so a press on it clears the focus before the button
        // sees the press.
        if (target != input && !input->isAncestorOf(target))
            focused->clearFocus();
        return false;
    }

private:
    using QObject::QObject;
};

// The lighter grey goes on dark themes, the darker one on light themes, so the label stands out
// from its background. Used for the textField kind; the other kinds fade the theme's onSurface
// colour instead.
QColor greyLabel(Brightness brightness)
{
    return brightness == Brightness::Dark ? QColor::fromRgba(0xFFBDBDBD)
                                          : QColor::fromRgba(0xFF757575);
}

} // namespace

// Makes one editor for the life of the field: exactly one of m_line and m_plain is set, and the
// other methods choose their path by which one it is.
KitTextInput::KitTextInput(TextInputKind kind, TextInputOptions options, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_options(std::move(options))
{
    setObjectName(QStringLiteral("KitTextInput"));
    setAttribute(Qt::WA_Hover);
    // The label and hint came from the owner in the language of their day; read from them as
    // given, they go back to their own words at a switch back.
    onUiLanguageChange(this, [this, label = m_options.label, hint = m_options.hint] {
        m_options.label = retranslatedText(label);
        m_options.hint = retranslatedText(hint);
        // The editor shows the hint itself once a text is in it.
        updatePlaceholder();
        update();
    });
    const bool obscured = m_options.obscured;
    // An obscured field stays a QLineEdit whatever line counts are given, as the password echo
    // mode belongs to that class. Otherwise either count above 1 is enough: maxLines 4 with no
    // minLines gives the multi-line editor, 1 and 1 the one-line editor.
    const bool multi = !obscured
        && ((m_options.minLines && *m_options.minLines > 1)
            || (m_options.maxLines && *m_options.maxLines > 1));
    if (multi) {
        m_plain = new QPlainTextEdit(this);
        m_plain->setFrameShape(QFrame::NoFrame);
        // Tab moves on to the next widget, as in the one-line fields, instead of typing a tab
        // character.
        m_plain->setTabChangesFocus(true);
        // The padding comes from contentPadding in placeEditor; a document margin would indent the
        // text a second time.
        m_plain->document()->setDocumentMargin(0);
        m_plain->installEventFilter(this);
        // textChanged also fires when code sets the text, unlike the line edit's textEdited. The
        // m_filtering flag therefore has to be up around each setPlainText, or onEdited would take
        // it for typing.
        connect(m_plain, &QPlainTextEdit::textChanged, this, &KitTextInput::onEdited);
    } else {
        m_line = new QLineEdit(this);
        m_line->setFrame(false);
        if (obscured)
            m_line->setEchoMode(QLineEdit::Password);
        m_line->installEventFilter(this);
        connect(m_line, &QLineEdit::textEdited, this, &KitTextInput::onEdited);
        connect(m_line, &QLineEdit::returnPressed, this, [this] {
            if (m_options.onSubmitted)
                m_options.onSubmitted(text());
        });
    }
    editor()->setEnabled(m_options.enabled);
    // Focus given to this widget passes on to the editor, so an owner need not know which editor
    // is inside.
    setFocusProxy(editor());
    TapOutsideUnfocus::install();
    m_follower = new KitFormFollower(this, [this](bool) { reform(); });
    // The first pass by hand sets style sheet, hint and size without waiting for a change of form.
    reform();
    // Put off to the next turn of the event loop, so the owner can finish building its window
    // first. The editor is the timer's context object, so the call is dropped if the field is
    // deleted before then.
    if (m_options.autofocus)
        QTimer::singleShot(0, editor(), [e = editor()] { e->setFocus(Qt::OtherFocusReason); });
}

QWidget *KitTextInput::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_plain);
}

QString KitTextInput::text() const
{
    return m_line ? m_line->text() : m_plain->toPlainText();
}

void KitTextInput::setText(const QString &text)
{
    m_filtering = true;
    if (m_line) {
        m_line->setText(text);
        // A value put in from outside reads from its start, as a label would; typing goes on
        // at its end.
        m_startShown = !m_line->hasFocus();
        if (m_startShown)
            m_line->setCursorPosition(0);
    } else {
        m_plain->setPlainText(text);
    }
    m_filtering = false;
    // onEdited was held back, so the accepted text is recorded here; the next edit is filtered and
    // compared against this value and not the one before it.
    m_lastText = text;
    updatePlaceholder();
    update();
}

// The message takes a band under the frame, so setting or clearing it can change the widget's
// height; that is settled before the repaint. An empty text removes the error.
void KitTextInput::setErrorText(const QString &text)
{
    m_options.errorText = text;
    applyGeometry();
    update();
}

bool KitTextInput::isNarrowForm() const
{
    // Null until the constructor has assigned the follower; a call before that gets the wide form.
    return m_follower ? m_follower->isMobile() : false;
}

TextInputMetrics KitTextInput::metrics() const
{
    // Worked out on each call rather than stored, so a change of form cannot leave old sizes
    // behind.
    return textInputMetrics(m_kind, isNarrowForm(), isMultiLineField(m_options.minLines));
}

bool KitTextInput::leavesOnTapOutside() const
{
    return !(m_kind == TextInputKind::dense && isMultiLineField(m_options.minLines));
}

// The insertion reaches onEdited through textChanged, so filters, height and onChanged work as for
// typing. A one-line field ignores the call.
void KitTextInput::insertLineBreak()
{
    if (m_plain) {
        m_plain->textCursor().insertText(QStringLiteral("\n"));
        m_plain->setFocus(Qt::OtherFocusReason);
    }
}

// Takes each user edit. For example, with "12" accepted and "12a" typed, a filter that drops
// letters keeps "12": it is written back to the editor, equals m_lastText, and the method returns
// without telling the owner.
void KitTextInput::onEdited()
{
    if (m_filtering)
        return;
    const QString edited = text();
    const QString kept = applyInputFilters(m_options.filters, m_lastText, edited);
    if (kept != edited) {
        m_filtering = true;
        if (m_line) {
            // Read before setText, which moves the cursor to the end. It is also held inside the
            // kept text: a cursor at 5 with 3 characters kept goes to 3.
            const int cursor = std::min<int>(m_line->cursorPosition(), int(kept.size()));
            m_line->setText(kept);
            m_line->setCursorPosition(cursor);
        } else {
            m_plain->setPlainText(kept);
            // setPlainText leaves the cursor at the start, where further typing would land in
            // front of the text.
            m_plain->moveCursor(QTextCursor::End);
        }
        m_filtering = false;
    }
    if (kept == m_lastText)
        return;
    m_lastText = kept;
    updatePlaceholder();
    // A new or removed line can change the height that sizeHint asks for; the height of a one-line
    // field does not depend on its text.
    if (m_plain)
        applyGeometry();
    update();
    // Comes last, when text, hint and height already agree, because the owner may read the field
    // or set it again from the callback.
    if (m_options.onChanged)
        m_options.onChanged(kept);
}

void KitTextInput::reform()
{
    // The editor draws no frame of its own; this widget draws border, label and error text. The
    // sheet holds both text sizes once, so a change of form only re-polishes the editor.
    QWidget *e = editor();
    if (e->styleSheet().isEmpty()) {
        const bool multi = isMultiLineField(m_options.minLines);
        // %1 takes the wide text size and %2 the narrow one; the second rule applies while the
        // kitNarrow property is true.
        e->setStyleSheet(QStringLiteral("* { border: none; background: transparent; padding: 0;"
                                        " font-size: %1px; }"
                                        " *[kitNarrow=\"true\"] { font-size: %2px; }")
                             .arg(textInputMetrics(m_kind, false, multi).textPx)
                             .arg(textInputMetrics(m_kind, true, multi).textPx));
    }
    const bool narrow = isNarrowForm();
    // An unset property reads as false, the same as wide. Without the isValid test a field that
    // starts wide would skip its first polish.
    if (e->property("kitNarrow").toBool() != narrow || !e->property("kitNarrow").isValid()) {
        e->setProperty("kitNarrow", narrow);
        // Qt does not match property selectors again by itself when the property changes, so the
        // style is taken off the editor and put back.
        e->style()->unpolish(e);
        e->style()->polish(e);
    }
    updatePlaceholder();
    applyGeometry();
    update();
}

QString KitTextInput::shownHint() const
{
    // A date field shows its fixed pattern whatever hint the owner gave.
    const QString hint
        = m_kind == TextInputKind::date ? QStringLiteral("dd/mm/yyyy") : m_options.hint;
    // A hint longer than the field ends in an ellipsis on its one line; wrapped, its second
    // line fell below a one-line field's edge.
    const int room = hintRoom();
    // With no room to measure against, the whole hint is returned; a later resize comes back here
    // through updatePlaceholder and cuts it.
    return room > 0 ? editor()->fontMetrics().elidedText(hint, Qt::ElideRight, room) : hint;
}

int KitTextInput::hintRoom() const
{
    if (m_line) {
        // For example, a contents width of 200 with no text margins leaves 196 for the hint.
        const QMargins margins = m_line->textMargins();
        // Two pixels each side are the line's own margin.
        return m_line->contentsRect().width() - margins.left() - margins.right() - 4;
    }
    // The margin is a real number and is rounded up, so the hint is cut slightly early rather than
    // late.
    return m_plain->viewport()->width() - 2 * int(std::ceil(m_plain->document()->documentMargin()));
}

// The editor stores the placeholder as a plain string, so this must run again after a change of
// text, focus, label, hint or width.
void KitTextInput::updatePlaceholder()
{
    // The hint shows once the label has floated onto the border, never under the label.
    const bool labelInside
        = !m_options.label.isEmpty() && !editor()->hasFocus() && text().isEmpty();
    QString placeholder = shownHint();
    if (labelInside)
        placeholder.clear();
    if (m_line)
        m_line->setPlaceholderText(placeholder);
    else
        m_plain->setPlaceholderText(placeholder);
}

// Sets the height in one of two ways: a fixed one from the kind and options, or the one sizeHint
// works out, which is the way of the textField kind. Run it again after a change of form, error
// text or number of lines.
void KitTextInput::applyGeometry()
{
    const TextInputMetrics m = metrics();
    const bool narrow = isNarrowForm();
    const bool hasError = !m_options.errorText.isEmpty() && m_kind != TextInputKind::date;
    // An infinite width counts as none given and leaves the field to its layout.
    const bool hasWidth = m_options.width && std::isfinite(*m_options.width);
    std::optional<int> fixedHeight;
    if (m_kind == TextInputKind::dense)
        fixedHeight = denseFieldFixedHeight(
            narrow, m_options.minLines, hasWidth, m_options.heightPx, hasError);
    else if (m_kind == TextInputKind::date)
        fixedHeight = m.defaultHeightPx;
    m_errorBand = errorBandHeight(width());
    // Adds just what a wrapped message needs beyond kErrorTextHeightPx. errorBandHeight does not
    // go below that constant while there is an error, so the difference is zero or more.
    if (fixedHeight && hasError)
        *fixedHeight += m_errorBand - kErrorTextHeightPx;
    if (fixedHeight) {
        // The label's room comes on top, so the frame keeps its height: 54 with an inset of 8
        // makes the widget 62 high, and without an error frameRect is 54 again.
        setFixedHeight(*fixedHeight + labelInset());
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        // sizeHint already counts the label's room and the error band, so nothing is added here.
        setFixedHeight(sizeHint().height());
    }
    if (m_kind == TextInputKind::dense && hasWidth && m_options.widthIsMaximum) {
        // The layout may squeeze the field below the given width but not stretch it beyond;
        // sizeHint asks for the full width.
        setMinimumWidth(0);
        setMaximumWidth(int(*m_options.width));
    } else if (m_kind == TextInputKind::dense && hasWidth) {
        setFixedWidth(int(*m_options.width));
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Placed here too, because padding or error band can change while the widget's size stays the
    // same, and then no resize event comes.
    placeEditor();
}

void KitTextInput::placeEditor()
{
    const TextInputMetrics m = metrics();
    const QRect frame = frameRect();
    editor()->setGeometry(frame.marginsRemoved(m.contentPadding));
    // With text of 14 px, a frame of 30 and padding of 8 above and below, 14 px are left, less
    // than 18. The editor then gets 22 px, starting 4 px below the frame's top.
    if (frame.height() - m.contentPadding.top() - m.contentPadding.bottom() < m.textPx + 4) {
        // A short box keeps the text line whole and centred rather than clipped by the padding.
        const int line = m.textPx + 8;
        editor()->setGeometry(frame.left() + m.contentPadding.left(),
            frame.top() + (frame.height() - line) / 2,
            frame.width() - m.contentPadding.left() - m.contentPadding.right(), line);
    }
}

QSize KitTextInput::sizeHint() const
{
    const TextInputMetrics m = metrics();
    const int line = QFontMetrics(editor()->font()).lineSpacing();
    // Keeps room above and below the glyphs when the font reports a tight line spacing.
    const int lineHeight = std::max(line, m.textPx + 6);
    int lines = 1;
    if (m_plain) {
        const int minLines = m_options.minLines.value_or(1);
        // Blocks are paragraphs, so text that wraps inside one still counts as one line.
        const int count = int(m_plain->document()->blockCount());
        // With minLines 3 and maxLines 6, two blocks give 3 lines, five give 5 and nine give 6,
        // the rest being reached by scrolling.
        lines = std::max(minLines, count);
        if (m_options.maxLines)
            lines = std::min(lines, *m_options.maxLines);
    }
    const bool hasError = !m_options.errorText.isEmpty() && m_kind != TextInputKind::date;
    int height = m.contentPadding.top() + m.contentPadding.bottom() + lines * lineHeight;
    // One-line dense and date fields are at least their default height; a textField follows its
    // padding and line height.
    if (m_kind != TextInputKind::textField && !m_plain)
        height = std::max(height, m.defaultHeightPx);
    const bool shrinking = m_kind == TextInputKind::dense && m_options.widthIsMaximum
        && m_options.width && std::isfinite(*m_options.width);
    // 200 is a nominal width: the Expanding policy lets the layout give the field more.
    return {shrinking ? int(*m_options.width) : 200,
        labelInset() + height + (hasError ? errorBandHeight(this->width()) : 0)};
}

int KitTextInput::labelInset() const
{
    // The floating label sits centred on the top border; the room above the frame keeps its
    // upper half inside the widget instead of clipped away.
    // A field given an exact height, and the underlined date field, keep their height.
    // A field given an exact height keeps it for its frame and grows by this room (the filter
    // fields' label was cut in half).
    if (m_options.label.isEmpty() || m_kind == TextInputKind::date)
        return 0;
    // Half the label's height, rounded up: 11 px gives 6. The floating font is measured even while
    // the label rests inside the field, so the height does not jump when the focus comes.
    return (QFontMetrics(labelFont(true)).height() + 1) / 2;
}

QFont KitTextInput::labelFont(bool floating) const
{
    QFont font(QStringLiteral("Inter"));
    const int px = metrics().labelPx;
    // Three quarters of the resting size, but at least 9 px: 16 gives 12, while 11 would give 8
    // and is raised to 9.
    font.setPixelSize(floating ? std::max(9, int(px * 0.75)) : px);
    return font;
}

QRectF KitTextInput::floatingLabelRect() const
{
    if (m_options.label.isEmpty())
        return {};
    const bool focused = editor()->hasFocus();
    const int borderWidth = focused ? 2 : 1;
    // A pen draws centred on its path, so the path moves in by half the border width. paintEvent
    // works out the same rectangle; change both together, or the label slips off the border.
    const QRectF frame = QRectF(frameRect())
                             .adjusted(borderWidth / 2.0, borderWidth / 2.0, -borderWidth / 2.0,
                                 -borderWidth / 2.0);
    const QFontMetricsF fm(labelFont(true));
    // Four pixels wider than the text. paintEvent starts the text 2 px in, which leaves a small
    // gap in the border at both ends.
    return QRectF(frame.left() + 10, frame.top() - fm.height() / 2,
        fm.horizontalAdvance(m_options.label) + 4, fm.height());
}

QRect KitTextInput::frameRect() const
{
    return rect().adjusted(0, labelInset(), 0, -errorBandHeight(width()));
}

int KitTextInput::errorBandHeight(int width) const
{
    if (m_options.errorText.isEmpty() || m_kind == TextInputKind::date)
        return 0;
    // A long message wraps onto more lines rather than running past the field's edge.
    const int lines = QFontMetrics(errorTextFont())
                          .boundingRect(QRect(0, 0, std::max(1, width - 24), 1 << 20),
                              Qt::TextWordWrap, m_options.errorText)
                          .height();
    return std::max(kErrorTextHeightPx, lines + 4);
}

QRect KitTextInput::errorTextRect() const
{
    const int band = errorBandHeight(width());
    return QRect(12, height() - band, width() - 24, band);
}

// The order of the tests is the order of priority: a date field looks at focus alone, an error on
// an enabled field beats the focus, and the focus beats the resting colours.
QColor KitTextInput::currentBorderColor() const
{
    const AppTheme &theme = kitTheme(this);
    const bool hasError = !m_options.errorText.isEmpty() && m_kind != TextInputKind::date;
    const bool focused = editor()->hasFocus();
    if (m_kind == TextInputKind::date)
        return focused ? theme.scheme.primary : withAlpha(theme.scheme.onSurface, 0.38);
    if (hasError && editor()->isEnabled())
        return getRed(theme.scheme.brightness);
    if (focused)
        return theme.scheme.primary;
    if (editor()->isEnabled())
        return theme.scheme.onSurface;
    // The resting border of a disabled field.
    return m_kind == TextInputKind::textField ? theme.scheme.primary : theme.scheme.onSurface;
}

bool KitTextInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor() && m_line && m_startShown) {
        // A click puts the cursor where it lands; the first key goes on from the end, as after
        // any text put in (or replaces what is selected). Focus alone leaves the start shown.
        if (event->type() == QEvent::MouseButtonPress)
            m_startShown = false;
        else if (event->type() == QEvent::KeyPress) {
            if (!m_line->hasSelectedText())
                m_line->end(false);
            m_startShown = false;
        }
    }
    if (watched == editor()) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // The focus widget has already changed when either event arrives, so hasFocus gives
            // the new state. Label position, border and hint all depend on it.
            updatePlaceholder();
            update();
        }
        // A one-line editor reports Enter through returnPressed instead. Modifiers are not looked
        // at, so Shift+Enter submits too; insertLineBreak is the way to add a line to such a
        // field.
        if (m_plain && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && m_options.enterSubmits) {
                if (m_options.onSubmitted)
                    m_options.onSubmitted(text());
                // Uses up the key, so the editor adds no line, even when no onSubmitted is set.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A new height set by applyGeometry can bring a nested resize. The band depends on the width alone
// and applyGeometry has stored it in m_errorBand by then, so the nested call finds it unchanged
// and the chain stops.
void KitTextInput::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A wrapped error takes as many lines as the new width needs.
    if (errorBandHeight(width()) != m_errorBand)
        applyGeometry();
    // The editor follows the frame, or it keeps the width the field had when it was made.
    placeEditor();
    // The hint is cut to the new width.
    updatePlaceholder();
}

void KitTextInput::mousePressEvent(QMouseEvent *event)
{
    // Presses arrive here from the label, the padding and the error text, outside the editor, and
    // still start typing.
    editor()->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

// Reads focus, text and options afresh, so code that changes one of them has to call update. The
// editor is a child widget and paints its text itself.
void KitTextInput::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = kitTheme(this);
    const TextInputMetrics m = metrics();
    const bool focused = editor()->hasFocus();
    const QColor border = currentBorderColor();
    const int borderWidth = focused ? 2 : 1;
    const QRectF frame = QRectF(frameRect())
                             .adjusted(borderWidth / 2.0, borderWidth / 2.0, -borderWidth / 2.0,
                                 -borderWidth / 2.0);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // The label sits inside an empty, unfocused field and floats onto the border otherwise.
    const QString label = m_options.label;
    const bool floating = focused || !text().isEmpty();
    const QColor labelColor = m_kind == TextInputKind::textField
        ? greyLabel(theme.scheme.brightness)
        : withAlpha(theme.scheme.onSurface, 0.7);
    // Stays empty when there is no label or it rests inside the field; the border is then drawn
    // whole.
    QRectF notch;
    if (!label.isEmpty() && floating)
        notch = floatingLabelRect();

    if (m_kind == TextInputKind::date) {
        p.setPen(QPen(border, borderWidth));
        p.drawLine(frame.bottomLeft(), frame.bottomRight());
    } else {
        p.setPen(QPen(border, borderWidth));
        p.setBrush(Qt::NoBrush);
        if (notch.isValid()) {
            p.save();
            QRegion clip(rect());
            // The border is left out behind the label by clipping, not painted over, so whatever
            // lies behind the field shows through. A region holds whole pixels, hence the aligned
            // rectangle.
            clip -= QRegion(notch.toAlignedRect());
            p.setClipRegion(clip);
            p.drawRoundedRect(frame, 8, 8);
            p.restore();
        } else {
            p.drawRoundedRect(frame, 8, 8);
        }
    }
    if (!label.isEmpty()) {
        p.setPen(focused ? theme.scheme.primary : labelColor);
        if (floating) {
            p.setFont(labelFont(true));
            p.drawText(notch.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
        } else if (m_kind != TextInputKind::date || text().isEmpty()) {
            p.setFont(labelFont(false));
            p.drawText(frame.adjusted(m.contentPadding.left(), 0, -m.contentPadding.right(), 0),
                Qt::AlignVCenter | Qt::AlignLeft, label);
        }
    }
    if (!m_options.errorText.isEmpty() && m_kind != TextInputKind::date) {
        p.setFont(errorTextFont());
        p.setPen(getRed(theme.scheme.brightness));
        p.drawText(errorTextRect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
            m_options.errorText);
    }
}

// The base class takes the options in the initializer list, before this body could run, so the
// lambda changes them on the way in.
VelmoraDenseTextField::VelmoraDenseTextField(TextInputOptions options, QWidget *parent)
    : KitTextInput(
        TextInputKind::dense,
        [&] {
            options.enabled = true;
            return std::move(options);
        }(),
        parent)
{
}

// Fixes what a date field may be: one line, enabled, without error text. The owner's filters are
// replaced, not added to; its label and callbacks stay.
VelmoraDateTextField::VelmoraDateTextField(TextInputOptions options, QWidget *parent)
    : KitTextInput(
        TextInputKind::date,
        [&] {
            options.enabled = true;
            options.minLines.reset();
            options.maxLines = 1;
            options.errorText.clear();
            options.filters = {dateCharactersFilter(), maxLengthFilter(20)};
            return std::move(options);
        }(),
        parent)
{
}

VelmoraTextFieldWithSave::VelmoraTextFieldWithSave(const QString &initialValue,
    std::function<void(const QString &)> onSave, const QString &label, const QString &hint,
    VelmoraTextFieldType type, std::optional<int> minLines, bool submitSaves, QWidget *parent)
    : QWidget(parent), m_initial(initialValue), m_onSave(std::move(onSave)), m_minLines(minLines),
      m_submitSaves(submitSaves)
{
    TextInputOptions options;
    options.label = label;
    options.hint = hint;
    options.minLines = minLines;
    if (type == VelmoraTextFieldType::number)
        options.filters = {numberInputFilter()};
    // Called after the filters, so the comparison with the stored value sees the accepted text.
    options.onChanged = [this](const QString &) { onTextChanged(); };
    options.onSubmitted = [this](const QString &) { submit(); };
    // A multi-line field adds lines on Enter unless Enter saves.
    options.enterSubmits = submitSaves;
    m_field = new VelmoraDenseTextField(std::move(options), this);
    // setText reports no change. That matters here, as onTextChanged uses m_save, which is made
    // just below.
    m_field->setText(initialValue);
    m_save = new VelmoraIconButton(
        glyph::save, [this] { save(); }, tx(l10n::geSave), 16, this);
    m_save->setObjectName(QStringLiteral("save_button"));
    m_save->hide();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_field, 1);
    row->addWidget(m_save, 0, Qt::AlignVCenter);
}

QString VelmoraTextFieldWithSave::text() const
{
    return m_field->text();
}

// Compares with the stored value rather than noting that a key was pressed: with "abc" stored,
// typing a "d" shows the button and deleting it hides the button again.
void VelmoraTextFieldWithSave::onTextChanged()
{
    const bool changed = m_field->text() != m_initial;
    if (changed == m_changed)
        return;
    m_changed = changed;
    m_save->setVisible(changed);
}

// Without an onSave the mark is still cleared and the button hidden.
void VelmoraTextFieldWithSave::save()
{
    if (m_onSave)
        m_onSave(m_field->text());
    m_changed = false;
    m_save->hide();
}

// Enter on an unchanged text saves nothing, so the owner gets no call for it.
void VelmoraTextFieldWithSave::submit()
{
    if (m_submitSaves) {
        if (m_changed)
            save();
        return;
    }
    // Reached only for one-line fields: a multi-line one adds the line itself.
    if (m_changed)
        save();
}

void VelmoraTextFieldWithSave::savePending()
{
    if (m_changed)
        save();
}

void VelmoraTextFieldWithSave::setSavesOnFocusLeave(bool saves)
{
    // Keeps a repeated call from installing or removing the filter again.
    if (saves == m_savesOnFocusLeave)
        return;
    m_savesOnFocusLeave = saves;
    if (QWidget *editor = m_field->editor()) {
        if (saves)
            editor->installEventFilter(this);
        else
            editor->removeEventFilter(this);
    }
}

// The event is passed on after saving, so the field's own filter on the same editor still redraws.
// The reason for the focus change is not looked at, so switching to another window saves too.
bool VelmoraTextFieldWithSave::eventFilter(QObject *watched, QEvent *event)
{
    if (m_savesOnFocusLeave && event->type() == QEvent::FocusOut && watched == m_field->editor())
        savePending();
    return QWidget::eventFilter(watched, event);
}

void VelmoraTextFieldWithSave::setInitialValue(const QString &value)
{
    // An owner that repeats the stored value does not wipe out an edit in progress.
    if (value == m_initial)
        return;
    m_initial = value;
    m_field->setText(value);
    // setText does not call onTextChanged, so mark and button are reset by hand.
    m_changed = false;
    m_save->hide();
}

VelmoraSaveableTextField::VelmoraSaveableTextField(const QString &initialValue,
    std::function<void(const QString &)> onSave, std::optional<double> width, QWidget *parent)
    : QWidget(parent), m_currentValue(initialValue), m_onSave(std::move(onSave))
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_display = new QWidget(this);
    m_display->setObjectName(QStringLiteral("saveable_display"));
    m_display->setAttribute(Qt::WA_Hover);
    m_display->setCursor(Qt::PointingHandCursor);
    m_display->setFixedHeight(54);
    // The box is a plain QWidget, so its hover and clicks are handled in this class's eventFilter.
    m_display->installEventFilter(this);
    auto *displayRow = new QHBoxLayout(m_display);
    displayRow->setContentsMargins(3, 3, 3, 3);
    displayRow->setSpacing(8);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *title = new QLabel(tx(l10n::geDisplayName), m_display);
    title->setObjectName(QStringLiteral("saveable_title"));
    title->setStyleSheet(QStringLiteral("font-size: 12px;"));
    auto *value = new QLabel(m_display);
    value->setObjectName(QStringLiteral("saveable_value"));
    m_displayValue = value;
    column->addWidget(title);
    column->addWidget(value);
    displayRow->addLayout(column, 1);
    auto *icon = new VelmoraGlyph(glyph::pencil, 18, std::nullopt, m_display);
    m_editIcon = icon;
    displayRow->addWidget(icon);
    m_editButton = new VelmoraIconButton(
        glyph::pencil, [this] { toggleEditMode(); }, tx(l10n::geEdit), 18, m_display);
    m_editButton->setObjectName(QStringLiteral("edit_button"));
    m_editButton->hide();
    displayRow->addWidget(m_editButton);

    m_editor = new QWidget(this);
    auto *editRow = new QHBoxLayout(m_editor);
    editRow->setContentsMargins(4, 0, 0, 0);
    editRow->setSpacing(4);
    TextInputOptions options;
    options.label = tx(l10n::geDisplayName);
    options.hint = tx(l10n::geUseCustomName);
    options.heightPx = 54;
    options.minLines = 1;
    options.maxLines = 1;
    options.onSubmitted = [this](const QString &) { saveChanges(); };
    m_field = new VelmoraDenseTextField(std::move(options), m_editor);
    m_saveButton = new VelmoraIconButton(
        glyph::save, [this] { saveChanges(); }, tx(l10n::geSave), 18, m_editor);
    m_saveButton->setObjectName(QStringLiteral("save_button"));
    editRow->addWidget(m_field, 1);
    editRow->addWidget(m_saveButton);

    m_stack->addWidget(m_display);
    m_stack->addWidget(m_editor);
    // An absent or infinite width leaves the widget to its layout.
    if (width && std::isfinite(*width))
        setFixedWidth(int(*width));
    m_follower = new KitFormFollower(this, [this](bool) { syncDisplay(); });
    m_field->setText(initialValue);
    syncDisplay();
}

QString VelmoraSaveableTextField::shownText() const
{
    return m_currentValue.isEmpty() ? tx(l10n::geUseCustomName) : m_currentValue;
}

// Brings the widgets in line with m_currentValue, m_hovered and m_editing; call it after changing
// any of them.
void VelmoraSaveableTextField::syncDisplay()
{
    // m_displayValue and m_editIcon are kept as QWidget pointers. The casts here hold because the
    // constructor puts a QLabel and a VelmoraGlyph in them.
    auto *value = static_cast<QLabel *>(m_displayValue);
    const QFontMetrics fm(value->font());
    // Leaves 60 px for what stands beside the text, but gives the text at least 40: a width of 200
    // allows 140, and a width of 80 allows 40 rather than 20.
    value->setText(fm.elidedText(shownText(), Qt::ElideRight, std::max(40, width() - 60)));
    value->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;")
                             .arg(cssColor(withAlpha(kitTheme(this).scheme.onSurface, 0.6))));
    // The resting edit glyph is practically invisible on a wide window.
    const bool narrow = m_follower && m_follower->isMobile();
    static_cast<VelmoraGlyph *>(m_editIcon)->setGlyphSize(narrow ? 18 : 1);
    m_editButton->setVisible(m_hovered);
    m_stack->setCurrentWidget(m_editing ? m_editor : m_display);
}

// Entering edit mode loads the stored value afresh. Leaving it through here drops what was typed;
// saveChanges is the way that keeps it.
void VelmoraSaveableTextField::toggleEditMode()
{
    m_editing = !m_editing;
    if (m_editing) {
        m_field->setText(m_currentValue);
        // Shown before the focus is set, since an editor on a hidden page cannot take the keyboard
        // yet.
        m_stack->setCurrentWidget(m_editor);
        m_field->editor()->setFocus(Qt::OtherFocusReason);
    }
    syncDisplay();
}

// Shows the new value at once and calls onSave later with the copy taken here, so a change to the
// field in between does not alter what is saved. The owner is called even when the text is the
// same as before.
void VelmoraSaveableTextField::saveChanges()
{
    const QString text = m_field->text();
    m_currentValue = text;
    m_editing = false;
    // Cleared by hand, so the edit button does not come back with the display; the next Enter
    // event sets it again.
    m_hovered = false;
    syncDisplay();
    // After the frame, and only while the field is still there.
    QTimer::singleShot(0, this, [this, text] {
        if (m_onSave)
            m_onSave(text);
    });
}

// Enter and Leave are passed on after the update, while the release is used up once it has
// switched the mode.
bool VelmoraSaveableTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_display) {
        switch (event->type()) {
        case QEvent::Enter:
            m_hovered = true;
            syncDisplay();
            break;
        case QEvent::Leave:
            m_hovered = false;
            syncDisplay();
            break;
        case QEvent::MouseButtonRelease:
            toggleEditMode();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora

#include "moc_velmora_text_fields.cpp"
