#pragma once

#include "core/foundation/types/result.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace velmora {

/// Replaces a file so that a crash at any point leaves the old or the new content, never a torn
/// file: write "<target>.tmp", move the target to "<target>.bak", move the temporary file to the
/// target, delete the backup. A ".bak" left by an interrupted run is recovered by the next write.
class AtomicTextFileWriter
{
public:
    enum class Stage {
        TemporaryWritten, // the whole text is in "<target>.tmp", the target is untouched
        TargetMovedAside, // the old target is "<target>.bak", the new one not yet in place
    };
    /// Test hook: a failure returned here is treated as the file system failing at that stage.
    using FaultHook = std::function<VoidResult(Stage stage, const QString &target)>;

    VoidResult write(const QString &target, const QByteArray &text) const;
    void setFaultHook(FaultHook hook) { m_faultHook = std::move(hook); }

private:
    VoidResult fault(Stage stage, const QString &target) const;
    FaultHook m_faultHook;
};

} // namespace velmora
