#pragma once

#include <QWidget>

class QLabel;

namespace velmora {

class VelmoraGlyph;

/// The error view of a widget: an error icon over the message in the error colour, centred and
/// cut with an ellipsis when the tile is too small.
class VelmoraErrorText : public QWidget
{
    Q_OBJECT
public:
    explicit VelmoraErrorText(QString message, QWidget *parent = nullptr);

    const QString &message() const { return m_message; }
    /// The text as shown, ellipsis included.
    QString shownText() const;
    int iconSize() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QString m_message;
    VelmoraGlyph *m_icon;
    QLabel *m_label;
};

} // namespace velmora
