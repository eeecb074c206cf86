#pragma once

#include "kit/ui_kit/chart_painter/chart_geometry.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPen>
#include <QSize>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

class QPainter;

// What one chart draws, as plain values: the owner lays the chart out on the interface thread
// (a few text widths) and hands the picture over; the series are thinned to the plot's pixel
// columns and everything is painted into images on a worker. Text is plain text.
namespace velmora::chart {

struct RectItem
{
    QRectF rect;
    QBrush brush;
    QPen pen = QPen(Qt::NoPen);
    double radius = 0;
};

struct LineItem
{
    QLineF line;
    QPen pen;
};

struct EllipseItem
{
    QRectF rect;
    QBrush brush;
    QPen pen = QPen(Qt::NoPen);
};

/// A line of plain text placed by one point of its box: `align` says which (left, right or
/// centre; top, bottom or centre), turned by `rotation` degrees around that point.
struct TextItem
{
    QString text;
    QPointF at;
    QFont font;
    QColor color;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    double rotation = 0;
};

/// An open line through its points, or a closed shape filled with its brush; held inside
/// `clip` when that is not empty.
struct PolyItem
{
    std::vector<QPointF> points;
    QPen pen = QPen(Qt::NoPen);
    QBrush brush = Qt::NoBrush;
    bool closed = false;
    QRectF clip;
};

using ChartItem = std::variant<RectItem, LineItem, EllipseItem, TextItem, PolyItem>;

/// The size of a line of plain text in a font, as the painter places it.
QSizeF textSize(const QFont &font, const QString &text);
/// The box a text item covers (without its rotation's turn: the box of an unturned item).
QRectF textBox(const TextItem &item);
/// The bounding box of a text item as drawn, rotation included.
QRectF drawnTextBox(const TextItem &item);

/// A series' points, x ascending, y not-a-number where the series has no value.
struct SeriesData
{
    std::vector<double> x;
    std::vector<double> y;
};

struct SeriesItem
{
    std::shared_ptr<const SeriesData> data;
    /// Index into ChartPicture::mappings.
    int axis = 0;
    QPen pen;
    /// Circles of this diameter at each point while the visible points are few; 0 for none.
    double markerDiameter = 0;
    std::size_t maxMarkerPoints = 3000;
    std::size_t maxPieces = 400;
};

struct ChartPicture
{
    QSize size;
    qreal devicePixelRatio = 1;
    /// One mapping per value axis; the series name theirs. All share the plot.
    std::vector<ChartMapping> mappings;
    /// Behind the series (grid, bands, axes' labels).
    std::vector<ChartItem> under;
    std::vector<SeriesItem> series;
    /// Over the series (badges, lines, legend).
    std::vector<ChartItem> over;
    /// Two images, so the owner can paint between them (a selection under the lines); one
    /// image otherwise.
    bool split = false;
};

/// The images of a picture: `over` is null unless the picture is split.
struct ChartImages
{
    QImage under;
    QImage over;
};

void paintItem(QPainter &painter, const ChartItem &item);
void paintItems(QPainter &painter, const std::vector<ChartItem> &items);
/// The series thinned to the plot's pixel columns and stroked inside the plot.
void paintSeries(QPainter &painter, const ChartPicture &picture, const SeriesItem &series);
/// The picture with fonts of its own: a font shared with the interface thread keeps caches that
/// both threads would write.
ChartPicture withOwnFonts(const ChartPicture &picture);
/// The whole picture; safe on any thread for a picture whose fonts are its own.
ChartImages renderChartPicture(const ChartPicture &picture);

} // namespace velmora::chart
