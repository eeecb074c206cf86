#pragma once

#include "core/foundation/logger.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QStringList>

namespace velmora::test {

/// Sends the process log to a daily file in a fresh folder, for tests that check what was logged.
class LogCaptureTest : public TempDirTest
{
protected:
    void SetUp() override { LogManager::initialize(false, path()); }
    void TearDown() override { LogManager::reset(); }

    QStringList loggedLines() const
    {
        QFile file(LogManager::logFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

} // namespace velmora::test
