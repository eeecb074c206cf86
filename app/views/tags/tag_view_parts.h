#pragma once

#include "kit/ui_kit/theme/app_theme.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;

namespace velmora {

/// A word-wrapped label in one of the theme's text slots and a colour.
QLabel *tagStyledLabel(const QString &text, const TextStyle &style, const QColor &color,
    QWidget *parent, const QString &objectName = {});

/// A one-pixel line in the theme's outline colour.
QWidget *tagDivider(QWidget *parent);

/// A box whose preferred size is fixed, so the dialog that holds it takes that size.
class FixedHintBox : public QWidget
{
    Q_OBJECT
public:
    FixedHintBox(QSize hint, QWidget *parent = nullptr) : QWidget(parent), m_hint(hint) { }
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

} // namespace velmora
