#pragma once

#include "ui_library/theme/app_theme.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;

namespace velmora {

/// Glyphs of the icon font the tag screens draw.
namespace tagGlyph {
inline constexpr char32_t tag = 0xE17F;
inline constexpr char32_t plus = 0xE13D;
inline constexpr char32_t close = 0xE1B2;
inline constexpr char32_t trash = 0xE18E;
inline constexpr char32_t back = 0xE048;
inline constexpr char32_t check = 0xE06C;
inline constexpr char32_t alert = 0xE077;
} // namespace tagGlyph

/// A word-wrapped label in one of the theme's text slots and a colour.
QLabel *tagStyledLabel(const QString &text, const TextStyle &style, const QColor &color, QWidget *parent,
    const QString &objectName = {});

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
