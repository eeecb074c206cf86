/*
 * Wires, sizes and paints the kit's buttons, in two families that share only setUpKitButton and
 * the label-free helpers around it. Setters store a value, then call refreshState when it can
 * change the enabled state, cursor or tooltip, updateGeometry when it can change the size, and
 * update when it changes only the look. The labelled family leaves its paint code in the base
 * class and varies through the kind and the virtual colour and enabled hooks. The icon button
 * repeats the same flow without a label. A form change runs the refresh, layout and repaint
 * together.
 */
#include "kit/ui_kit/button/velmora_buttons.h"

#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/kit_form.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velmora {

namespace {

// sizeHint measures with this font and paintEvent draws with it. Both must keep using it: the
// size, weight and letter spacing all change the label's width, so a different font in one of them
// would clip or elide labels.
QFont labelFont(int pixelSize)
{
    QFont font(QStringLiteral("JetBrainsMono"));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

constexpr double kDisabledOpacity = 0.5;

// Hover, a fixed size, the press callback only while enabled, and a new layout when the form
// changes.
KitFormFollower *setUpKitButton(
    QAbstractButton *button, std::function<void()> press, std::function<void()> refresh)
{
    button->setAttribute(Qt::WA_Hover);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The button is also the connection's context object, so the connection ends with it and the
    // captured press callback cannot outlive it.
    QObject::connect(button, &QAbstractButton::clicked, button, [button, press = std::move(press)] {
        if (button->isEnabled())
            press();
    });
    // The form passed in is ignored because refresh reads it again through isMobileForm.
    // updateGeometry is needed as well as update, since the size hint depends on the form and the
    // size policy is fixed.
    auto *follower = new KitFormFollower(button, [button, refresh](bool) {
        refresh();
        button->updateGeometry();
        button->update();
    });
    return follower;
}

} // namespace

VelmoraButtonBase::VelmoraButtonBase(
    ButtonKind kind, const QString &text, std::function<void()> onPressed, QWidget *parent)
    : QAbstractButton(parent), m_onPressed(std::move(onPressed)), m_kind(kind)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // The press callback looks up m_onPressed at click time, so setOnPressed can swap the action
    // without reconnecting.
    m_follower = setUpKitButton(
        this,
        [this] {
            if (m_onPressed)
                m_onPressed();
        },
        [this] { refreshState(); });
    // Must follow the assignment of m_follower, which isMobileForm dereferences. During this
    // constructor the call to computeEnabled reaches the base version, even for a subclass that
    // overrides it.
    refreshState();
}

bool VelmoraButtonBase::isMobileForm() const
{
    return m_follower->isMobile();
}

// A padding set by the caller replaces all four sides of the kind's padding, on both forms; the
// other sizes still come from the kind.
ButtonMetrics VelmoraButtonBase::metrics() const
{
    ButtonMetrics m = buttonMetrics(m_kind, isMobileForm());
    if (m_padding)
        m.padding = *m_padding;
    return m;
}

void VelmoraButtonBase::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
    refreshState();
}

// Zero means no glyph. A glyph is drawn and given room only if the kind's iconPx is also non-zero,
// so the width may change here.
void VelmoraButtonBase::setGlyph(char32_t glyph)
{
    m_glyph = glyph;
    updateGeometry();
    update();
}

void VelmoraButtonBase::setPadding(std::optional<QMargins> padding)
{
    m_padding = padding;
    updateGeometry();
    update();
}

void VelmoraButtonBase::setTooltipText(const QString &text)
{
    m_tooltip = text;
    refreshState();
}

// Derives enabled state, cursor and tooltip from the stored inputs, and must run after any of them
// changes. It overwrites a direct setEnabled call, so conditions belong in computeEnabled. The
// tooltip text stays in m_tooltip while hidden and returns once the kind, form and state allow it.
void VelmoraButtonBase::refreshState()
{
    const bool enabled = computeEnabled();
    setEnabled(enabled);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(buttonShowsTooltip(m_kind, isMobileForm(), enabled) ? m_tooltip : QString());
}

// With 12 px of padding on each side and a label 40.3 px wide, the width is 12 + 12 + 41 + 2 = 67.
// A 14 px icon with an 8 px gap makes it 89; with an empty label the gap is left out.
QSize VelmoraButtonBase::sizeHint() const
{
    const ButtonMetrics m = metrics();
    const QFontMetricsF fm(labelFont(m.labelPx));
    // Rounded up with a pixel to spare, so the painter never elides a label that fits.
    int width
        = m.padding.left() + m.padding.right() + int(std::ceil(fm.horizontalAdvance(text()))) + 2;
    if (m_glyph && m.iconPx)
        width += m.iconPx + (text().isEmpty() ? 0 : m.iconGapPx);
    return {width, m.heightPx};
}

void VelmoraButtonBase::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void VelmoraButtonBase::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Solid kinds return the same fill in every state, and paintEvent darkens it for hover and press.
// The remaining kinds show hover here, by going from transparent to the theme's hover colour.
QColor VelmoraButtonBase::fillColor(bool enabled) const
{
    const ComponentKitTheme &kit = kitComponentTheme(this);
    const AppTheme &theme = kitTheme(this);
    switch (m_kind) {
    case ButtonKind::primary:
        return kit.primary;
    case ButtonKind::destructive:
        return kit.destructive;
    default:
        return (enabled && (m_hovered || isDown())) ? theme.hoverColor : QColor(Qt::transparent);
    }
}

QColor VelmoraButtonBase::labelColor() const
{
    const AppTheme &theme = kitTheme(this);
    switch (m_kind) {
    case ButtonKind::primary:
        return theme.scheme.brightness == Brightness::Dark ? QColor(Qt::black) : QColor(Qt::white);
    case ButtonKind::destructive:
        return QColor(Qt::white);
    default:
        return theme.scheme.onSurface;
    }
}

void VelmoraButtonBase::paintEvent(QPaintEvent *)
{
    const ButtonMetrics m = metrics();
    const bool enabled = isEnabled();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The opacity covers fill, border, icon and label alike, so the colour hooks need no disabled
    // variant of their own.
    if (!enabled)
        p.setOpacity(kDisabledOpacity);
    // A 1 px pen is centred on the outline, so the half-pixel inset keeps the whole stroke inside
    // the widget and on whole pixels: a 100 by 30 button gets a box from 0.5 to 99.5 across and
    // 0.5 to 29.5 down.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = fillColor(enabled);
    // Applied after the virtual fillColor, so a custom background darkens too. The factors are
    // percentages that divide the colour's HSV value: 200 becomes about 182 on hover and 160 when
    // pressed.
    if (enabled && (m_hovered || isDown())
        && (m_kind == ButtonKind::primary || m_kind == ButtonKind::destructive))
        fill = fill.darker(isDown() ? 125 : 110);
    // An invalid colour, which the base class returns, means no border.
    const QColor border = borderColor();
    p.setPen(border.isValid() ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, 8, 8);

    const QColor label = labelColor();
    const QFont font = labelFont(m.labelPx);
    const QFontMetrics fm(font);
    const bool withIcon = m_glyph && m.iconPx;
    const int textWidth = fm.horizontalAdvance(text());
    const int contentWidth
        = textWidth + (withIcon ? m.iconPx + (text().isEmpty() ? 0 : m.iconGapPx) : 0);
    // Content centred; a button squeezed narrower than its content elides the label.
    const int available = width() - m.padding.left() - m.padding.right();
    // With a width of 100, padding of 10 on each side and 50 px of content, x is 10 + (80 - 50) /
    // 2 = 25. Content wider than the available space starts at the left padding.
    double x = m.padding.left() + std::max(0, available - contentWidth) / 2.0;
    if (withIcon) {
        p.setPen(label);
        p.setFont(lucideFont(m.iconPx));
        p.drawText(QRectF(x, 0, m.iconPx, height()), Qt::AlignCenter, lucideGlyph(m_glyph));
        x += m.iconPx + m.iconGapPx;
    }
    p.setPen(label);
    p.setFont(font);
    // Truncating x gives back the half pixel that centring can add, so rounding alone does not
    // make the label too wide: x = 25.5 in a 100 px button with 10 px of right padding leaves 65.
    const int room = std::max(0, width() - int(x) - m.padding.right());
    const QString shown = textWidth <= room ? text() : fm.elidedText(text(), Qt::ElideRight, room);
    p.drawText(
        QRectF(x, 0, std::max(room, textWidth), height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
}

VelmoraButton::VelmoraButton(const QString &text, std::function<void()> onPressed, QWidget *parent)
    : VelmoraButtonBase(ButtonKind::primary, text, std::move(onPressed), parent)
{
    // The base constructor ran before this class's members existed and used the base
    // computeEnabled. This second pass takes the enabled flag into account.
    refreshState();
}

void VelmoraButton::setEnabledFlag(bool enabled)
{
    m_enabledFlag = enabled;
    refreshState();
}

void VelmoraButton::setBackgroundColor(std::optional<QColor> color)
{
    m_background = color;
    update();
}

// The custom colour replaces only the fill. The label colour still follows the theme's brightness,
// whatever the background is.
QColor VelmoraButton::fillColor(bool enabled) const
{
    return m_background ? *m_background : VelmoraButtonBase::fillColor(enabled);
}

VelmoraButtonDestructive::VelmoraButtonDestructive(
    const QString &text, std::function<void()> onPressed, QWidget *parent)
    : VelmoraButtonBase(ButtonKind::destructive, text, std::move(onPressed), parent)
{
}

VelmoraTextButton::VelmoraTextButton(
    const QString &text, std::function<void()> onPressed, QWidget *parent)
    : VelmoraButtonBase(ButtonKind::text, text, std::move(onPressed), parent)
{
}

VelmoraTextIconButton::VelmoraTextIconButton(
    char32_t glyph, const QString &text, std::function<void()> onPressed, QWidget *parent)
    : VelmoraButtonBase(ButtonKind::textIcon, text, std::move(onPressed), parent)
{
    setGlyph(glyph);
}

VelmoraOutlinedButton::VelmoraOutlinedButton(
    const QString &text, std::function<void()> onPressed, QWidget *parent)
    : VelmoraButtonBase(ButtonKind::outlined, text, std::move(onPressed), parent)
{
}

void VelmoraOutlinedButton::setTextColor(std::optional<QColor> color)
{
    m_textColor = color;
    update();
}

// The chosen colour also tints a glyph, because paintEvent draws both with labelColor.
QColor VelmoraOutlinedButton::labelColor() const
{
    return m_textColor ? *m_textColor : kitTheme(this).scheme.onSurface;
}

// Returning a valid colour is what makes the base paintEvent draw an outline.
QColor VelmoraOutlinedButton::borderColor() const
{
    return withAlpha(kitTheme(this).scheme.onSurface, 0.8);
}

VelmoraOutlinedIconButton::VelmoraOutlinedIconButton(
    char32_t glyph, const QString &text, std::function<void()> onPressed, QWidget *parent)
    : VelmoraButtonBase(ButtonKind::outlinedIcon, text, std::move(onPressed), parent)
{
    setGlyph(glyph);
}

void VelmoraOutlinedIconButton::setBorderColor(std::optional<QColor> color)
{
    m_borderColor = color;
    update();
}

// A chosen colour is used with its own alpha; the 0.8 factor applies only to the theme's fallback.
QColor VelmoraOutlinedIconButton::borderColor() const
{
    return m_borderColor ? *m_borderColor : withAlpha(kitTheme(this).scheme.onSurface, 0.8);
}

VelmoraIconButton::VelmoraIconButton(char32_t glyph, std::function<void()> onPressed,
    const QString &tooltip, int baseSizePx, QWidget *parent)
    : QAbstractButton(parent), m_glyph(glyph), m_onPressed(std::move(onPressed)),
      m_tooltip(tooltip), m_baseSize(baseSizePx)
{
    // The follower must be stored before refreshState runs, as the tooltip rule asks it for the
    // form.
    m_follower = setUpKitButton(
        this,
        [this] {
            if (m_onPressed)
                m_onPressed();
        },
        [this] { refreshState(); });
    refreshState();
}

bool VelmoraIconButton::isMobileForm() const
{
    return m_follower->isMobile();
}

IconButtonMetrics VelmoraIconButton::metrics() const
{
    return iconButtonMetrics(m_baseSize, isMobileForm());
}

// Depends on the widget's enabled state, so it is up to date only once refreshState has applied
// the action and the flag.
QColor VelmoraIconButton::iconColor() const
{
    return iconButtonIconColor(kitTheme(this), isEnabled(), m_color, m_destructive);
}

void VelmoraIconButton::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
    refreshState();
}

void VelmoraIconButton::setEnabledFlag(bool enabled)
{
    m_enabledFlag = enabled;
    refreshState();
}

void VelmoraIconButton::setColor(std::optional<QColor> color)
{
    m_color = color;
    update();
}

// Being borderless affects the cursor, the size hint and the outline, hence all three calls.
void VelmoraIconButton::setBorderless(bool borderless)
{
    m_borderless = borderless;
    refreshState();
    updateGeometry();
    update();
}

void VelmoraIconButton::setDestructive(bool destructive)
{
    m_destructive = destructive;
    update();
}

// The size does not depend on the glyph, so a repaint is enough.
void VelmoraIconButton::setGlyph(char32_t glyph)
{
    m_glyph = glyph;
    update();
}

void VelmoraIconButton::setTooltipText(const QString &text)
{
    m_tooltip = text;
    refreshState();
}

// Pressing needs both an action and the flag; either one missing disables the button. The tooltip
// shows only on desktop and only while enabled.
void VelmoraIconButton::refreshState()
{
    const bool enabled = m_onPressed && m_enabledFlag;
    setEnabled(enabled);
    // The borderless form always shows the hand; the bordered one only while it can be pressed.
    setCursor(m_borderless || enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(!isMobileForm() && enabled ? m_tooltip : QString());
}

QSize VelmoraIconButton::sizeHint() const
{
    const IconButtonMetrics m = metrics();
    if (m_borderless) {
        // The square grows only if icon and padding need more: 26 against 16 + 2 * 4 = 24 stays
        // 26, while a 20 px icon would give 28.
        const int side = std::max(m.squarePx, m.iconPx + 2 * m.paddingPx);
        return {side, side};
    }
    return {m.squarePx, m.squarePx};
}

void VelmoraIconButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void VelmoraIconButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void VelmoraIconButton::paintEvent(QPaintEvent *)
{
    const IconButtonMetrics m = metrics();
    const QColor color = iconColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // withAlpha multiplies, so the outline fades with the icon: an icon colour at alpha 0.5 gives
    // a border at 0.1. No painter opacity is set here, because iconColor already carries the
    // disabled dimming.
    p.setPen(m_borderless ? Qt::NoPen : QPen(withAlpha(color, 0.2), 1));
    p.setBrush(isEnabled() && (m_hovered || isDown())
            ? iconButtonHoverColor(kitTheme(this), m_destructive)
            : QColor(Qt::transparent));
    p.drawRoundedRect(box, 6, 6);
    // The pen has to be set again, since the outline used either no pen or the faint one.
    p.setPen(color);
    p.setFont(lucideFont(m.iconPx));
    p.drawText(rect(), Qt::AlignCenter, lucideGlyph(m_glyph));
}

} // namespace velmora

#include "moc_velmora_buttons.cpp"
