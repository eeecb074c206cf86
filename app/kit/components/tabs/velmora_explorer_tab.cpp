#include "kit/components/tabs/velmora_explorer_tab.h"

#include "kit/ui_kit/button/velmora_buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

namespace velmora {

namespace {

constexpr char32_t kCloseGlyph = 0xE1B2;

QColor explorerTabTint(QColor c, double alpha)
{
    c.setAlphaF(alpha);
    return c;
}

} // namespace

VelmoraExplorerTab::VelmoraExplorerTab(QWidget *icon, const QString &label,
    std::optional<QColor> color, std::function<void()> onRemove, std::function<void(bool)> onHover,
    QWidget *parent)
    : QWidget(parent), m_color(color), m_onHover(std::move(onHover)),
      m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("velmoraExplorerTab"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setContentsMargins(2, 2, 2, 2);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6 + 2, 2, 2 + 2, 2);
    row->setSpacing(0);
    if (icon) {
        icon->setParent(this);
        row->addWidget(icon);
        row->addSpacing(4);
    }
    auto *text = new QLabel(label, this);
    text->setObjectName(QStringLiteral("explorerTabLabel"));
    QFont f = text->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    f.setWeight(QFont::Normal);
    text->setFont(f);
    row->addWidget(text);
    row->addSpacing(8);
    m_close = new VelmoraIconButton(kCloseGlyph, std::move(onRemove), {}, 12, this);
    m_close->setBorderless(true);
    row->addWidget(m_close);
    m_animation->setDuration(100);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_background = v.value<QColor>();
        update();
    });
    m_background = targetBackground();
}

QColor VelmoraExplorerTab::targetBackground() const
{
    if (m_color)
        return explorerTabTint(*m_color, m_hovered ? 0.7 : 0.3);
    if (!m_hovered)
        return Qt::transparent;
    return explorerTabTint(palette().color(QPalette::Highlight), 0.7);
}

void VelmoraExplorerTab::animateTo(const QColor &target)
{
    m_animation->stop();
    m_animation->setStartValue(m_background);
    m_animation->setEndValue(target);
    m_animation->start();
}

void VelmoraExplorerTab::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // The window may repeat an enter it already sent; the owner hears each change once.
    if (m_hovered)
        return;
    m_hovered = true;
    animateTo(targetBackground());
    if (m_onHover)
        m_onHover(true);
}

void VelmoraExplorerTab::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!m_hovered)
        return;
    m_hovered = false;
    animateTo(targetBackground());
    if (m_onHover)
        m_onHover(false);
}

void VelmoraExplorerTab::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
}

} // namespace velmora
