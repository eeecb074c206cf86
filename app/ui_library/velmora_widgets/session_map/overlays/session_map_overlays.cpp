/*
 * Builds the panels laid over the session map: a notice for missing positions, a rounded card, and
 * the label columns shown inside such a card. Both panels paint their own translucent background.
 * The two content functions share contentColumn and then append their own last line, a title or a
 * hint.
 */
#include "ui_library/velmora_widgets/session_map/overlays/session_map_overlays.h"

#include "ui_library/dialog/modal_style.h"
#include "ui_library/icon/velmora_glyph.h"
#include "ui_library/theme/ui_fonts.h"
#include "ui_library/velmora_widgets/session_map/controls/map_control_widgets.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

NoPositionDataOverlay::NoPositionDataOverlay(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("noPositionDataOverlay"));
    // The widget's own background stays clear, so only the rounded rectangle from paintEvent
    // covers the map and its corners show through.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    QColor iconColor(Qt::white);
    iconColor.setAlphaF(0.7f);
    auto *icon = new VelmoraGlyph(mapGlyph::mapPinOff, 48, iconColor, this);
    auto *text = new QLabel(QStringLiteral("No position data available"), this);
    text->setObjectName(QStringLiteral("noPositionDataText"));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 0.9); font-size: 16pt; "
                                       "font-weight: 500; background: transparent;"));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(text);
    // Called once both children are in the layout, because the size is taken from what the layout
    // then asks for.
    adjustSize();
}

void NoPositionDataOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Black at alpha 77 of 255, about 30 percent.
    painter.setBrush(QColor(0, 0, 0, 77));
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

SessionMapCard::SessionMapCard(QWidget *content, QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    // Ties the card to its layout's size hint, so it grows and shrinks with its content and cannot
    // be resized from outside.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (content)
        layout->addWidget(content);
}

void SessionMapCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read at each paint, so a repaint after a theme change picks up the new colour without
    // rebuilding the card.
    QColor card = appThemeOf(this).cardColor;
    card.setAlphaF(0.9f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(card);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

namespace {

// Returns a column without a parent, so the caller has to give it one or delete it. The layout
// comes back through out, which lets the caller append lines below the shared ones.
QWidget *contentColumn(const SessionRoute &route, QVBoxLayout **out)
{
    auto *column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignLeft);
    auto *sport = new QLabel(route.sportType, column);
    sport->setObjectName(QStringLiteral("mapCardSport"));
    sport->setStyleSheet(
        QStringLiteral("font-size: 16pt; font-weight: 600; background: transparent;"));
    layout->addWidget(sport);
    layout->addSpacing(4);
    // Converted to local time before the day is taken, so a session late in the evening UTC can
    // show the next day's date further east.
    auto *date = new QLabel(QStringLiteral("Date: ")
            + route.date.toLocal().date().toString(QStringLiteral("yyyy-MM-dd")),
        column);
    date->setObjectName(QStringLiteral("mapCardDate"));
    layout->addWidget(date);
    // A route without a distance gets no line at all. The stored value is divided by 1000 for
    // kilometres, so 12340 reads "12.34 km".
    if (route.distance) {
        auto *distance = new QLabel(QStringLiteral("Distance: ")
                + QString::number(*route.distance / 1000.0, 'f', 2) + QStringLiteral(" km"),
            column);
        distance->setObjectName(QStringLiteral("mapCardDistance"));
        layout->addWidget(distance);
    }
    *out = layout;
    return column;
}

} // namespace

// The title is optional; its 8 px of space is added only along with it, so a card without one has
// no gap at the bottom.
QWidget *defaultSessionContent(const SessionRoute &route)
{
    QVBoxLayout *layout = nullptr;
    QWidget *column = contentColumn(route, &layout);
    if (route.title) {
        layout->addSpacing(8);
        auto *title = new QLabel(*route.title, column);
        title->setObjectName(QStringLiteral("mapCardTitle"));
        title->setStyleSheet(QStringLiteral("font-size: 11pt; background: transparent;"));
        layout->addWidget(title);
    }
    return column;
}

// Leaves the title out even when the route has one, and ends with the hint instead.
QWidget *defaultHoverContent(const SessionRoute &route)
{
    QVBoxLayout *layout = nullptr;
    QWidget *column = contentColumn(route, &layout);
    auto *hint = new QLabel(QStringLiteral("Tap for more details"), column);
    hint->setObjectName(QStringLiteral("mapCardHint"));
    hint->setStyleSheet(
        QStringLiteral("font-size: 12pt; font-style: italic; background: transparent;"));
    layout->addWidget(hint);
    return column;
}

} // namespace velmora
