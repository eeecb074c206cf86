/*
 * Builds the small parts that dialogs, sheets and pickers are put together from: themed buttons, a
 * drag handle, a title, a tappable row and the scrim colour. Button colours come from the light or
 * dark theme, picked by the brightness of the widget passed in, and are written into the button's
 * own style sheet. The parent given to a maker owns the new widget; the caller still has to place
 * it in a layout.
 */
#include "kit/ui_kit/dialog/modal_style.h"

#include "kit/ui_kit/theme/theme_style.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace velmora {

AppTheme appThemeOf(const QWidget *widget)
{
    return brightnessOf(widget) == Brightness::Dark ? velmoraThemeDark() : velmoraThemeLight();
}

ComponentKitTheme kitThemeOf(const QWidget *widget)
{
    return brightnessOf(widget) == Brightness::Dark ? componentKitThemeDark()
                                                    : componentKitThemeLight();
}

// The theme is read from parent once, when the button is made. The narrow form returns before the
// switch, so there cancel and primary get the same look and only destructive sets a colour of its
// own.
QPushButton *makeDialogButton(
    const QString &label, VelmoraDialogActionStyle style, bool mobile, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setCursor(Qt::PointingHandCursor);
    const ComponentKitTheme kit = kitThemeOf(parent);
    const QColor red = getRed(parent);
    if (mobile) {
        button->setProperty("kind", QStringLiteral("text"));
        if (style == VelmoraDialogActionStyle::destructive)
            button->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(cssColor(red)));
        button->setMinimumHeight(36);
        return button;
    }
    button->setMinimumHeight(32);
    switch (style) {
    case VelmoraDialogActionStyle::cancel:
        button->setProperty("kind", QStringLiteral("outlined"));
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %2;"
                                             " border-radius: 6px; padding: 6px 14px; }")
                                  .arg(cssColor(kit.foreground), cssColor(kit.border)));
        break;
    case VelmoraDialogActionStyle::primary:
        button->setProperty("kind", QStringLiteral("filled"));
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2;"
                                             " border-radius: 6px; padding: 6px 14px; }")
                                  .arg(cssColor(kit.primaryForeground), cssColor(kit.primary)));
        break;
    case VelmoraDialogActionStyle::destructive:
        button->setProperty("kind", QStringLiteral("destructive"));
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1;"
                                             " border-radius: 6px; padding: 6px 14px; }")
                                  .arg(cssColor(kit.destructive)));
        break;
    }
    return button;
}

QWidget *makeDragHandle(QWidget *parent)
{
    auto *handle = new QWidget(parent);
    handle->setObjectName(QStringLiteral("sheet_drag_handle"));
    handle->setAttribute(Qt::WA_StyledBackground);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: #9E9E9E; border-radius: 2px;"));
    return handle;
}

QLabel *makeTitleLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("dialog_title"));
    label->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    label->setWordWrap(true);
    return label;
}

TapRow::TapRow(QWidget *parent) : QFrame(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

// Accepting the press keeps it from passing on to the parent and makes Qt send the matching
// release to this row, even when the pointer has left it.
void TapRow::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

// The release can arrive with the pointer outside the row, so the bounds check lets the user drag
// off it to cancel the tap.
void TapRow::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (isEnabled() && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

QColor dialogScrim(const std::optional<QColor> &barrierColor, int alphaPercent)
{
    if (barrierColor)
        return *barrierColor;
    // Integer division rounds the alpha down: 40 gives 102, 50 gives 127 and 54 gives 137 of 255.
    return QColor(0, 0, 0, alphaPercent * 255 / 100);
}

} // namespace velmora

#include "moc_modal_style.cpp"
