#pragma once

#include "models/fit/models/parsed_sleep.h"

#include <QByteArray>

#include <optional>

namespace velmora {

/// The night of a FIT sleep file: period and hypnogram from its sleep levels, heart rate, HRV,
/// SpO2 and stress within that period, the sleep assessment's scores and the recording device.
/// None for a file without file_id or without a timestamped sleep level, and for bytes that do
/// not decode. Pure: runs on any thread.
std::optional<ParsedSleep> parseSleep(const QByteArray &bytes);

} // namespace velmora
