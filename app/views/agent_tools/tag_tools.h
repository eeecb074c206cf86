#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QStringList>

#include <mutex>
#include <optional>

namespace velmora {

class DatabaseExecutor;
class ServiceRegistry;

/// assign_tag: a tag type on days, sessions, templates or planned sessions.
Value assignTagTool(ServiceRegistry &registry, const ValueMap &arguments);
/// untag: the tag type off the same kinds of target.
Value untagTool(ServiceRegistry &registry, const ValueMap &arguments);
/// create_tag: a new tag type with a unique name.
Value createTagTool(ServiceRegistry &registry, const ValueMap &arguments);
/// get_users_tags: [{"id", "name"}] sorted by lower-cased name; throws on a store failure.
Value getUsersTagsTool(ServiceRegistry &registry, const ValueMap &arguments);
/// get_users_sport_types: integration → sorted sport types; throws on a store failure.
Value getUsersSportTypesTool(ServiceRegistry &registry, const ValueMap &arguments);

} // namespace velmora
