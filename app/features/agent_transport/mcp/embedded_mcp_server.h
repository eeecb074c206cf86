#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/value.h"

#include <QString>
#include <QStringList>

#include <mutex>
#include <utility>
#include <vector>

namespace velmora {

/// A tool as the descriptive catalogue shows it.
struct MCPToolDefinition
{
    QString name;
    QString description;
    ValueMap inputSchema;
};

/// The process-wide descriptive catalogue, by "mcp.<tool>" name in insertion order. Informative
/// only: nothing runs a tool through it.
class EmbeddedMCPToolRegistry
{
public:
    static EmbeddedMCPToolRegistry &instance();

    /// Adds a name, or replaces its definition in place.
    void registerTool(const QString &name, MCPToolDefinition definition);
    QStringList getToolNames() const;
    std::optional<MCPToolDefinition> definition(const QString &name) const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<QString, MCPToolDefinition>> m_tools;
};

/// Fills the catalogue with its sixteen entries (a later build overwrites the same names) and
/// logs the count.
void buildEmbeddedMCPServer(Logger &logger = getLogger("assistant"));

} // namespace velmora
