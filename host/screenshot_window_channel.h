#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace velmora {

class MethodChannelRegistry;

/// The window screenshot channel: "setSize" gives the main window a new size (its lower-left
/// corner stays), "capturePng" answers a PNG of what it shows. It holds the window weakly and
/// serves only that window.
class ScreenshotWindowChannel
{
public:
    static constexpr const char *channelName = "com.velmora.screenshots/window";
    /// Sizes outside this range are refused: a huge size would allocate a huge bitmap.
    static constexpr double minSizePx = 1;
    static constexpr double maxSizePx = 16384;

    explicit ScreenshotWindowChannel(QWidget *window) : m_window(window) { }

    Result<Value> handle(const QString &method, const Value &arguments) const;

    /// Registers the handler on the registry for this window.
    static void registerOn(MethodChannelRegistry &registry, QWidget *window);

private:
    Result<Value> setSize(QWidget *window, const Value &arguments) const;
    Result<Value> capturePng(QWidget *window) const;

    QPointer<QWidget> m_window;
};

/// PNG bytes travel as a list of byte values; these convert both ways.
Value bytesToValue(const QByteArray &bytes);
QByteArray bytesFromValue(const Value &value);

} // namespace velmora
