/*
 * Builds the small widgets the tag views share, a themed label and a thin divider, each styled
 * once at creation and owned by the parent passed in.
 */
#include "views/tags/tag_view_parts.h"

#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/theme/theme_style.h"

#include <QLabel>

namespace velmora {

QLabel *tagStyledLabel(const QString &text, const TextStyle &style, const QColor &color,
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
    // An invalid colour means "use the style's own"; when that is invalid too, no style sheet is
    // set and the label keeps its inherited colour.
    const QColor c = color.isValid() ? color : style.color;
    if (c.isValid())
        label->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(cssColor(c)));
    return label;
}

QWidget *tagDivider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("tag_divider"));
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    // Reads the theme through the parent, so parent must not be null.
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(cssColor(appThemeOf(parent).outlineColor)));
    return line;
}

} // namespace velmora

#include "moc_tag_view_parts.cpp"
