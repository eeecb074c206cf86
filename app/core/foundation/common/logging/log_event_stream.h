#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/date_time.h"

#include <QMetaType>
#include <QObject>
#include <QString>

namespace velmora {

/// One entry that reached the daily log file.
struct LogEvent
{
    Logger::Level level = Logger::Level::Info;
    QString line; // the written line, without its line break
    DateTime time; // local time of writing
};

/// Broadcasts every line written to the daily log file. The signal is emitted on the thread that
/// logged; receivers in other threads get it queued.
class LogEventStream : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void logged(const velmora::LogEvent &event);
};

} // namespace velmora

Q_DECLARE_METATYPE(velmora::LogEvent)
