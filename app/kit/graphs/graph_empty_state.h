#pragma once

#include <QString>
#include <QWidget>

namespace velmora {

class VelmoraIconSvg;

/// Side of the bike above a graph's empty text: 40 % of the height, within 40..80.
double graphEmptyIconSide(double availableHeight);
/// The text as at most maxLines wrapped lines at the width, the last cut with an ellipsis.
QStringList graphEmptyTextLines(
    const QString &text, const QFont &font, double width, int maxLines = 3);

/// What a graph shows instead of a chart: the application's bike over a short centred text.
class GraphEmptyState : public QWidget
{
    Q_OBJECT
public:
    explicit GraphEmptyState(QString text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    VelmoraIconSvg *icon() const { return m_icon; }
    /// The lines drawn at the current width.
    QStringList shownLines() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF textRect() const;

    QString m_text;
    VelmoraIconSvg *m_icon;
};

} // namespace velmora
