#pragma once

#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QString>

#include <utility>
#include <vector>

namespace velmora {

/// The pictogram in front of a trackball value row, by the kind of the series.
enum class TrackballIcon { area, stackedColumns, scatter, column, bar, line };

/// What one floating trackball label shows: the header, value rows with the series' icon, and
/// the tags of the point's x as coloured chips.
struct TrackballLabelContent
{
    struct Row
    {
        TrackballIcon icon = TrackballIcon::line;
        QColor color; // invalid: the icon takes the text colour
        QString name;
        QString value;
    };
    QString header;
    std::vector<Row> rows;
    std::vector<std::pair<QString, QColor>> chips;
};

/// Chip rectangles of a label, laid in runs 4 apart within maxWidth, from the label's top left.
std::vector<QRectF> trackballChipRects(
    const std::vector<std::pair<QString, QColor>> &chips, double maxWidth, const QFont &chipFont);

/// One floating trackball label, drawn on the card colour with its rows and chips. Its size
/// follows its content; the chart places it.
class TrackballLabelItem : public QGraphicsItem
{
public:
    TrackballLabelItem(bool dark, QGraphicsItem *parent = nullptr);

    void setContent(TrackballLabelContent content);
    const TrackballLabelContent &content() const { return m_content; }
    QSizeF size() const { return m_size; }
    /// The chips' rectangles in item coordinates, in order.
    std::vector<QRectF> chipRects() const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    static void drawIcon(
        QPainter *painter, TrackballIcon icon, const QRectF &box, const QColor &color);

private:
    void relayout();

    bool m_dark;
    TrackballLabelContent m_content;
    QFont m_header, m_text, m_value, m_chip;
    QSizeF m_size;
    double m_chipsTop = 0;
};

} // namespace velmora
