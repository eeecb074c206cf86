#pragma once

#include "core/foundation/types/result.h"

#include <QString>

#include <memory>

namespace velmora {

/// The platform's part of installing a downloaded update: whether the image may be opened, and
/// opening it. Both block; call them from a worker.
class UpdateInstaller
{
public:
    virtual ~UpdateInstaller() = default;
    /// Success only for an image signed by the running application's developer identity and
    /// accepted by the system's assessment of downloaded content.
    virtual VoidResult verify(const QString &path) = 0;
    /// Has the system open the image and waits for the opener to finish.
    virtual VoidResult open(const QString &path) = 0;
};

/// Where there is no disk image to install: every file fails verification, nothing is opened.
class RefusingUpdateInstaller final : public UpdateInstaller
{
public:
    VoidResult verify(const QString &path) override;
    VoidResult open(const QString &path) override;
};

/// The installer of this platform.
std::shared_ptr<UpdateInstaller> platformUpdateInstaller();

} // namespace velmora
