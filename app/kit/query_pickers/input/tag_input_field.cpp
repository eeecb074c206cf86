/*
 * Implements an add button that opens into a text field with save and cancel buttons, and the
 * floating panel of tag chips that goes with it. One animation value, eased by progress(), drives
 * the size hint, the opacities and the placement, so opening and closing share the same code.
 * Typing asks the controller for matches and replaces the panel. A clicked chip comes back through
 * a queued call that fills the field and then submits it. The field and its two buttons are built
 * on first use, so code that may run earlier checks m_field first.
 */
#include "kit/query_pickers/input/tag_input_field.h"

#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/sessions_texts.h"
#include "features/tag_store/tag_controller.h"
#include "kit/query_pickers/input/tag_input_field_geometry.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/tags/tag_chip_squared.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/utils/width_classes.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {
constexpr int kAnimationMs = 200;
constexpr int kPanelWidthPx = 300;
constexpr int kPanelMaxHeightPx = 200;
// Measured from the top of the text field, not its bottom: with 26 px buttons the panel starts 9
// px below the field.
constexpr int kPanelOffsetPx = 35;
constexpr int kPanelPaddingPx = 8;
constexpr int kChipGapPx = 6;

} // namespace

// Places the chips by hand and then fixes the panel's size, so the layout is done once and a
// changed list needs a new panel. Neither the panel nor its chips accept focus, which leaves the
// cursor in the text field while a chip is clicked.
TagSuggestionPanel::TagSuggestionPanel(const std::vector<AbstractTag> &suggestions,
    std::function<void(const QString &)> onChosen, QWidget *window)
    : QWidget(window), m_onChosen(std::move(onChosen))
{
    setObjectName(QStringLiteral("tag_suggestion_panel"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Chips flow into rows of the panel's width.
    int x = kPanelPaddingPx, y = kPanelPaddingPx, rowHeight = 0;
    for (const AbstractTag &tag : suggestions) {
        auto *chip = new TagChipSquared(tag.color, tag.displayName(), 0.9, {}, this);
        chip->setObjectName(QStringLiteral("tag_suggestion_chip"));
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setCursor(Qt::PointingHandCursor);
        // The filter reads the name back from the chip itself, so it needs no lookup from widget
        // to tag.
        chip->setProperty("tagName", tag.displayName());
        chip->installEventFilter(this);
        const QSize hint = chip->sizeHint();
        // The first test keeps a chip that is too wide for the row where it is, instead of
        // wrapping to leave an empty row. With chips 120, 120 and 60 wide and 20 high, the first
        // two start at 8 and 134; the third would run from 260 to 320, past the limit of 292, so
        // it moves to x = 8, y = 34.
        if (x > kPanelPaddingPx && x + hint.width() > kPanelWidthPx - kPanelPaddingPx) {
            x = kPanelPaddingPx;
            y += rowHeight + kChipGapPx;
            rowHeight = 0;
        }
        chip->setGeometry(x, y, hint.width(), hint.height());
        x += hint.width() + kChipGapPx;
        rowHeight = std::max(rowHeight, hint.height());
        m_chips.push_back(chip);
    }
    // Adds the last row, which the loop has not yet counted in y: with y = 34 and 20 px chips the
    // height is 62. An empty list gives 16.
    resize(kPanelWidthPx, std::min(kPanelMaxHeightPx, y + rowHeight + kPanelPaddingPx));
}

// Watches the chips on the panel's behalf. A release counts only inside the chip that got the
// press, so dragging off a chip before letting go chooses nothing.
bool TagSuggestionPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *release = static_cast<QMouseEvent *>(event);
        auto *chip = qobject_cast<QWidget *>(watched);
        if (chip && release->button() == Qt::LeftButton
            && chip->rect().contains(release->position().toPoint()) && m_onChosen) {
            const QString name = chip->property("tagName").toString();
            // Called through a local copy, because the callback may take the panel down and
            // m_onChosen with it. Nothing after the call touches a member.
            auto chosen = m_onChosen;
            chosen(name);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TagSuggestionPanel::paintEvent(QPaintEvent *)
{
    const ComponentKitTheme kit = kitThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Raised: a soft shadow ring under the card.
    p.setPen(Qt::NoPen);
    // This shape reaches the bottom edge while the card drawn over it ends 1.5 px higher, so a
    // thin dark strip stays visible below the card.
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(QRectF(rect()).adjusted(0, 1, 0, 0), 8, 8);
    p.setPen(QPen(kit.border, 1));
    p.setBrush(kit.popover);
    // The half-pixel inset puts the 1 px border on pixel centres, which keeps it sharp under
    // antialiasing.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5), 8, 8);
}

TagInputField::TagInputField(TagController *controller,
    std::function<void(const QString &)> onTagAdded, double expandedWidth,
    std::optional<char32_t> icon, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_onTagAdded(std::move(onTagAdded)),
      m_expandedWidth(expandedWidth), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("tag_input_field"));
    // Runs linearly from 0 to 1; the easing is added in progress(), so read the position there and
    // not from the raw value.
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kAnimationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] {
        // The layout has to ask for the size hint again on each step. The parts are placed here as
        // well, since no resize event comes when the layout leaves the width unchanged.
        updateGeometry();
        applyGeometry();
    });

    m_addButton = new VelmoraIconButton(
        icon.value_or(glyph::plus), [this] { expand(); }, tx(l10n::pickerAddTag), 14, this);
    m_addButton->setObjectName(QStringLiteral("tag_input_add"));

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    applyGeometry();
}

TagInputField::~TagInputField()
{
    // The panel is a child of the window, so it would outlive this field while its callback still
    // points here.
    hideSuggestions();
}

// Creates the field, both buttons and their fades together, so a non-null m_field stands for all
// of them. It is const because the const accessors call it, which is why those members are
// mutable.
void TagInputField::buildOpenParts() const
{
    if (m_field)
        return;
    auto *self = const_cast<TagInputField *>(this);
    const AppTheme theme = appThemeOf(parentWidget() ? parentWidget() : self);
    m_field = new QLineEdit(self);
    m_field->hide();
    m_field->setObjectName(QStringLiteral("tag_input_line"));
    m_field->setPlaceholderText(tx(l10n::pickerTagName));
    m_field->setFrame(false);
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::PlaceholderText, theme.iconColor);
    m_field->setPalette(palette);
    m_field->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; background: transparent; font-size: 12px; }"));
    // Lets eventFilter() see the field lose focus.
    m_field->installEventFilter(self);
    connect(m_field, &QLineEdit::textChanged, self, [self] { self->onTextChanged(); });
    connect(m_field, &QLineEdit::returnPressed, self, [self] { self->submit(); });
    m_fieldFade = new QGraphicsOpacityEffect(m_field);
    m_field->setGraphicsEffect(m_fieldFade);

    m_saveButton = new VelmoraIconButton(
        glyph::check, [self] { self->submit(); }, tx(l10n::pickerSaveTag), 14, self);
    m_saveButton->hide();
    m_saveButton->setObjectName(QStringLiteral("tag_input_save"));
    m_saveFade = new QGraphicsOpacityEffect(m_saveButton);
    m_saveButton->setGraphicsEffect(m_saveFade);
    m_cancelButton = new VelmoraIconButton(
        glyph::x, [self] { self->collapse(); }, tx(l10n::commonCancel), 14, self);
    m_cancelButton->hide();
    m_cancelButton->setObjectName(QStringLiteral("tag_input_cancel"));
    m_cancelFade = new QGraphicsOpacityEffect(m_cancelButton);
    m_cancelButton->setGraphicsEffect(m_cancelFade);
    // Tab goes through the open parts before the closed button, as when built with it: after the
    // last widget before the button that takes the focus.
    QWidget *before = m_addButton->previousInFocusChain();
    // The focus chain is a ring, so the window serves as the stop when no earlier widget takes
    // focus.
    while (before != window() && before->focusPolicy() == Qt::NoFocus)
        before = before->previousInFocusChain();
    // The resulting order is before, field, save, cancel, and then the add button.
    QWidget::setTabOrder(before, m_field);
    QWidget::setTabOrder(m_field, m_saveButton);
    QWidget::setTabOrder(m_saveButton, m_cancelButton);
    // Brings the new parts in line with the current state; asked for while closed, they stay
    // hidden.
    self->applyGeometry();
}

// Not a plain getter: the first call builds the open parts, as it does for the two button
// accessors below. Use hasOpenParts() to look without building.
QLineEdit *TagInputField::lineEdit() const
{
    buildOpenParts();
    return m_field;
}

VelmoraIconButton *TagInputField::saveButton() const
{
    buildOpenParts();
    return m_saveButton;
}

VelmoraIconButton *TagInputField::cancelButton() const
{
    buildOpenParts();
    return m_cancelButton;
}

double TagInputField::buttonSize() const
{
    return tagInputButtonSize(isMobileSize(this));
}

double TagInputField::progress() const
{
    return tagInputEase(m_animation->currentValue().toDouble());
}

// Gives 0 while the field is hidden, which includes the case of a hidden ancestor.
double TagInputField::fieldWidth() const
{
    return m_field && m_field->isVisible() ? m_field->width() : 0.0;
}

QSize TagInputField::sizeHint() const
{
    const double button = buttonSize();
    const double t = progress();
    // While collapsing, the flag is already false but t is above 0, so the hint shrinks step by
    // step instead of jumping to the button's size. For an expanded width of 200 and 26 px
    // buttons, t = 0.5 gives 100 + 58 = 158.
    if (!m_expanded && t <= 0.0)
        return {int(button), int(button)};
    return {int(std::ceil(m_expandedWidth * t + tagInputReservedWidth(button))), int(button)};
}

QSize TagInputField::minimumSizeHint() const
{
    // A width of 0 lets a tight layout squeeze the row; applyGeometry() then takes the loss from
    // the text field.
    return {0, int(buttonSize())};
}

void TagInputField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyGeometry();
}

// Derives visibility, opacity and position from the flag, the progress and the current width
// alone, so it can run at any time and repeatedly, also before the open parts exist.
void TagInputField::applyGeometry()
{
    const double button = buttonSize();
    const double t = progress();
    const int b = int(button);
    const bool open = m_expanded || t > 0.0;
    int x = 0;
    if (m_field) {
        m_field->setVisible(open);
        m_saveButton->setVisible(open);
        m_cancelButton->setVisible(open);
        m_fieldFade->setOpacity(t);
        m_saveFade->setOpacity(t);
        m_cancelFade->setOpacity(t);
    }
    if (open && m_field) {
        // Passes true even while collapsing, as the buttons still need their room then. In a 150
        // px row with 26 px buttons a 200 px field is cut to 92, save sits at 96 and cancel at
        // 124, ending exactly at 150.
        const int field
            = int(tagInputFieldWidth(m_expandedWidth * t, double(width()), true, button));
        m_field->setGeometry(0, 0, field, b);
        x = field + 4;
        m_saveButton->setGeometry(x, 0, b, b);
        x += b + 2;
        m_cancelButton->setGeometry(x, 0, b, b);
        x += b;
    }
    // The closed button shrinks away while the field opens.
    const double scale = 1.0 - t;
    // The expanded flag hides this button at once, so the scaling is seen on the way back: at t =
    // 0.5 a 26 px button is 13 px, inset by 6 to stay centred.
    const int s = int(std::lround(button * scale));
    m_addButton->setVisible(!m_expanded && s > 0);
    m_addButton->setGeometry(x + (b - s) / 2, (b - s) / 2, s, s);
}

void TagInputField::expand()
{
    if (m_expanded)
        return;
    // Must come before the flag is set, since code guarded by m_expanded uses m_field without a
    // null check.
    buildOpenParts();
    m_expanded = true;
    // When a collapse is still running, start() does nothing and the new direction alone turns the
    // animation round from its current value.
    m_animation->setDirection(QAbstractAnimation::Forward);
    m_animation->start();
    updateGeometry();
    applyGeometry();
    QTimer::singleShot(100, this, [this] {
        // The field may have been collapsed again within the 100 ms.
        if (m_expanded)
            m_field->setFocus(Qt::OtherFocusReason);
    });
}

void TagInputField::collapse()
{
    if (!m_expanded)
        return;
    m_animation->setDirection(QAbstractAnimation::Backward);
    m_animation->start();
    m_expanded = false;
    // Cleared after the flag drops, so onTextChanged() returns early and no lookup runs for the
    // empty text. That early return is also why the panel is hidden explicitly next.
    m_field->clear();
    hideSuggestions();
    updateGeometry();
    applyGeometry();
}

// Serves the return key, the save button and a chosen suggestion. Blank or whitespace-only text
// leaves the field open and reports nothing.
void TagInputField::submit()
{
    if (!m_field)
        return;
    const QString name = m_field->text().trimmed();
    if (name.isEmpty())
        return;
    if (m_onTagAdded)
        m_onTagAdded(name);
    // collapse() returns early when the field is not expanded, so the text is cleared here too.
    m_field->clear();
    collapse();
}

void TagInputField::selectSuggestion(const QString &name)
{
    buildOpenParts();
    m_field->setText(name);
    // Must follow setText(), which runs onTextChanged() and may open a new panel for the full
    // name.
    hideSuggestions();
    // If the field is collapsed within the 50 ms, its text is gone and submit() finds nothing to
    // send.
    QTimer::singleShot(50, this, [this] { submit(); });
}

void TagInputField::onTextChanged()
{
    if (!m_expanded || !isVisible())
        return;
    const QString text = m_field->text();
    // The guarded pointer turns null when the controller is destroyed, which then counts as no
    // matches.
    m_suggestions = m_controller ? m_controller->getAbstractTagSuggestions(text)
                                 : std::vector<AbstractTag> {};
    if (!m_suggestions.empty() && !text.isEmpty())
        showSuggestions();
    else
        hideSuggestions();
}

void TagInputField::showSuggestions()
{
    // Each change of text that has matches builds a fresh panel, so the old one has to go first.
    hideSuggestions();
    // As a child of the window the panel can extend beyond this small widget without being
    // clipped; its position therefore has to be mapped into window coordinates.
    QWidget *top = window();
    auto *panel = new TagSuggestionPanel(
        m_suggestions,
        [this](const QString &name) {
            // The panel goes away inside; let its event finish first.
            QMetaObject::invokeMethod(
                this, [this, name] { selectSuggestion(name); }, Qt::QueuedConnection);
        },
        top);
    panel->move(m_field->mapTo(top, QPoint(0, kPanelOffsetPx)));
    panel->show();
    panel->raise();
    m_panel = panel;
}

void TagInputField::hideSuggestions()
{
    if (m_panel) {
        m_panel->hide();
        // Deferred deletion, because an event of the panel may still be on the stack.
        m_panel->deleteLater();
    }
    // Reset at once, so isShowingSuggestions() is false even while the old panel awaits deletion.
    m_panel = nullptr;
}

bool TagInputField::eventFilter(QObject *watched, QEvent *event)
{
    // An open panel holds the field open when focus leaves.
    if (watched == m_field && event->type() == QEvent::FocusOut && m_expanded && !m_panel) {
        // Checks again after 100 ms, so focus that returns quickly, or a panel opened meanwhile,
        // prevents the collapse.
        QTimer::singleShot(100, this, [this] {
            if (m_expanded && !m_field->hasFocus() && !m_panel)
                collapse();
        });
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora

#include "moc_tag_input_field.cpp"
