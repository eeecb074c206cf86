#pragma once

#include <QString>

namespace velmora {

/// The tool's readable title in the interface's language; a tool of no known title reads as
/// its identifier's words ("my_custom_tool" reads "My custom tool"). The cards and the line of a
/// tool running name it so.
QString toolDisplayName(const QString &toolName);

} // namespace velmora
