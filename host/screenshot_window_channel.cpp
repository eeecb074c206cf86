/*
 * Serves the "setSize" and "capturePng" calls on one window and answers each with a value or a
 * channel failure that carries a code. registerOn puts a handler on the registry; the handler
 * passes a call to handle, which checks that the window still exists and then picks setSize or
 * capturePng. Pictures leave as a list of numbers, one for each byte, made by bytesToValue and
 * turned back by bytesFromValue.
 */
#include "host/screenshot_window_channel.h"

#include "core/foundation/common/channels/method_channel.h"

#include <QBuffer>
#include <QPixmap>

#include <cmath>

namespace velmora {

namespace {

Result<Value> channelError(const char *code, const char *message)
{
    return Failure(QString::fromUtf8(message), FailureKind::channel, QString::fromLatin1(code));
}

} // namespace

Value bytesToValue(const QByteArray &bytes)
{
    ValueList list;
    list.reserve(size_t(bytes.size()));
    // Going through unsigned char keeps the range at 0 to 255: the first byte of a PNG, 0x89,
    // becomes 137 and not -119 where char is signed.
    for (char c : bytes)
        list.emplace_back(int(static_cast<unsigned char>(c)));
    return Value(std::move(list));
}

QByteArray bytesFromValue(const Value &value)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(value.toList().size()));
    for (const Value &b : value.toList())
        bytes.append(char(b.toInt() & 0xFF));
    return bytes;
}

Result<Value> ScreenshotWindowChannel::handle(const QString &method, const Value &arguments) const
{
    // The weak pointer turns null once the window is destroyed. This comes before the look at the
    // method name, so an unknown method on a closed window also answers WINDOW_UNAVAILABLE.
    QWidget *window = m_window.data();
    if (!window)
        return channelError("WINDOW_UNAVAILABLE", "Window reference is unavailable");
    if (method == QLatin1String("setSize"))
        return setSize(window, arguments);
    if (method == QLatin1String("capturePng"))
        return capturePng(window);
    return MethodChannel::notImplemented(method);
}

Result<Value> ScreenshotWindowChannel::setSize(QWidget *window, const Value &arguments) const
{
    const Value &width = arguments["width"];
    const Value &height = arguments["height"];
    if (!arguments.isMap() || arguments.toMap().isEmpty() || !width.isNumber()
        || !height.isNumber())
        return channelError("INVALID_ARGUMENTS", "Expected width and height as numbers");
    const double w = width.toDouble();
    const double h = height.toDouble();
    // Tested before rounding: NaN, infinity and huge numbers never reach lround, and 0.6 is
    // refused, not rounded up to 1.
    auto inRange = [](double v) { return std::isfinite(v) && v >= minSizePx && v <= maxSizePx; };
    if (!inRange(w) || !inRange(h))
        return channelError("INVALID_ARGUMENTS", "Expected width and height between 1 and 16384");
    // Keep the lower-left corner: the top edge moves with the new height.
    const QRect before = window->geometry();
    const int newW = int(std::lround(w));
    const int newH = int(std::lround(h));
    // With y 100, height 600 and a new height of 400, the top moves to 300 and the bottom stays at
    // 700.
    window->setGeometry(before.x(), before.y() + before.height() - newH, newW, newH);
    window->show();
    window->raise();
    window->activateWindow();
    window->repaint();
    return Value();
}

Result<Value> ScreenshotWindowChannel::capturePng(QWidget *window) const
{
    if (window->width() <= 0 || window->height() <= 0)
        return channelError(
            "INVALID_WINDOW_SIZE", "Window has invalid size for screenshot capture");
    const QPixmap pixmap = window->grab();
    if (pixmap.isNull())
        return channelError("CAPTURE_FAILED", "Failed to initialize bitmap for screenshot capture");
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !pixmap.save(&buffer, "PNG") || png.isEmpty())
        return channelError("ENCODE_FAILED", "Failed to encode screenshot PNG data");
    return bytesToValue(png);
}

void ScreenshotWindowChannel::registerOn(MethodChannelRegistry &registry, QWidget *window)
{
    // The lambda keeps its own copy of the channel, since this local one ends with the function.
    ScreenshotWindowChannel channel(window);
    registry.setMethodCallHandler(
        QLatin1String(channelName), [channel](const QString &method, const Value &arguments) {
            return channel.handle(method, arguments);
        });
}

} // namespace velmora
