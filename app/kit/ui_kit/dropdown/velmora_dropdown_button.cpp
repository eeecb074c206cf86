/*
 * Draws a select field with an optional label above it and runs the choosing, working on plain
 * item strings and an index. The typed subclass hands both in through setItemLabels(), open()
 * shows a pop-up menu on desktop or a picker on mobile, and the picked index goes back through the
 * virtual chosen(). A choice does not move m_current here; that waits for the owner to pass in a
 * new value. A KitFormFollower tells which of the two forms applies, and sizes, border and fonts
 * follow it.
 */
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"

#include "kit/ui_kit/button/button_geometry.h"
#include "kit/ui_kit/theme/banded_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/kit_form.h"
#include "kit/ui_kit/utils/popup_placement.h"
#include "kit/ui_kit/utils/ui_language.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace velmora {

namespace {
constexpr char32_t kChevronDown = 57453;
constexpr int kDesktopHeightPx = 30;
constexpr int kMobileHeightPx = 44;
constexpr int kLabelGapPx = 8;
constexpr int kLabelLinePx = 16;
} // namespace

VelmoraDropdownBase::VelmoraDropdownBase(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The two forms differ in height, so a switch needs a new layout pass as well as a repaint.
    m_follower = new KitFormFollower(this, [this](bool) {
        updateGeometry();
        update();
    });
}

void VelmoraDropdownBase::setPlaceholder(const QString &placeholder)
{
    m_placeholder = m_givenPlaceholder = placeholder;
    update();
}

void VelmoraDropdownBase::setLabel(const QString &label)
{
    m_label = m_givenLabel = label;
    updateGeometry();
    update();
}

// A finite width is fixed; an infinite one lets the layout stretch the field. The explicit
// updateGeometry() covers a change from one finite width to another, where the size policy stays
// the same.
void VelmoraDropdownBase::setFieldWidth(double width)
{
    m_width = width;
    setSizePolicy(
        std::isfinite(width) ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateGeometry();
}

// Leaves QWidget's own enabled state alone: the widget still takes focus and events, and open() is
// what refuses.
void VelmoraDropdownBase::setDropdownEnabled(bool enabled)
{
    m_enabled = enabled;
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void VelmoraDropdownBase::setBorderVisible(bool visible)
{
    m_border = visible;
    update();
}

// Needs no updateGeometry(), since sizeHint() does not depend on the items.
void VelmoraDropdownBase::setItemLabels(QStringList labels, int current)
{
    m_labels = std::move(labels);
    m_current = current;
    update();
}

void VelmoraDropdownBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The label and placeholder came from the owner in the language of their day; the item
        // labels are made again by the owner's labelling.
        m_label = retranslatedText(m_givenLabel);
        // Starts from the text as given, not from the last translation, so repeated language
        // changes do not build on each other.
        m_placeholder = retranslatedText(m_givenPlaceholder);
        relabel();
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

QString VelmoraDropdownBase::shownText() const
{
    // The range test covers both -1 for no choice and an index past the end of the labels.
    return m_current >= 0 && m_current < m_labels.size() ? m_labels.at(m_current) : m_placeholder;
}

bool VelmoraDropdownBase::isMobileForm() const
{
    return m_follower->isMobile();
}

QColor VelmoraDropdownBase::borderColor() const
{
    const AppTheme &theme = kitTheme(this);
    if (isMobileForm())
        return withAlpha(theme.outlineColor, 0.2);
    return withAlpha(theme.outlineColor, m_enabled ? 0.6 : 0.3);
}

// Height taken above the field, gap included: 16 + 4 = 20 on desktop, 16 + 8 = 24 on mobile, 0
// without a label.
int VelmoraDropdownBase::labelHeight() const
{
    if (m_label.isEmpty())
        return 0;
    return kLabelLinePx + (isMobileForm() ? kLabelGapPx : 4);
}

QSize VelmoraDropdownBase::sizeHint() const
{
    const int field = isMobileForm() ? kMobileHeightPx : kDesktopHeightPx;
    // An infinite width has no int value, so the hint falls back to 200 and the Expanding policy
    // does the rest. A labelled desktop field of default width asks for 200 x 50.
    const int width = std::isfinite(m_width) ? int(m_width) : 200;
    return {width, labelHeight() + field};
}

QRectF VelmoraDropdownBase::fieldRect() const
{
    // The half-pixel inset centres the 1-pixel outline on whole pixels and keeps it inside the
    // widget.
    return QRectF(0, labelHeight(), width(), height() - labelHeight())
        .adjusted(0.5, 0.5, -0.5, -0.5);
}

void VelmoraDropdownBase::open()
{
    if (!m_enabled)
        return;
    if (isMobileForm()) {
        // Decided: with no items there is nothing to pick, so the picker stays shut.
        if (m_labels.isEmpty())
            return;
        const DropdownPicker picker = m_picker ? m_picker : defaultDropdownPicker();
        // The picker may answer after this widget is gone; the guarded pointer then reads null and
        // the answer is dropped.
        QPointer<VelmoraDropdownBase> self(this);
        // With no current item the picker is given index 0, the first row.
        picker(this, m_label, m_labels, m_current >= 0 ? m_current : 0,
            [self](std::optional<int> index) {
                if (self && index)
                    self->chosen(*index);
            });
        return;
    }
    if (m_menu)
        return;
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("dropdown_options"));
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu->setToolTipsVisible(true);
    m_menu->setMinimumWidth(width());
    const QFontMetrics fm(m_menu->font());
    for (int i = 0; i < m_labels.size(); ++i) {
        const QString full = m_labels.at(i);
        // An entry may grow to twice the field's width, at least 80: a 200-wide field cuts at 400.
        // The tooltip keeps the full text.
        QAction *action
            = m_menu->addAction(fm.elidedText(full, Qt::ElideRight, std::max(80, width() * 2)));
        action->setToolTip(full);
        action->setCheckable(true);
        action->setChecked(i == m_current);
        connect(action, &QAction::triggered, this, [this, i] { chosen(i); });
    }
    // The menu deletes itself on closing. Without this reset m_menu would dangle and the test
    // above would block every later opening.
    connect(m_menu, &QObject::destroyed, this, [this] { m_menu = nullptr; });
    popupMenuBeside(m_menu, this, 2);
}

void VelmoraDropdownBase::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
    QWidget::mouseReleaseEvent(event);
}

void VelmoraDropdownBase::keyPressEvent(QKeyEvent *event)
{
    // These keys are consumed even when open() declines, so they do not travel on to the parent.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Down) {
        open();
        return;
    }
    QWidget::keyPressEvent(event);
}

void VelmoraDropdownBase::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = kitTheme(this);
    const bool mobile = isMobileForm();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!m_label.isEmpty()) {
        QFont labelFont(QStringLiteral("Inter"));
        labelFont.setPixelSize(12);
        p.setFont(labelFont);
        p.setPen(theme.labelMedium.color);
        p.drawText(QRectF(0, 0, width(), kLabelLinePx), Qt::AlignLeft | Qt::AlignVCenter, m_label);
    }
    // Set after the label is drawn, so a disabled dropdown fades its field but not its label.
    if (!m_enabled)
        p.setOpacity(0.5);
    const QRectF field = fieldRect();
    // In bands: the frame's antialiased outline would go to Qt's painting pool and wait for it.
    paintInBands(p, rect(), BandedStyle::kFillBandRows, [&] {
        // The mobile field keeps its outline even when setBorderVisible(false) was called.
        p.setPen(m_border || mobile ? QPen(borderColor(), 1) : Qt::NoPen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(field, 8, 8);
    });

    const bool placeholder = m_current < 0 || m_current >= m_labels.size();
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(mobile ? 13 : 12);
    p.setFont(font);
    p.setPen(placeholder ? withAlpha(theme.scheme.onSurface, 0.6) : theme.scheme.onSurface);
    const int chevron = 16;
    const qreal padX = 12;
    // Leaves 12 on the left and 12 + 16 + 4 = 32 on the right for the chevron: a 200-wide widget
    // has a 199-wide field and 155 for text.
    const QRectF textRect = field.adjusted(padX, 0, -(padX + chevron + 4), 0);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(font).elidedText(shownText(), Qt::ElideRight, int(textRect.width())));
    p.setPen(theme.scheme.onSurface);
    p.setFont(lucideFont(chevron));
    p.drawText(QRectF(field.right() - padX - chevron, field.top(), chevron, field.height()),
        Qt::AlignCenter, lucideGlyph(kChevronDown));
}

} // namespace velmora

#include "moc_velmora_dropdown_button.cpp"
