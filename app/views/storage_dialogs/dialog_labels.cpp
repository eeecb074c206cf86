#include "views/storage_dialogs/dialog_labels.h"

#include "kit/ui_kit/dialog/modal_overlay.h"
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
    const QColor c = color.isValid() ? color : style.color;
    if (c.isValid())
        label->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(cssColor(c)));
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
    empty->setFixedHeight(0);
    return empty;
}

} // namespace velmora
