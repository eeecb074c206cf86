#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace velmora {

/// One glyph of the icon font drawn by itself, so the application's style sheet (which sets the
/// text font of every widget) cannot swap its font.
class VelmoraGlyph : public QWidget
{
    Q_OBJECT
public:
    VelmoraGlyph(char32_t glyph, int sizePx, std::optional<QColor> color = std::nullopt,
        QWidget *parent = nullptr);

    void setGlyph(char32_t glyph);
    void setGlyphSize(int sizePx);
    /// None: the theme's on-surface colour.
    void setColor(std::optional<QColor> color);
    char32_t glyph() const { return m_glyph; }
    int glyphSize() const { return m_size; }
    QColor color() const;
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char32_t m_glyph;
    int m_size;
    std::optional<QColor> m_color;
};

} // namespace velmora
