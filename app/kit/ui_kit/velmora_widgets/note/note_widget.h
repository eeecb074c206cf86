#pragma once

#include <QWidget>

class QLabel;

namespace velmora {

/// A note widget's body: its text as plain text (nothing interpreted) in the large body style,
/// with 16 px of padding.
class NoteWidget : public QWidget
{
    Q_OBJECT
public:
    explicit NoteWidget(QString text, QWidget *parent = nullptr);
    QLabel *label() const { return m_label; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();
    QLabel *m_label;
};

} // namespace velmora
