// The filter editors: the one-line filter syntax, filter chips, the visual editor, the filter
// input and the saved-filter dialogs.
#pragma once

#include <QWidget>

class QVariantAnimation;

namespace velmora {

/// A box around one control that appears and disappears by growing and shrinking its width
/// over 200 ms (ease in and out). isPresent() is the state asked for, whatever the animation.
class AnimatedPresence : public QWidget
{
    Q_OBJECT
public:
    explicit AnimatedPresence(QWidget *child, QWidget *parent = nullptr);

    void setPresent(bool present);
    bool isPresent() const { return m_present; }
    QWidget *child() const { return m_child; }
    QVariantAnimation *animation() const { return m_animation; }

private:
    void apply(double value);

    QWidget *m_child;
    QVariantAnimation *m_animation;
    bool m_present = false;
};

} // namespace velmora
