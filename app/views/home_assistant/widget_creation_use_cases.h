// The assistant on the home page: widget generation and copy through the backend, the creator
// boxes, the docked composer, the side panel with confirmed creation and the widget dialog's
// assistant pane.
#pragma once

#include "core/foundation/logger.h"
#include "features/agent/attachments/models/agent_attachment.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class WidgetCopyApiService;
class WidgetGenerateApiService;

struct GenerateWidgetParams
{
    QString userInput;
    int64_t laneIndex = 0;
    int64_t sectionIndex = 0;
    std::optional<int64_t> order;
    std::vector<AgentAttachmentRef> attachments;
};

struct CopyWidgetParams
{
    QString userInput;
    VelmoraWidgetSpecV2 sourceWidget;
    int64_t laneIndex = 0;
    int64_t sectionIndex = 0;
    std::optional<int64_t> order;
};

enum class WidgetCreationFailureKind { validation, apiError, widgetParsing, network };

struct WidgetCreationFailure
{
    WidgetCreationFailureKind kind;
    QString message;
};

/// A created widget or why there is none.
class WidgetCreationResult
{
public:
    WidgetCreationResult(VelmoraWidgetSpecV2 widget) : m_widget(std::move(widget)) { }
    WidgetCreationResult(WidgetCreationFailure failure) : m_failure(std::move(failure)) { }
    bool isSuccess() const { return m_widget.has_value(); }
    const VelmoraWidgetSpecV2 &widget() const { return *m_widget; }
    const WidgetCreationFailure &failure() const { return *m_failure; }

private:
    std::optional<VelmoraWidgetSpecV2> m_widget;
    std::optional<WidgetCreationFailure> m_failure;
};

/// Turns a sentence (and attached data) into a new widget through the backend. Blocks: run it
/// on a worker. Never throws. Logs carry ids and sizes, never the user's text.
class GenerateWidgetUseCase
{
public:
    explicit GenerateWidgetUseCase(std::shared_ptr<const WidgetGenerateApiService> service,
        Logger &logger = getLogger("dashboards"));
    WidgetCreationResult call(const GenerateWidgetParams &params) const;

private:
    std::shared_ptr<const WidgetGenerateApiService> m_service;
    Logger &m_log;
};

/// Turns a widget and the described changes into a changed copy. Blocks; never throws.
class CopyWidgetWithAdditionsUseCase
{
public:
    explicit CopyWidgetWithAdditionsUseCase(std::shared_ptr<const WidgetCopyApiService> service,
        Logger &logger = getLogger("dashboards"));
    WidgetCreationResult call(const CopyWidgetParams &params) const;

private:
    std::shared_ptr<const WidgetCopyApiService> m_service;
    Logger &m_log;
};

} // namespace velmora
