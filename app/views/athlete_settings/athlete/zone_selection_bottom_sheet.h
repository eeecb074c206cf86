#pragma once

#include "core/foundation/types/result.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace velmora {

/// The page sheet around one compact zone editor, with a save button in its header. The save
/// action gets a callback to call once with its outcome: a success closes the sheet, a failure
/// keeps it open with the edited rows and shows "Save failed".
class ZoneSelectionBottomSheet : public QWidget
{
    Q_OBJECT

public:
    using SaveDone = std::function<void(VoidResult)>;
    using SaveAction = std::function<void(SaveDone)>;

    ZoneSelectionBottomSheet(
        QWidget *child, SaveAction onSave, std::function<void()> close, QWidget *parent = nullptr);

    /// Opens the sheet over context's window; done gets true after a successful save, none when
    /// the sheet was dismissed.
    static void show(QWidget *context, std::function<QWidget *(QWidget *parent)> child,
        SaveAction onSave, const QString &title, std::function<void(std::optional<bool>)> done);

    QWidget *child() const { return m_child; }
    bool isSaving() const { return m_isSaving; }
    /// What the header's save button runs; a second press while saving does nothing.
    void handleSave();

private:
    QWidget *m_child;
    SaveAction m_onSave;
    std::function<void()> m_close;
    bool m_isSaving = false;
};

} // namespace velmora
