// The home page: its layouts (grid, lanes, one column), tiles, top bar actions and the
// dashboard dialogs, over the dashboards and the shell kit.
#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace velmora {

/// Where the home page's assistant composer sits.
enum class AiComposerPosition { bottom, sideSplit, sideOverlay };

/// "AiComposerPosition.<name>".
QString aiComposerPositionText(AiComposerPosition position);

/// The composer state the home page and the assistant side panel share; one per home page.
/// Every operation but setPosition notifies unconditionally.
class AiComposerNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    AiComposerPosition position() const { return m_position; }
    const std::optional<QString> &pendingWidgetAttachment() const { return m_pending; }

    /// Notifies only when the position differs.
    void setPosition(AiComposerPosition position);
    /// bottom → sideSplit; any other → bottom.
    void toggleSidePanel();
    /// sideSplit ↔ sideOverlay; bottom stays.
    void toggleOverlayMode();
    void setPendingWidgetAttachment(const QString &widgetId);
    void clearPendingWidgetAttachment();

    /// Attaching a tile to the chat: the pending attachment, and the side panel unless it is
    /// already shown.
    void attachWidget(const QString &widgetId);

Q_SIGNALS:
    void changed();

private:
    AiComposerPosition m_position = AiComposerPosition::bottom;
    std::optional<QString> m_pending;
};

} // namespace velmora
