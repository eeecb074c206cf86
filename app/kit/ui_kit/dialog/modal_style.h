#pragma once

#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/theme/app_theme.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QWidget;

namespace velmora {

/// The theme in force for a widget (its palette's brightness picks light or dark).
AppTheme appThemeOf(const QWidget *widget);
ComponentKitTheme kitThemeOf(const QWidget *widget);

/// A dialog button in the form of its style: outlined, filled or red filled on the desktop; a
/// text button (red text when destructive) on narrow windows.
QPushButton *makeDialogButton(
    const QString &label, VelmoraDialogActionStyle style, bool mobile, QWidget *parent);
/// The grey bar at the top of every sheet.
QWidget *makeDragHandle(QWidget *parent);
/// A semi-bold title line.
QLabel *makeTitleLabel(const QString &text, QWidget *parent);

/// A row that reports a press released inside it; disabled rows report nothing.
class TapRow : public QFrame
{
    Q_OBJECT
public:
    explicit TapRow(QWidget *parent = nullptr);

Q_SIGNALS:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

/// The black scrim of the kit's dialogs (40 %) and of the page sheet (50 %).
QColor dialogScrim(const std::optional<QColor> &barrierColor, int alphaPercent = 40);

} // namespace velmora
