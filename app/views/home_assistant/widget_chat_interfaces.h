#pragma once

#include "features/agent/attachments/models/agent_attachment.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "views/agent_composer/composer_services.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class AgentChatInputWidget;
class AiSweepBorderBurst;
class CopyWidgetWithAdditionsUseCase;
class GenerateWidgetUseCase;

/// What both boxes share: the composer's services, where results are delivered, the use cases
/// (looked up at each submit).
struct WidgetChatServices
{
    AgentComposerServices composer;
    std::function<std::shared_ptr<const GenerateWidgetUseCase>()> generate;
    std::function<std::shared_ptr<const CopyWidgetWithAdditionsUseCase>()> copy;
    /// Outlives the boxes: a widget made after its box has gone still reaches its owner.
    QPointer<QObject> requestOwner;
};

struct GenerateWidgetChatInterfaceParams
{
    int64_t laneIndex = 0;
    int64_t sectionIndex = 0;
    std::function<void(const VelmoraWidgetSpecV2 &)> onWidgetCreated;
    /// When set, asked at submit time for the receiver of that request's widget in place of
    /// onWidgetCreated (it binds what was current when the text was sent).
    std::function<std::function<void(const VelmoraWidgetSpecV2 &)>()> bindAtSubmit;
    /// Asked at submit time.
    std::function<std::optional<int64_t>()> getNextZValue;
    std::function<void()> onEnterEditMode;
    bool useBorderlessStyle = false;
    std::optional<QColor> inputContainerColor;
    std::optional<QColor> inputBorderColor;
    /// The docked composer's chrome (surface and border from the accent), following the theme.
    bool dockedChrome = false;
    double trailingOverlayWidth = 0;
    bool applyInputSafeArea = true;
    /// The widgets the picker offers as context, read when it opens.
    std::function<std::vector<VelmoraWidgetSpecV2>()> availableWidgets;
};

/// One sentence in, one new widget out: the assistant's input in a sweeping border, bound to
/// one lane section ("lane_<lane>_section_<section>").
class GenerateWidgetChatInterface : public QWidget
{
    Q_OBJECT
public:
    GenerateWidgetChatInterface(GenerateWidgetChatInterfaceParams params,
        WidgetChatServices services, QWidget *parent = nullptr);

    void handleSubmit(const QString &text);
    void showWidgetAttachmentPicker();
    /// The picker's tap: appends unless the widget is attached already.
    void attachWidget(const VelmoraWidgetSpecV2 &widget);
    void removeAttachment(const QString &id);

    bool isLoading() const { return m_isLoading; }
    const std::vector<AgentAttachmentRef> &attachments() const { return m_attachments; }
    AgentChatInputWidget *input() const { return m_input; }
    AiSweepBorderBurst *burst() const { return m_burst; }
    const GenerateWidgetChatInterfaceParams &params() const { return m_params; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshInput();

    GenerateWidgetChatInterfaceParams m_params;
    WidgetChatServices m_services;
    bool m_isLoading = false;
    std::vector<AgentAttachmentRef> m_attachments;
    AgentChatInputWidget *m_input;
    AiSweepBorderBurst *m_burst;
};

struct CopyWithAdditionsChatInterfaceParams
{
    VelmoraWidgetSpecV2 sourceWidget;
    int64_t laneIndex = 0;
    int64_t sectionIndex = 0;
    std::function<void(const VelmoraWidgetSpecV2 &)> onWidgetCreated;
    std::function<std::optional<int64_t>()> getNextZValue;
    std::function<void()> onClose;
};

/// The described changes in, a changed copy of the source widget out.
class CopyWithAdditionsChatInterface : public QWidget
{
    Q_OBJECT
public:
    CopyWithAdditionsChatInterface(CopyWithAdditionsChatInterfaceParams params,
        WidgetChatServices services, QWidget *parent = nullptr);

    void handleSubmit(const QString &text);
    /// "Close": ignored while a request runs.
    void close();

    bool isLoading() const { return m_isLoading; }
    AgentChatInputWidget *input() const { return m_input; }
    AiSweepBorderBurst *burst() const { return m_burst; }
    QWidget *closeButton() const { return m_close; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshInput();

    CopyWithAdditionsChatInterfaceParams m_params;
    WidgetChatServices m_services;
    bool m_isLoading = false;
    AgentChatInputWidget *m_input;
    AiSweepBorderBurst *m_burst;
    QWidget *m_close;
};

/// "lane_<lane>_section_<section>".
QString widgetCreatorKey(int64_t laneIndex, int64_t sectionIndex);

} // namespace velmora
