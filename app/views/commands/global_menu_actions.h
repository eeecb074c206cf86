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
        /// Whether a refresh can start now (the home page shows and none runs).
        std::function<bool()> canRefreshDashboard;
        /// Closes the program as the window's close does.
        std::function<void(QWidget *root)> quit;
    };

    explicit GlobalMenuActionCoordinator(Hooks hooks) : m_hooks(std::move(hooks)) { }

    void importTrainingFile() const;
    void openSettings() const;
    void openCommandPalette() const;
    void refreshDashboard() const;
    void openHelpPlaceholder() const;
    bool canRefreshDashboard() const;
    void quit() const;

private:
    QWidget *root() const;

    Hooks m_hooks;
};

/// The menu bar of the main window: File ("Import Training File…", "Open Settings", "Quit"),
/// Edit (on the text field that had the focus when the menu opened, each item disabled where
/// that field cannot do it), View ("Open Command Palette", "Refresh Dashboard", disabled off the
/// home page) and Help. The import item is the window's own action; the palette and refresh keys
/// belong to the navigation's hot keys and the edit keys to the fields, so those items only show
/// them (one key bound twice fires neither).
QMenuBar *createVelmoraMenuBar(QWidget *window,
    std::shared_ptr<GlobalMenuActionCoordinator> coordinator, QAction *importAction);

/// Runs an Edit request on the focused line edit, text edit or plain text edit; false when none
/// has the focus. request is "undo", "redo", "cut", "copy", "paste" or "selectAll".
bool sendEditRequest(const QString &request);
/// The same on a given widget (an editor, or a spin box or combo box with one).
bool sendEditRequest(QWidget *target, const QString &request);
/// Whether the widget's editor can do the request now (undo with something to undo, copy with
/// a selection, paste into a writable field with text on the clipboard, and so on).
bool canSendEditRequest(QWidget *target, const QString &request);

} // namespace velmora
