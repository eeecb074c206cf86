#pragma once

#include "kit/shell_kit/sidebar/f_sidebar.h"
#include "shell/navigation/sidebar_geometry.h"

namespace velmora {

/// The sidebar's look at one animation value: the spacings of the frame and the row colours
/// (selected rows in the primary colour at 10 %, hovered rows at 5 %). A new object each time,
/// so every row follows the tick.
std::shared_ptr<const FSidebarStyle> desktopSidebarStyle(
    const SidebarFrame &frame, const AppTheme &theme);

/// The look of a collapsed group's popup entries: 16 px across, 10 px down, 12 px gap.
std::shared_ptr<const FSidebarGroupStyle> subNavigationEntryStyle(const AppTheme &theme);

/// A row's label that fades in and grows to its natural width with the label progress.
class AnimatedSidebarLabel : public FSidebarLabel
{
    Q_OBJECT
public:
    explicit AnimatedSidebarLabel(const QString &text, QWidget *parent = nullptr);
    void setProgress(double progress);
    double progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 1;
};

} // namespace velmora
