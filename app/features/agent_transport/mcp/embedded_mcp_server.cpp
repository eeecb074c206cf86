/*
 * Keeps a process-wide catalogue of tool definitions: a name, a description and an input schema
 * for each. buildEmbeddedMCPServer() fills it through registerTool(), and readers get names or
 * copies of definitions back. One mutex guards the list across these methods. The catalogue only
 * describes the tools; nothing here runs them.
 */
#include "features/agent_transport/mcp/embedded_mcp_server.h"

namespace velmora {
namespace {

ValueMap property(const char *type, const char *description)
{
    return ValueMap {{QStringLiteral("type"), type}, {QStringLiteral("description"), description}};
}

// Adds "items" to the plain property, which declares each element a string; without it the schema
// would leave the element type open.
ValueMap stringArray(const char *description)
{
    ValueMap p = property("array", description);
    p.insert(QStringLiteral("items"), ValueMap {{QStringLiteral("type"), "string"}});
    return p;
}

// Sets no "required" list, so under JSON Schema every property passed in is optional. What a tool
// cannot do without has to be checked where it runs.
ValueMap objectSchema(ValueMap properties)
{
    return ValueMap {
        {QStringLiteral("type"), "object"}, {QStringLiteral("properties"), std::move(properties)}};
}

struct Described
{
    const char *name;
    const char *description;
};

// Tools that share one loose schema, with their real arguments described only in the text. A new
// row is enough to register another; the row order becomes the order of the names on a first
// build.
constexpr Described kGeneric[] = {
    {"mcp.sqlite_query", "Execute SQL queries against the Velmora database"},
    {"mcp.velmora_variable_string_query", "Query Velmora variables using string-based queries"},
    {"mcp.list_training_templates", "List available training session templates"},
    {"mcp.show_widget", "Display widgets in the chat interface"},
    {"mcp.schedule_training_session", "Schedule training sessions from templates"},
    {"mcp.get_users_sport_types", "Get available sport types for the user"},
    {"mcp.get_users_tags", "Get all available abstract tags grouped by integration"},
    {"mcp.delete_training_template", "Delete a training session template by ID"},
    {"mcp.delete_planned_session", "Delete a planned training session by ID"},
    {"mcp.get_planned_sessions",
        "Get planned training sessions with minimal metadata for a date range"},
    {"mcp.list_scheduled_sessions",
        "List scheduled/planned sessions with optional sort and status filter (sortBy, "
        "sortOrder, statusFilter)"},
    {"mcp.get_training_session_by_id",
        "Retrieve a training session by its ID with full details and custom metrics"},
    {"mcp.create_or_update_dashboard_widget",
        "Create or update a widget on a dashboard. Creates new widget if ID does not exist, "
        "updates if it does. Uses current active dashboard if dashboard_name not specified."},
    {"mcp.run_code",
        "Execute Dart code snippets with access to Velmora tools. Code should have an async "
        "main() function that can await tool calls."},
};

} // namespace

// The static local is created on first use, and the language guarantees a single initialisation
// even when several threads arrive at once.
EmbeddedMCPToolRegistry &EmbeddedMCPToolRegistry::instance()
{
    static EmbeddedMCPToolRegistry registry;
    return registry;
}

void EmbeddedMCPToolRegistry::registerTool(const QString &name, MCPToolDefinition definition)
{
    std::lock_guard lock(m_mutex);
    // A known name has its definition replaced in place and keeps its position, so registering
    // twice adds no duplicate. The comparison uses the name argument, not the name inside the
    // definition, so callers should pass the same text for both.
    for (auto &[registered, existing] : m_tools) {
        if (registered == name) {
            existing = std::move(definition);
            return;
        }
    }
    m_tools.emplace_back(name, std::move(definition));
}

// Names come in the order they were first registered, as a snapshot that later registrations do
// not change.
QStringList EmbeddedMCPToolRegistry::getToolNames() const
{
    std::lock_guard lock(m_mutex);
    QStringList names;
    for (const auto &entry : m_tools)
        names << entry.first;
    return names;
}

// Returns a copy made under the lock, so a later replacement does not affect a definition already
// handed out. An unknown name gives no value.
std::optional<MCPToolDefinition> EmbeddedMCPToolRegistry::definition(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    for (const auto &[registered, definition] : m_tools)
        if (registered == name)
            return definition;
    return std::nullopt;
}

// Can be run again: each name is replaced, not added. Starting from an empty registry, the 2 tools
// with their own schemas and the 14 generic ones make 16, and a second run still logs 16.
void buildEmbeddedMCPServer(Logger &logger)
{
    EmbeddedMCPToolRegistry &registry = EmbeddedMCPToolRegistry::instance();
    // Has its own schema so that the metric lists, date range and merge switch are spelled out for
    // the caller, unlike the generic tools below.
    registry.registerTool(QStringLiteral("mcp.velmora_query"),
        {QStringLiteral("mcp.velmora_query"),
            QStringLiteral("Query metrics of the user's training, sleep and health data"),
            objectSchema(
                ValueMap {{QStringLiteral("metrics"), stringArray("List of metrics to query")},
                    {QStringLiteral("variables"),
                        stringArray("Legacy alias for metrics (accepted for compatibility)")},
                    {QStringLiteral("dateRange"), property("object", "Date range specification")},
                    {QStringLiteral("filters"), property("array", "Optional filters to apply")},
                    {QStringLiteral("performDateCombining"),
                        property("boolean",
                            "Merge each day's records into one row (default true): sums, with "
                            "<domain>.combined_count and no id or start time. Pass false for "
                            "questions about single sessions or nights")}})});
    registry.registerTool(QStringLiteral("mcp.create_training_template"),
        {QStringLiteral("mcp.create_training_template"),
            QStringLiteral("Create a structured training session template"),
            objectSchema(ValueMap {
                {QStringLiteral("title"), property("string", "Name of the training template")},
                {QStringLiteral("workoutType"), property("string", "Type of workout")},
                {QStringLiteral("structure"),
                    property("array", "Workout structure with steps")}})});
    // Built once and copied into each generic definition: an object with a single "arguments"
    // property that is itself an object.
    const ValueMap generic = objectSchema(
        ValueMap {{QStringLiteral("arguments"), property("object", "Tool-specific arguments")}});
    for (const Described &tool : kGeneric) {
        const QString name = QString::fromLatin1(tool.name);
        registry.registerTool(name, {name, QString::fromLatin1(tool.description), generic});
    }
    // The count is read back from the registry, so it also includes tools registered there before
    // this call.
    logger.info(QStringLiteral("Initialized embedded MCP tool registry with %1 tools")
                    .arg(registry.getToolNames().size()));
}

} // namespace velmora
