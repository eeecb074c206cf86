// Metric variable names as small labels in their domain's colour, and the wrapping list of them
// that the assistant's query view shows.
#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace velmora {

/// One variable name in its domain's colour over a faint box of that colour; the colour follows
/// the theme, so a theme switch needs no rebuild.
class VelmoraMetricChip : public QLabel
{
    Q_OBJECT
public:
    explicit VelmoraMetricChip(
        const QString &variable, double scale = 1.0, QWidget *parent = nullptr);

    QString variable() const { return m_variable; }
    double scale() const { return m_scale; }
    /// The domain colour in the theme now shown.
    QColor color() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_variable;
    double m_scale;
};

/// One chip per variable, in list order, wrapping into lines at the width it is given.
class VelmoraMetricChipList : public QWidget
{
    Q_OBJECT
public:
    VelmoraMetricChipList(const QStringList &variables, double scale = 1.0, double spacing = 6,
        double runSpacing = 6, QWidget *parent = nullptr);

    QList<VelmoraMetricChip *> chips() const { return m_chips; }

private:
    QList<VelmoraMetricChip *> m_chips;
};

} // namespace velmora
