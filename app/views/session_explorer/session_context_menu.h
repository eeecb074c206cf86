#pragma once

#include "kit/ui_kit/velmora_widgets/data_table/velmora_data_table.h"

namespace velmora {

class ServiceRegistry;
class SessionExplorerState;

/// The entries of a table row's menu: details, workbench, clip, similar sessions, tags, batch
/// adds and delete. Built after the tag types are read; done gets the entries once (empty
/// without a session id).
void buildSessionContextMenuItems(
    SessionExplorerState &state, QWidget *context, const ValueMap &row, DataTableMenuDone done);

/// The session's start: "start_time", else the first key ending ".start_time", when a date-time.
std::optional<DateTime> sessionStartOfRow(const ValueMap &row);

/// "Add all <Type> for time range": the type's first letter upper case, the rest lower case.
QString addAllOfTypeLabel(const QString &type);

/// Reads the session and opens its details titled "<date> - <type>".
void openExplorerSessionDetailsById(ServiceRegistry &registry, const QString &id, QWidget *context);

} // namespace velmora
