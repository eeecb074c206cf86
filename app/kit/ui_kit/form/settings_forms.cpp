/*
 * Builds the grouped settings page from a switch, form rows, setting tiles, titled sections and a
 * scrolling area that stacks them. Constructors assemble the child widgets once, and user actions
 * leave through callbacks the owner supplied. Colours come from iosGroupColors() by two routes:
 * row grounds are read afresh at each paint, while labels, section boxes and the scroll area use
 * style sheets rebuilt by restyle() on a palette change. Applying a style sheet can itself cause a
 * palette change, so the brightness last styled is kept in a dynamic property on the widget and an
 * unchanged one ends the pass early.
 */
#include "kit/ui_kit/form/settings_forms.h"

#include "kit/ui_kit/form/form_geometry.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/kit_form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

namespace {

IosGroupColors groupColors(const QWidget *w)
{
    return iosGroupColors(brightnessOf(w));
}

/// True once per brightness: style sheets are rebuilt only when the theme really changed, so a
/// sheet's own palette change does not restyle again.
bool brightnessChanged(QWidget *w)
{
    const int brightness = int(brightnessOf(w));
    const QVariant applied = w->property("kitStyledBrightness");
    // The property is invalid until the first call, so a new widget gets styled whatever its
    // brightness.
    if (applied.isValid() && applied.toInt() == brightness)
        return false;
    // Recorded before the caller applies its sheets, so a palette change arriving in the middle
    // already finds the new value and stops.
    w->setProperty("kitStyledBrightness", brightness);
    return true;
}
} // namespace

VelmoraSwitch::VelmoraSwitch(QWidget *parent) : QAbstractButton(parent)
{
    // Being checkable, the button flips its own state on a click; painting just reads isChecked().
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void VelmoraSwitch::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = kitTheme(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At the hinted 44 x 26 the track is 41 x 23, leaving room for the edge line and its
    // antialiasing.
    const QRectF track = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const QColor fill = isChecked()
        ? getGreen(theme.scheme.brightness)
        : QColor::fromRgba(theme.scheme.brightness == Brightness::Dark ? 0xFF39393D : 0xFFE9E9EA);
    // The pale track of an off switch (and the white knob on it) barely differs from a light
    // ground: both get an edge from the palette. One that cannot be used is faded, as check
    // boxes are, and keeps its edges.
    const QColor trackEdge = edgeAgainstGround(fill, palette());
    p.setOpacity(isEnabled() ? 1.0 : 0.5);
    // An edge colour with zero alpha stands for no edge, so no line is drawn.
    p.setPen(trackEdge.alpha() ? QPen(trackEdge, 1) : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The knob keeps 2 pixels from the track all round. With a 23-high track it is 19 wide and
    // sits at x = 3.5 when off and 42.5 - 2 - 19 = 21.5 when on.
    const double d = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    const QColor knobEdge = edgeAgainstGround(Qt::white, palette());
    p.setPen(knobEdge.alpha() ? QPen(knobEdge, 1) : QPen(Qt::NoPen));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
}

// Label, content and trailing may each be null. Those given are added to this row's layout, which
// makes them its children, so the row deletes them.
FormRow::FormRow(QWidget *label, QWidget *content, QWidget *trailing, std::function<void()> onTap,
    QWidget *parent)
    : QWidget(parent), m_onTap(std::move(onTap))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(0);
    if (label) {
        row->addWidget(label);
        row->addSpacing(12);
    }
    if (content) {
        row->addWidget(content, 1);
    } else {
        // Without content an empty stretch takes the free space, so the trailing widget still sits
        // at the right edge.
        row->addStretch(1);
    }
    if (trailing) {
        // The layout's own spacing is 0, so gaps are added by hand: 24 between content and
        // trailing, 12 when there is no content.
        if (content)
            row->addSpacing(12);
        row->addSpacing(12);
        row->addWidget(trailing);
    }
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
}

void FormRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The colour is looked up at each paint, so a theme change needs no restyling here.
    p.fillRect(rect(), groupColors(this).groupBackground);
}

void FormRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Acts on release, and only inside the row: pressing and then dragging out cancels the tap.
    if (m_onTap && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint()))
        m_onTap();
    QWidget::mouseReleaseEvent(event);
}

QString toString(IosSettingsListTileType type)
{
    switch (type) {
    case IosSettingsListTileType::navigation:
        return QStringLiteral("IosSettingsListTileType.navigation");
    case IosSettingsListTileType::toggle:
        return QStringLiteral("IosSettingsListTileType.toggle");
    case IosSettingsListTileType::info:
        return QStringLiteral("IosSettingsListTileType.info");
    case IosSettingsListTileType::action:
        return QStringLiteral("IosSettingsListTileType.action");
    }
    // Reached only for a value outside the enumerators, which gives a null string. Leaving out a
    // default case lets the compiler warn when a new type is not handled above.
    return {};
}

// The options are moved into m_options first, so the body must read them from there and not from
// the emptied parameter. Parts that the type or the texts do not call for stay null, and restyle()
// tests for that.
IosSettingsListTile::IosSettingsListTile(IosSettingsListTileOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options))
{
    setMinimumHeight(44);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    if (m_options.leading)
        row->addWidget(m_options.leading);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(m_options.title, this);
    m_title->setObjectName(QStringLiteral("tile_title"));
    texts->addWidget(m_title);
    if (!m_options.subtitle.isEmpty()) {
        m_subtitle = new QLabel(m_options.subtitle, this);
        m_subtitle->setObjectName(QStringLiteral("tile_subtitle"));
        texts->addWidget(m_subtitle);
    }
    // The texts take all the spare width, which pushes whatever the type adds to the right edge.
    row->addLayout(texts, 1);
    switch (m_options.type) {
    case IosSettingsListTileType::navigation:
        if (!m_options.trailingText.isEmpty()) {
            m_trailing = new QLabel(m_options.trailingText, this);
            row->addWidget(m_trailing);
            // Makes up the difference to the row's spacing of 12: 8 - 12 = -4, for a gap of 8
            // between text and chevron.
            row->addSpacing(8 - row->spacing());
        }
        m_chevron = new VelmoraGlyph(glyph::chevronRight, 16, std::nullopt, this);
        row->addWidget(m_chevron);
        break;
    case IosSettingsListTileType::toggle:
        m_switch = new VelmoraSwitch(this);
        m_switch->setChecked(m_options.switchValue.value_or(false));
        // Listens to clicked, not toggled: clicked comes from the user's action, so a setChecked()
        // from code does not call the owner back. The switch has already flipped by then, and the
        // callback gets the new state.
        connect(m_switch, &QAbstractButton::clicked, this, [this](bool on) {
            if (m_options.onSwitchChanged)
                m_options.onSwitchChanged(on);
        });
        row->addWidget(m_switch);
        break;
    case IosSettingsListTileType::info:
        if (!m_options.trailingText.isEmpty()) {
            m_trailing = new QLabel(m_options.trailingText, this);
            row->addWidget(m_trailing);
        }
        break;
    case IosSettingsListTileType::action:
        break;
    }
    if (m_options.onTap)
        setCursor(Qt::PointingHandCursor);
    // Comes last because it styles the labels and chevron made above.
    restyle();
}

void IosSettingsListTile::restyle()
{
    // Returns before touching any label unless the brightness differs from the one last applied.
    if (!brightnessChanged(this))
        return;
    const IosGroupColors c = groupColors(this);
    m_title->setStyleSheet(
        QStringLiteral("font-size: 17px; font-weight: 400; color: %1;").arg(cssColor(c.title)));
    const QString secondary = QStringLiteral("color: %1;").arg(cssColor(c.secondaryText));
    if (m_subtitle)
        m_subtitle->setStyleSheet(QStringLiteral("font-size: 15px; ") + secondary);
    if (m_trailing)
        m_trailing->setStyleSheet(QStringLiteral("font-size: 17px; ") + secondary);
    if (m_chevron)
        m_chevron->setColor(c.secondaryText);
}

void IosSettingsListTile::changeEvent(QEvent *event)
{
    // Theme switches reach the tile as palette changes; the brightness test in restyle() drops
    // those that alter nothing relevant.
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void IosSettingsListTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), groupColors(this).groupBackground);
}

void IosSettingsListTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The same tap rule as in FormRow: left button, released inside the tile.
    if (m_options.onTap && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint()))
        m_options.onTap();
    QWidget::mouseReleaseEvent(event);
}

// The children pass to the inner group box through its layout and are deleted with it. An empty
// header or footer creates no label, so its accessor returns null.
IosSettingsSection::IosSettingsSection(
    const QString &header, const QString &footer, std::vector<QWidget *> children, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(0);
    if (!header.isEmpty()) {
        m_header = new QLabel(header.toUpper(), this);
        m_header->setObjectName(QStringLiteral("section_header"));
        m_header->setContentsMargins(16, 16, 16, 8);
        column->addWidget(m_header);
    }
    m_group = new QWidget(this);
    m_group->setObjectName(QStringLiteral("section_group"));
    // Lets the style sheet's background and rounded corners be painted on a bare QWidget; the
    // separator lines below use the same attribute.
    m_group->setAttribute(Qt::WA_StyledBackground);
    auto *rows = new QVBoxLayout(m_group);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (size_t i = 0; i < children.size(); ++i) {
        // A line goes before each row but the first, so three rows get two lines and a single row
        // gets none.
        if (i > 0) {
            auto *line = new QWidget(m_group);
            line->setObjectName(QStringLiteral("section_separator"));
            line->setFixedHeight(1);
            line->setAttribute(Qt::WA_StyledBackground);
            auto *indent = new QHBoxLayout;
            indent->setContentsMargins(16, 0, 0, 0);
            indent->addWidget(line);
            rows->addLayout(indent);
            m_separators.push_back(line);
        }
        rows->addWidget(children[i]);
    }
    column->addWidget(m_group);
    if (!footer.isEmpty()) {
        m_footer = new QLabel(footer, this);
        m_footer->setObjectName(QStringLiteral("section_footer"));
        m_footer->setWordWrap(true);
        m_footer->setContentsMargins(16, 8, 16, 8);
        column->addWidget(m_footer);
    }
    restyle();
}

void IosSettingsSection::setOuterMargin(int horizontal, int vertical)
{
    // Replaces the 16 and 8 set in the constructor; the group's inner layout is not touched.
    layout()->setContentsMargins(horizontal, vertical, horizontal, vertical);
}

void IosSettingsSection::restyle()
{
    if (!brightnessChanged(this))
        return;
    const IosGroupColors c = groupColors(this);
    // One sheet on the group also reaches the separators, which are its children. The selectors go
    // by object name, so the backgrounds do not spread to the rows inside.
    m_group->setStyleSheet(
        QStringLiteral("QWidget#section_group { background: %1; border-radius: 10px; }"
                       "QWidget#section_separator { background: %2; }")
            .arg(cssColor(c.groupBackground), cssColor(c.separator)));
    const QString secondary = cssColor(c.secondaryText);
    if (m_header)
        m_header->setStyleSheet(
            QStringLiteral("font-size: 13px; letter-spacing: -0.08px; color: %1;").arg(secondary));
    if (m_footer)
        m_footer->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(secondary));
}

void IosSettingsSection::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

IosSettingsScrollView::IosSettingsScrollView(std::vector<QWidget *> children, QWidget *parent)
    : QScrollArea(parent), m_content(new QWidget), m_fade(new QTimer(this))
{
    setObjectName(QStringLiteral("IosSettingsScrollView"));
    // The content follows the width of the view, which suits a page with no horizontal bar, and
    // grows in height as its sections need.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->setObjectName(QStringLiteral("ios_settings_content"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(0);
    for (QWidget *child : children)
        column->addWidget(child);
    // Keeps the sections at the top when the page is shorter than the view.
    column->addStretch(1);
    // The content was made without a parent; from here on the scroll area owns it.
    setWidget(m_content);
    // The bar shows while scrolling and hides 1.2 s after the last move.
    m_fade->setSingleShot(true);
    m_fade->setInterval(scrollBarFadeDelayMs);
    verticalScrollBar()->hide();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Turning the bar off hides it but does not stop scrolling, so its value still changes and
    // brings it back. Starting a running timer restarts it: moves at 0 s and 1 s hide the bar at
    // 2.2 s. As the policy is "as needed", a page that fits shows no bar.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_fade->start();
    });
    connect(m_fade, &QTimer::timeout, this,
        [this] { setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); });
    restyle();
}

void IosSettingsScrollView::restyle()
{
    // The theme is read from the parent: this area's own palette flips while its style sheet is
    // applied, which used to restyle it again and again until the stack ran out.
    if (property("kitRestyling").toBool())
        return;
    const QWidget *source = parentWidget() ? parentWidget() : this;
    const int brightness = int(brightnessOf(source));
    // The same property as in brightnessChanged(), but compared with the parent's brightness,
    // which is why that helper is not used here.
    const QVariant applied = property("kitStyledBrightness");
    if (applied.isValid() && applied.toInt() == brightness)
        return;
    // Both properties must be set before setStyleSheet(), because the palette change it causes can
    // re-enter this method during the call.
    setProperty("kitStyledBrightness", brightness);
    setProperty("kitRestyling", true);
    const IosGroupColors c = groupColors(source);
    // Set on the scroll area itself so that it covers both the content, picked by object name, and
    // the scroll bar.
    setStyleSheet(QStringLiteral(
        "QWidget#ios_settings_content { background: %1; }"
        "QScrollBar:vertical { width: 3px; background: transparent; margin: 3px 0 3px 0; }"
        "QScrollBar::handle:vertical { background: %2; border-radius: 1.5px; min-height: 18px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }")
                      .arg(cssColor(c.pageBackground), cssColor(c.secondaryText)));
    // Must be cleared again, or every later theme change would stop at the first test.
    setProperty("kitRestyling", false);
}

void IosSettingsScrollView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QScrollArea::changeEvent(event);
}

} // namespace velmora

#include "moc_settings_forms.cpp"
