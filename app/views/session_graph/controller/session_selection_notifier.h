// The sample graphs of one session (multi-value graph, samples graph, their settings and
// threshold lines) and the session view's selection and details controller.
#pragma once

#include "core/foundation/types/date_time.h"

#include <QObject>

#include <optional>

namespace velmora {

/// The one time-range selection of a session while the session is on screen, shared by its
/// graph and its map. Every operation that changes it emits changed() once.
class SessionSelectionNotifier : public QObject
{
    Q_OBJECT
public:
    explicit SessionSelectionNotifier(QObject *parent = nullptr);

    std::optional<DateTime> selectionStart() const { return m_start; }
    std::optional<DateTime> selectionEnd() const { return m_end; }
    bool isSelecting() const { return m_selecting; }
    bool hasSelection() const { return m_start && m_end; }

    void startSelection(const DateTime &time);
    /// Only while selecting; otherwise nothing happens.
    void updateSelection(const DateTime &time);
    /// Ends selecting and puts the two ends in order; notifies also without a selection.
    void endSelection();
    void clearSelection();

Q_SIGNALS:
    void changed();

private:
    std::optional<DateTime> m_start;
    std::optional<DateTime> m_end;
    bool m_selecting = false;
};

} // namespace velmora
