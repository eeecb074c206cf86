/*
 * Draws two kinds of animated chip and turns mouse presses on them into calls to the owner. The
 * animations only hold numbers: each change asks for a repaint, and paintEvent turns the values
 * into a painter scale about the centre. In the filter chip, geometryFor feeds the height, the
 * painting, the hit tests and the tooltips, so a drawn button and its clickable area agree.
 * Removal has two stages, first the exit animation and then, from its finished signal, the owner's
 * callback. The text chip reports the wanted state and changes its look only when setSelected is
 * called.
 */
#include "kit/filter_editors/velmora_filter_chip.h"

#include "core/foundation/l10n/texts/tile_editor_texts.h"

#include "kit/ui_kit/button/button_geometry.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"

#include <QEnterEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

namespace velmora {

namespace {
constexpr int kGlyphPx = 12;

// The parent owns the animation, so it is deleted with the chip. Both ends are doubles because
// QVariantAnimation interpolates in the type of its values; integers 0 and 1 would jump with no
// steps between.
QVariantAnimation *makeAnimation(
    QObject *parent, int ms, QEasingCurve::Type curve, double from, double to)
{
    auto *a = new QVariantAnimation(parent);
    a->setDuration(ms);
    a->setStartValue(from);
    a->setEndValue(to);
    a->setEasingCurve(curve);
    return a;
}

double valueOf(const QVariantAnimation *a)
{
    return a->currentValue().toDouble();
}

// Blends each channel, alpha included, in a straight line: with t at 0.25, a channel going from
// 0.2 to 0.6 comes out at 0.3. The caller passes the hover progress, whose OutCubic curve does not
// overshoot, so t stays between 0 and 1.
QColor mix(const QColor &from, const QColor &to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
        float(from.greenF() + (to.greenF() - from.greenF()) * t),
        float(from.blueF() + (to.blueF() - from.blueF()) * t),
        float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

// Painter transforms apply to a point in reverse order of the calls: it is moved so that the
// centre is the origin, scaled, then moved back. With the centre at x 50 and a scale of 1.1, a
// point at x 100 lands at 105.
void scaleAboutCentre(QPainter &p, const QRectF &rect, double s)
{
    const QPointF centre = rect.center();
    p.translate(centre);
    p.scale(s, s);
    p.translate(-centre);
}

} // namespace

// The label is computed from m_filter, not from the parameter, which has been moved from by then.
// This relies on m_filter being declared before m_label.
VelmoraFilterChip::VelmoraFilterChip(VelmoraFilter filter, std::function<void()> onRemove,
    std::function<void()> onEdit, QWidget *parent)
    : QWidget(parent), m_filter(std::move(filter)), m_label(filterChipLabel(m_filter)),
      m_onRemove(std::move(onRemove)), m_onEdit(std::move(onEdit)),
      m_entry(makeAnimation(this, kFilterChipEntryMs, QEasingCurve::OutBack, 0.0, 1.0)),
      m_exit(makeAnimation(this, kFilterChipExitMs, QEasingCurve::InBack, 0.0, 1.0)),
      m_hover(makeAnimation(this, kFilterChipHoverMs, QEasingCurve::OutCubic, 0.0, 1.0))
{
    setObjectName(QStringLiteral("VelmoraFilterChip"));
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The height depends on how often the label wraps at a given width, so layouts have to ask
    // heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (QVariantAnimation *a : {m_entry, m_exit, m_hover})
        connect(a, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // The owner hears of the removal only after the chip has shrunk away.
    connect(m_exit, &QVariantAnimation::finished, this, [this] {
        if (m_onRemove)
            m_onRemove();
    });
    m_entry->start();
}

void VelmoraFilterChip::setFilter(const VelmoraFilter &filter)
{
    // The filter is stored even when its label turns out the same, since filter() has to return
    // the new one; only the relayout and the repaint are skipped.
    m_filter = filter;
    const QString label = filterChipLabel(m_filter);
    if (label == m_label)
        return;
    m_label = label;
    updateGeometry();
    update();
}

QFont VelmoraFilterChip::labelFont() const
{
    // Measuring and painting both take the font from here, so wrapped heights fit what is drawn. A
    // style size of 8 gives 10 and is raised to 11 pixels; a size of 12 gives 14.
    const TextStyle &style = appThemeOf(this).labelSmall;
    QFont f(style.family);
    // The small label slot is set for dense mono captions; a filter reads better a little larger.
    f.setPixelSize(std::max(11, int(style.sizePt) + 2));
    f.setWeight(QFont::Weight(std::max(style.weight, 500)));
    return f;
}

// Works out the wrapped height from the one-line width, without laying out the text. With room 100
// and an advance of 250, (250 + 99) / 100 gives 3 lines, so two line spacings are added to the
// font height. With no room it falls back to one line, which also keeps the division below from
// dividing by zero.
int VelmoraFilterChip::labelHeightFor(int width) const
{
    const int room = filterChipLabelRoom(width, hasEditButton());
    const QFontMetrics fm(labelFont());
    const int advance = fm.horizontalAdvance(m_label) + 1;
    if (room <= 0 || advance <= room)
        return fm.height();
    // Wrapped anywhere: as many lines as the label's width needs.
    const int lines = (advance + room - 1) / room;
    return fm.height() + (lines - 1) * fm.lineSpacing();
}

FilterChipGeometry VelmoraFilterChip::geometryFor(int width) const
{
    return filterChipGeometry(width, labelHeightFor(width), hasEditButton());
}

QSize VelmoraFilterChip::sizeHint() const
{
    // The added pixel is the same one that labelHeightFor adds, so both start from the same label
    // width.
    const int natural = filterChipNaturalWidth(
        QFontMetrics(labelFont()).horizontalAdvance(m_label) + 1, hasEditButton());
    // Within a narrow owner the label wraps and the chip grows in height instead.
    const int width = std::min(natural, maximumWidth());
    return QSize(width, heightForWidth(width));
}

QSize VelmoraFilterChip::minimumSizeHint() const
{
    // Layouts expand a size hint to this one: its height is the one-line height, never the
    // wrapped height of the narrowest chip.
    const int width = filterChipNaturalWidth(0, hasEditButton()) + 24;
    // At a width of about a million pixels the label does not wrap, which yields the one-line
    // height.
    return QSize(width, heightForWidth(1 << 20));
}

int VelmoraFilterChip::heightForWidth(int width) const
{
    return geometryFor(width).size.height();
}

QRect VelmoraFilterChip::editButtonRect() const
{
    return geometryFor(width()).edit;
}

QRect VelmoraFilterChip::removeButtonRect() const
{
    return geometryFor(width()).remove;
}

double VelmoraFilterChip::scale() const
{
    return filterChipScale(valueOf(m_entry), valueOf(m_exit), valueOf(m_hover));
}

QColor VelmoraFilterChip::labelColor() const
{
    // The text colour: the training domain's red read as an error on a valid filter.
    return appThemeOf(this).scheme.onSurface;
}

void VelmoraFilterChip::animateRemoval()
{
    // Further requests are ignored while the exit runs and after it has ended, so repeated clicks
    // do not report the removal twice.
    if (m_exit->state() == QAbstractAnimation::Running || valueOf(m_exit) >= 1.0)
        return;
    m_exit->start();
}

void VelmoraFilterChip::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    // Turning a running animation round continues from its current value, so a quick leave and
    // return does not jump. Only a stopped one has to be started, and it then begins at the end
    // that fits its direction.
    m_hover->setDirection(QAbstractAnimation::Forward);
    if (m_hover->state() != QAbstractAnimation::Running)
        m_hover->start();
}

void VelmoraFilterChip::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    // A point outside the chip, so that no button is drawn as hovered once the pointer has left.
    m_pointer = QPoint(-1, -1);
    m_hover->setDirection(QAbstractAnimation::Backward);
    if (m_hover->state() != QAbstractAnimation::Running)
        m_hover->start();
    update();
}

void VelmoraFilterChip::mouseMoveEvent(QMouseEvent *event)
{
    m_pointer = event->position().toPoint();
    update();
    QWidget::mouseMoveEvent(event);
}

void VelmoraFilterChip::mousePressEvent(QMouseEvent *event)
{
    // Each press drops the one before it, so a right press during a left click cancels that click.
    m_pressed = {};
    // No button reacts once the exit has begun. The state is tested as well as the value because
    // InBack first dips below zero, where the value alone would look as if nothing had started.
    if (event->button() != Qt::LeftButton || m_exit->state() == QAbstractAnimation::Running
        || valueOf(m_exit) > 0.0) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    if (removeButtonRect().contains(at))
        m_pressed = removeButtonRect();
    else if (hasEditButton() && editButtonRect().contains(at))
        m_pressed = editButtonRect();
    event->accept();
}

void VelmoraFilterChip::mouseReleaseEvent(QMouseEvent *event)
{
    // Clearing the stored rect before anything runs makes a press count at most once. The release
    // has to land in the same button; dragging off it and letting go does nothing.
    const QRect pressed = std::exchange(m_pressed, QRect());
    if (event->button() != Qt::LeftButton || pressed.isNull()
        || !pressed.contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (pressed == removeButtonRect())
        animateRemoval();
    else if (m_onEdit)
        m_onEdit();
}

bool VelmoraFilterChip::event(QEvent *event)
{
    // One widget holds two buttons with their own texts, so the tooltip is chosen by position.
    // Outside both buttons a tooltip still on screen is hidden.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (removeButtonRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), tx(l10n::tkRemoveFilter), this);
        else if (hasEditButton() && editButtonRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), tx(l10n::tkEditFilter), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void VelmoraFilterChip::paintEvent(QPaintEvent *)
{
    const double s = scale();
    if (s <= 0.0)
        return;
    const AppTheme theme = appThemeOf(this);
    const double hover = valueOf(m_hover);
    const FilterChipGeometry g = geometryFor(width());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // From here on the drawing uses unscaled chip coordinates, the same ones that the hit tests
    // use.
    scaleAboutCentre(p, QRectF(rect()), s);

    const QRectF pill = QRectF(rect()).adjusted(kFilterChipInsetXPx + 0.5,
        kFilterChipInsetYPx + 0.5, -kFilterChipInsetXPx - 0.5, -kFilterChipInsetYPx - 0.5);
    // A pill 24 high gets fully round ends with radius 12; a wrapped one 60 high is held at 14 and
    // looks like a rounded box.
    const double radius = std::min(pill.height() / 2, 14.0);
    if (hover > 0) {
        p.setPen(Qt::NoPen);
        // The shadow fades in with the hover: alpha 20 at half progress, 40 at the end.
        p.setBrush(QColor(0, 0, 0, int(40 * hover)));
        p.drawRoundedRect(pill.translated(0, 1.5), radius, radius);
    }
    p.setBrush(theme.scheme.surface);
    p.setPen(QPen(mix(theme.scheme.secondary, theme.scheme.primary, hover), 1));
    p.drawRoundedRect(pill, radius, radius);

    p.setFont(labelFont());
    p.setPen(labelColor());
    p.drawText(g.label, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap | Qt::TextWrapAnywhere,
        m_label);

    const QColor glyphColor = theme.scheme.onSurface;
    p.setFont(lucideFont(kGlyphPx));
    // The pointer is compared with the unscaled rect, as in the click test, so the highlighted
    // button is the one a click would hit.
    auto drawButton = [&](const QRect &r, char32_t glyph) {
        const bool over = r.contains(m_pointer);
        if (over) {
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(glyphColor, 0.1));
            p.drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
        }
        p.setPen(withAlpha(glyphColor, over ? 1.0 : 0.7));
        p.drawText(r, Qt::AlignCenter, lucideGlyph(glyph));
    };
    if (hasEditButton())
        drawButton(g.edit, glyph::pencil);
    drawButton(g.remove, glyph::x);
}

VelmoraTextFilterChip::VelmoraTextFilterChip(
    QString label, bool selected, std::function<void(bool)> onSelected, QWidget *parent)
    : QWidget(parent), m_label(std::move(label)), m_selected(selected),
      m_onSelected(std::move(onSelected)),
      m_animation(makeAnimation(this, kTextFilterChipMs, QEasingCurve::OutElastic, 1.0, 1.1))
{
    setObjectName(QStringLiteral("VelmoraTextFilterChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Created selected: already at the end, without animating.
    if (m_selected)
        m_animation->setCurrentTime(kTextFilterChipMs);
}

void VelmoraTextFilterChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // The direction has to be set before the start, because a stopped animation takes its starting
    // point from it: 1.0 when selecting, 1.1 when deselecting.
    m_animation->setDirection(
        selected ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    if (m_animation->state() != QAbstractAnimation::Running)
        m_animation->start();
    updateGeometry();
    update();
}

double VelmoraTextFilterChip::scale() const
{
    return textFilterChipScale(m_selected, valueOf(m_animation));
}

// Dark with selected and light with unselected give white; the other two pairs give black.
QColor VelmoraTextFilterChip::backgroundColor() const
{
    const bool dark = brightnessOf(this) == Brightness::Dark;
    // Selected chips stand out against the page: the page's opposite colour.
    return (dark == m_selected) ? QColor(Qt::white) : QColor(Qt::black);
}

QColor VelmoraTextFilterChip::textColor() const
{
    return backgroundColor() == QColor(Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
}

QFont VelmoraTextFilterChip::labelFont() const
{
    QFont f(QStringLiteral("JetBrainsMono"));
    f.setPixelSize(12);
    f.setBold(m_selected);
    return f;
}

QSize VelmoraTextFilterChip::sizeHint() const
{
    QFont bold = labelFont();
    bold.setBold(true);
    // Room for the bold label and the 1.1 scale, so a toggle never re-lays the row.
    const QFontMetrics fm(bold);
    // A bold label 60 wide gives (60 + 24) * 1.1 = 92.4, cut to 92, plus 2 for 94. The height is
    // 35 + 2 = 37 for each label. The added 2 makes up for the cut fraction.
    return QSize(int((fm.horizontalAdvance(m_label) + 24) * 1.1) + 2, int(32 * 1.1) + 2);
}

void VelmoraTextFilterChip::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the chip reports nothing, so a press can be cancelled by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        if (m_onSelected)
            m_onSelected(!m_selected);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void VelmoraTextFilterChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm(labelFont());
    // This is the unscaled body, smaller than the widget, which reserves room for the enlarged
    // chip. Centring it lets the scale grow evenly to all sides.
    const QSizeF body(fm.horizontalAdvance(m_label) + 24, 32);
    QRectF chip(QPointF(0, 0), body);
    chip.moveCenter(QRectF(rect()).center());
    scaleAboutCentre(p, chip, scale());
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawRoundedRect(chip.translated(0, 2), 8, 8);
    }
    p.setBrush(backgroundColor());
    // The faint outline is for unselected chips; a selected one has its shadow instead.
    p.setPen(m_selected ? Qt::NoPen : QPen(withAlpha(textColor(), 0.25), 1));
    p.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.setFont(labelFont());
    p.setPen(textColor());
    p.drawText(chip, Qt::AlignCenter, m_label);
}

} // namespace velmora

#include "moc_velmora_filter_chip.cpp"
