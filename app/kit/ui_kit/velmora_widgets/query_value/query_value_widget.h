#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>

class QVariantAnimation;

namespace velmora {

/// "--" without a value, the metric's formatting with a metric, else one decimal.
QString queryValueText(std::optional<double> value, const QString &metric, bool useImperialUnits);
/// "(<n> data points)", in the interface's language.
QString queryValueDataPointsText(int64_t itemCount);

/// One number in large bold digits scaled to fit 40 px high, with the number of data points
/// under it; a changed number fades in over 300 ms. The title is the tile header's.
class QueryValueWidget : public QWidget
{
    Q_OBJECT
public:
    QueryValueWidget(std::optional<double> value, QString metric, QString title,
        std::optional<int64_t> itemCount, bool useImperialUnits, QWidget *parent = nullptr);

    /// A changed number fades in unless `fade` is false (the first number after loading: a
    /// tile made in a dashboard switch would otherwise repaint, with all over it, every frame
    /// of the switch).
    void setState(std::optional<double> value, QString metric, std::optional<int64_t> itemCount,
        bool useImperialUnits, bool fade = true);
    QString valueText() const;
    /// Empty without a count.
    QString dataPointsText() const;
    /// The count's line as it fits the width: cut after a whole word, the whole line then on
    /// hover.
    QString shownDataPointsText() const;
    QVariantAnimation *changeAnimation() const { return m_fade; }

    QSize sizeHint() const override { return {200, 96}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateToolTip();

    std::optional<double> m_value;
    QString m_metric;
    QString m_title;
    std::optional<int64_t> m_itemCount;
    bool m_imperial;
    QVariantAnimation *m_fade;
};

} // namespace velmora
