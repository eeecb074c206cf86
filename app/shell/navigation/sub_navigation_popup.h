#pragma once

#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/shell_kit/sidebar/f_sidebar.h"

#include <QWidget>

#include <functional>

class QTimer;

namespace velmora {

/// The popup of a collapsed sidebar group: its nested entries, on the window's overlay, hiding
/// itself 800 ms after the pointer left unless the pointer rests on the group row.
class SubNavigationPopup : public FSidebarGroupData
{
    Q_OBJECT
public:
    SubNavigationPopup(const VelmoraDestination &destination, int parentIndex, int selectedIndex,
        std::function<bool()> isPointerInParent, QWidget *overlay);

    int parentIndex() const { return m_parentIndex; }
    /// The entries' labels, in order.
    QStringList entryLabels() const;
    /// The page of entry k.
    int entryPage(int k) const;
    /// Selects entry k as a tap would.
    void selectEntry(int k);
    bool isAutoHideTimerActive() const;
    FSidebarItem *entry(int k) const { return m_entries.at(size_t(k)); }

    static constexpr int autoHideMs = 800;

Q_SIGNALS:
    void selected(int page);
    void dismissRequested();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onTimer();
    void changeEvent(QEvent *event) override;

    VelmoraDestination m_destination;
    int m_parentIndex;
    int m_selectedIndex;
    std::function<bool()> m_isPointerInParent;
    QTimer *m_timer;
    std::vector<FSidebarItem *> m_entries;
    bool m_pointerInside = false;
};

} // namespace velmora
