/*
 * Builds the labels of the storage dialogs and lets their content reach the dialog around it. The
 * dialog is found by walking up the parents to the nearest ModalOverlay; when there is none, the
 * helpers change nothing. Content must therefore already have its parent when they are called.
 */
#include "views/storage_dialogs/dialog_labels.h"

#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/theme/theme_style.h"

#include <QLabel>
#include <QPointer>

namespace velmora {

QLabel *makeStyledLabel(const QString &text, const TextStyle &style, const QColor &color,
    QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(text, parent);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(style.sizePt);
    font.setWeight(QFont::Weight(style.weight));
    label->setFont(font);
    // When the slot has no valid colour either, the label gets no style sheet and does not follow
    // the look.
    const QColor c = color.isValid() ? color : style.color;
    if (!c.isValid())
        return label;
    const auto paint = [label](const QColor &shown) {
        label->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(cssColor(shown)));
    };
    paint(c);
    // A colour that is one of the theme's roles is that role in whichever look the window
    // turns to while the dialog is open; any other colour stays as given.
    using Role = QColor (*)(const QWidget *);
    static const Role roles[] = {
        [](const QWidget *w) { return appThemeOf(w).scheme.onSurface; },
        [](const QWidget *w) { return appThemeOf(w).scheme.primary; },
        [](const QWidget *w) { return appThemeOf(w).scheme.error; },
        [](const QWidget *w) { return kitThemeOf(w).mutedForeground; },
    };
    // Roles are matched by colour value, and the first match wins: if two roles share a colour,
    // the earlier one in the list is followed. The break keeps it to one look handler per label.
    for (const Role role : roles)
        if (role(parent) == c) {
            onLookChange(
                label, [label, role, paint] { paint(role(label->window())); }, true);
            break;
        }
    return label;
}

void keepDialogOpenOnOutsidePress(QWidget *contentParent)
{
    for (QWidget *w = contentParent; w; w = w->parentWidget())
        if (auto *overlay = qobject_cast<ModalOverlay *>(w)) {
            overlay->setClosesOnOutsidePress(false);
            return;
        }
}

void refitDialog(QWidget *content)
{
    // The walk runs later, from the event loop, and uses the parents the content has by then.
    QPointer<QWidget> guard(content);
    // After the layouts have taken in the change.
    QMetaObject::invokeMethod(
        content,
        [guard] {
            for (QWidget *w = guard; w; w = w->parentWidget())
                if (auto *overlay = qobject_cast<ModalOverlay *>(w)) {
                    overlay->relayout();
                    return;
                }
        },
        Qt::QueuedConnection);
}

QWidget *makeHoldOpenContent(QWidget *contentParent)
{
    keepDialogOpenOnOutsidePress(contentParent);
    auto *empty = new QWidget(contentParent);
    // Zero height, so the panel grows by no row of its own.
    empty->setFixedHeight(0);
    return empty;
}

} // namespace velmora
