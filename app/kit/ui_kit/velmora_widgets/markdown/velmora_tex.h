#pragma once

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;

namespace velmora {

struct TexNode;

/// A parsed formula of the small TeX subset the widgets render: groups, "^" and "_" scripts,
/// \frac, \sqrt (with an optional index), Greek letters, common operators and relations,
/// \left/\right delimiters, \text and \mathrm, and the spacing commands. Anything else fails.
class TexFormula
{
public:
    /// None for a formula outside the subset or with unbalanced braces.
    static std::optional<TexFormula> parse(const QString &tex);

    /// Width, and the heights above and below the baseline, at a base font.
    struct Box
    {
        double width = 0, ascent = 0, descent = 0;
    };
    Box measure(const QFont &font, bool display) const;
    /// Draws with the baseline's left end at origin.
    void paint(QPainter &painter, QPointF origin, const QFont &font, bool display) const;

private:
    std::shared_ptr<const TexNode> m_root;
};

/// One formula drawn in text or display style in a colour.
class VelmoraTexView : public QWidget
{
    Q_OBJECT
public:
    VelmoraTexView(
        TexFormula formula, bool display, QFont font, QColor color, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool isDisplay() const { return m_display; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TexFormula m_formula;
    bool m_display;
    QFont m_font;
    QColor m_color;
};

} // namespace velmora
