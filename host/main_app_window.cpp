#include "host/main_app_window.h"

#include "core/foundation/common/channels/method_channel.h"
#include "host/screenshot_window_channel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace velmora {

namespace {

/// Waits for the first show of the main window's root ("VelmoraRoot"), then sets it up.
class MainWindowWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !m_done) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->isWindow()
                && widget->objectName() == QLatin1String("VelmoraRoot")) {
                m_done = true;
                setupMainAppWindow(widget, true, MethodChannelRegistry::instance());
                QCoreApplication::instance()->removeEventFilter(this);
                deleteLater();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

} // namespace

bool setupMainAppWindow(QWidget *window, bool isMainWindow, MethodChannelRegistry &registry)
{
    if (!window || !isMainWindow)
        return false;
    ScreenshotWindowChannel::registerOn(registry, window);
    return true;
}

void installMainAppWindowSetup()
{
    // Runs when the application object exists (at once when it already does).
    qAddPreRoutine([] {
        auto *app = QCoreApplication::instance();
        app->installEventFilter(new MainWindowWatcher(app));
    });
}

} // namespace velmora
