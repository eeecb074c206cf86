#pragma once

#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenuBar;
class QWidget;

namespace velmora {

class ServiceRegistry;

/// What the menu items and the in-app hot keys do. Each does nothing when what it needs is
/// missing (no root window, no navigation).
class GlobalMenuActionCoordinator
{
public:
    struct Hooks
    {
        std::function<QWidget *()> rootContext;
        std::function<void(QWidget *root)> importTrainingFile;
        std::function<void()> openSettings;
        std::function<void(QWidget *root)> openCommandPalette;
        std::function<void()> refreshDashboard;
    };

    explicit GlobalMenuActionCoordinator(Hooks hooks) : m_hooks(std::move(hooks)) { }

    void importTrainingFile() const;
    void openSettings() const;
    void openCommandPalette() const;
    void refreshDashboard() const;
    void openHelpPlaceholder() const;

private:
    QWidget *root() const;

    Hooks m_hooks;
};

/// The menu bar of the main window: File ("Import Training File…", "Open Settings"), Edit (on
/// the focused text field), View ("Open Command Palette", "Refresh Dashboard") and Help. The
/// import item is the window's own action; the palette and refresh keys belong to the
/// navigation's hot keys, so those items only show them (one key bound twice fires neither).
QMenuBar *createVelmoraMenuBar(QWidget *window,
    std::shared_ptr<GlobalMenuActionCoordinator> coordinator, QAction *importAction);

/// Runs an Edit request on the focused line edit, text edit or plain text edit; false when none
/// has the focus. request is "undo", "redo", "cut", "copy", "paste" or "selectAll".
bool sendEditRequest(const QString &request);

} // namespace velmora
