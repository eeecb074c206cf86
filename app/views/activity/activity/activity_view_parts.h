#pragma once

#include "kit/ui_kit/theme/app_theme.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace velmora {

class PaintedTextBox;
class PaintedTextItem;

/// A label in one of the theme's text slots, in a colour (the slot's own when invalid) and an
/// optional weight.
QLabel *activityLabel(const QString &text, const TextStyle &style, const QColor &color,
    QWidget *parent, const QString &objectName = {}, std::optional<int> weight = {});
/// A label cut to at most lines lines with an ellipsis at the end, re-cut when its width changes;
/// its property "fullText" keeps the whole text.
QLabel *activityElidedLabel(const QString &text, const TextStyle &style, const QColor &color,
    int lines, QWidget *parent, const QString &objectName = {});
/// A line of plain text painted by `box` (add it to one of the box's layouts), in a text slot
/// as activityLabel gives it: the slot's size, weight and spacing in `color` (the slot's own
/// when invalid), named `name` as the label's object name would be.
PaintedTextItem *activityText(PaintedTextBox *box, const QString &text, const TextStyle &style,
    const QColor &color, const QString &name = {}, std::optional<int> weight = {},
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
/// A one-pixel line in the theme's outline colour, painted by the widget itself.
QWidget *activityDivider(QWidget *parent, const QString &objectName = {});
/// The faint text colour of a theme: its on-surface colour at 45 %.
QColor activityFaintColor(const AppTheme &theme);
/// The muted text colour of a theme.
QColor activityMutedColor(const AppTheme &theme);

} // namespace velmora
