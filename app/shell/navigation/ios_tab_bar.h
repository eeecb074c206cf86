/*
 * Declares a row of icon buttons that emits the tapped position and leaves the choice of the
 * selected tab to its owner.
 */
#pragma once

#include "kit/shell_kit/navigation/velmora_destination.h"

#include <QWidget>

#include <vector>

class QToolButton;

namespace velmora {

/// The compact layout's bottom tab bar: 60 px high, icons only, labels kept for accessibility.
class IOSTabBar : public QWidget
{
    Q_OBJECT
public:
    explicit IOSTabBar(QWidget *parent = nullptr);

    void setDestinations(const std::vector<VelmoraDestination> &destinations);
    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selected; }
    int count() const { return int(m_buttons.size()); }
    // Throws std::out_of_range for an index without a button; the pointer is valid until the next
    // setDestinations.
    QToolButton *button(int index) const { return m_buttons.at(size_t(index)); }

Q_SIGNALS:
    void tapped(int tab);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshIcons();

    // Matches m_buttons in length and order, as refreshIcons indexes both.
    std::vector<VelmoraDestination> m_destinations;
    std::vector<QToolButton *> m_buttons;
    int m_selected = 0;
};

} // namespace velmora
