#pragma once

#include "features/sleep/domain/models/sleep.h"

#include <optional>

class QWidget;

namespace velmora {

class ServiceRegistry;

/// "Sleep <date>", "Uni <date>" with Finnish texts: the title of a night's window opened from a
/// date (the date menu of graphs and tables).
QString sleepDetailsTitleForDate(const QString &dateText);
/// "Sleep <date>" with the night's date as "yyyy-MM-dd HH:mm:ss.zzz" (a dashboard table's row).
QString sleepDetailsTitleForRow(const Sleep &sleep);

/// Opens the night's details page as a window from 850 px up and as a pushed page below.
void openSleepDetails(ServiceRegistry &registry, const Sleep &sleep, const QString &title);
/// The same for a night looked up by id (search hits, the explorer's list, the assistant).
void openSleepDetailsById(ServiceRegistry &registry, const QString &sleepId,
    const std::optional<QString> &integration, const QString &title);

} // namespace velmora
