#pragma once

#include <QWidget>

class QLabel;

namespace velmora {

/// A child in a padded box on the highest surface container at alpha 0.3, with an outline.
class VelmoraInfoBox : public QWidget
{
    Q_OBJECT
public:
    explicit VelmoraInfoBox(QWidget *child, QWidget *parent = nullptr);
    QColor backgroundColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// The info box around text, with an optional bold title above it.
class VelmoraTextInfoBox : public VelmoraInfoBox
{
    Q_OBJECT
public:
    VelmoraTextInfoBox(const QString &text, const QString &title = {}, QWidget *parent = nullptr);
    QLabel *titleLabel() const { return m_title; }
    QLabel *textLabel() const { return m_text; }

private:
    VelmoraTextInfoBox(
        QWidget *content, const QString &text, const QString &title, QWidget *parent);
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
};

} // namespace velmora
