#include "views/session_details/view/session_details_parts.h"

#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/utils/painted_text_item.h"
#include "kit/ui_kit/utils/wrapped_label.h"
#include "views/session_details/view/session_section_style.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <functional>

namespace velmora::session_details {

namespace style {

QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(a);
    return c;
}

bool isDark(const QWidget *w)
{
    return brightnessOf(w) == Brightness::Dark;
}

QLabel *label(const QString &text, QWidget *parent, int pixelSize, QFont::Weight weight)
{
    // Wrapped, a label is asked its height for the same widths many times over.
    auto *l = new WrappedLabel(text, parent);
    // Never rich text: a label left to guess checks every text it is given.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    l->setFont(f);
    styleLabel(l, pixelSize, weight);
    return l;
}

void tint(QLabel *l, const QColor &color)
{
    // A sheet of the label's own, so it carries the size and weight too.
    l->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2; color: %3;")
                         .arg(l->property("vpx").toInt())
                         .arg(l->property("vweight").toInt())
                         .arg(cssColor(color)));
}

namespace {

/// The tinted fill and border of a box, painted under its children: a sheet of the box's own
/// restyled it and everything in it at every polish. The colours are read at each paint.
class BoxTint final : public QObject
{
public:
    using Colors = std::function<std::pair<QColor, std::optional<QColor>>()>;
    explicit BoxTint(QWidget *box) : QObject(box) { box->installEventFilter(this); }
    Colors colors;
    int radius = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && colors) {
            auto *box = static_cast<QWidget *>(watched);
            const auto [fill, border] = colors();
            QPainter p(box);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(box->rect()), radius, radius);
            p.fillPath(shape, fill);
            if (border) {
                // A one-pixel line inside the edge, as the sheet's border was drawn.
                p.setPen(QPen(*border, 1));
                p.setBrush(Qt::NoBrush);
                const qreal r = std::max(0.0, radius - 0.5);
                p.drawRoundedRect(QRectF(box->rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
            }
        }
        return false;
    }
};

BoxTint *boxTintOf(QWidget *box)
{
    auto *tint = box->findChild<BoxTint *>(QString(), Qt::FindDirectChildrenOnly);
    return tint ? tint : new BoxTint(box);
}

} // namespace

/// A box with a tinted fill and an optional border.
QWidget *tintedBox(QWidget *parent, const QColor &fill, std::optional<QColor> border, int radius,
    const QString &name)
{
    auto *box = new QWidget(parent);
    tintBox(box, fill, border, radius, name);
    return box;
}

void tintBox(
    QWidget *box, const QColor &fill, std::optional<QColor> border, int radius, const QString &name)
{
    box->setObjectName(name);
    BoxTint *tint = boxTintOf(box);
    tint->radius = radius;
    tint->colors = [fill, border] { return std::pair {fill, border}; };
    box->update();
}

void tintBoxFromPalette(QWidget *box, double fillAlpha, std::optional<double> borderAlpha,
    int radius, const QString &name)
{
    box->setObjectName(name);
    BoxTint *tint = boxTintOf(box);
    tint->radius = radius;
    // The parent's colours in the look of the moment.
    tint->colors = [box, fillAlpha, borderAlpha] {
        const QPalette &palette = (box->parentWidget() ? box->parentWidget() : box)->palette();
        return std::pair {withAlpha(palette.color(QPalette::Base), fillAlpha),
            borderAlpha ? std::optional(withAlpha(palette.color(QPalette::Mid), *borderAlpha))
                        : std::nullopt};
    };
    box->update();
}

} // namespace style

using namespace style;

void styleLabel(QLabel *l, int pixelSize, QFont::Weight weight)
{
    l->setProperty("vpx", pixelSize);
    l->setProperty("vweight", int(weight));
}

const QString &detailsLabelStyleSheet()
{
    static const QString sheet = [] {
        QString css;
        for (int px = 10; px <= 28; ++px)
            css += QStringLiteral("QLabel[vpx=\"%1\"] { font-size: %1px; }\n").arg(px);
        for (int w : {400, 500, 600, 700})
            css += QStringLiteral("QLabel[vweight=\"%1\"] { font-weight: %1; }\n").arg(w);
        return css;
    }();
    return sheet;
}

QWidget *sectionTitle(const QString &text, QWidget *parent)
{
    auto *title = new PaintedTextLine(text, 14, QFont::Normal, parent);
    title->setObjectName(QStringLiteral("section_title"));
    title->item()->setLetterSpacing(0.5);
    title->setAccessibleName(text);
    return title;
}

namespace {

/// The line of a divider, where a one-pixel frame centred in the band was.
class DividerBand final : public QWidget
{
public:
    explicit DividerBand(QWidget *parent) : QWidget(parent) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, (height() - 1) / 2, width(), 1),
            isDark(this) ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 20));
    }
};

} // namespace

QWidget *divider(QWidget *parent, int bandHeight)
{
    auto *band = new DividerBand(parent);
    band->setObjectName(QStringLiteral("details_divider"));
    band->setFixedHeight(bandHeight);
    return band;
}

QWidget *loadingIcon(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("details_loading"));
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 24, 0, 24);
    auto *icon = new VelmoraIconSvgAnimated(VelmoraSvgVariant::bike, holder);
    icon->setFixedSize(40, 40);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    return holder;
}

} // namespace velmora::session_details
