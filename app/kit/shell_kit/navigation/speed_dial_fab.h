#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QToolButton;
class QVariantAnimation;

namespace velmora {

/// One action of the speed dial: a glyph and what it does.
struct SpeedDialItem
{
    char32_t icon = 0;
    std::function<void(QWidget *context)> action;
};

/// Where the speed dial puts things, computed without painting.
struct SpeedDialGeometry
{
    QSize boxPx;
    /// How far item i sits above the main button at an opening progress.
    static double itemOffsetPx(int index, double progress) { return (72 + 56 * index) * progress; }
    static SpeedDialGeometry forItems(int count) { return {QSize(200, count * 48 + 200)}; }
};

/// A round add button that fans out a column of small round action buttons (200 ms).
class SpeedDialFab : public QWidget
{
    Q_OBJECT
public:
    explicit SpeedDialFab(std::vector<SpeedDialItem> items, QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }
    double progress() const { return m_progress; }
    void toggle();
    QToolButton *mainButton() const { return m_main; }
    QToolButton *itemButton(int index) const { return m_buttons.at(size_t(index)); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutButtons();
    void runItem(int index);

    std::vector<SpeedDialItem> m_items;
    std::vector<QToolButton *> m_buttons;
    QToolButton *m_main;
    QVariantAnimation *m_animation;
    bool m_open = false;
    double m_progress = 0;
};

} // namespace velmora
