#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QColor>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace velmora {

class HomePageController;

/// #FECACA in a dark theme, #C2185B in a light one: the assistant's controls.
QColor assistantAccentColor(bool dark);
/// The accent at 65 %.
QColor dockedComposerInputBorderColor(bool dark);
/// White at 2 % (dark) or 32 % (light) over the surface colour.
QColor dockedComposerInputSurfaceColor(const QWidget *themed);

/// Where the copy panel goes beside the tile that opened it.
struct OverlayPosition
{
    std::optional<double> left;
    std::optional<double> right;
    double top = 20;
};
OverlayPosition calculateOverlayPosition(QRect anchor, QSize screen);

/// The floating card over a dimmed window that holds a small assistant input. Below 900 px it
/// draws nothing and closes itself after the frame.
class BaseAiChatOverlay : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString title;
        std::optional<double> left;
        std::optional<double> right;
        double top = 20;
        double width = 400;
        double maxHeight = 500;
        bool showHeader = true;
        bool showDivider = true;
        bool showBorder = true;
        QMargins contentPadding;
    };
    BaseAiChatOverlay(
        QWidget *window, QWidget *child, Options options, std::function<void()> onClose);

    QWidget *card() const { return m_card; }
    QWidget *content() const { return m_child; }
    const Options &options() const { return m_options; }
    /// The content's largest height: maxHeight less the header, divider and gap shown.
    int contentMaxHeight() const;
    /// The card's change of height as its content grows or shrinks (220 ms, from the top).
    QVariantAnimation *growth() const { return m_grow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void place();

    Options m_options;
    std::function<void()> m_onClose;
    QWidget *m_card;
    QWidget *m_child;
    QVariantAnimation *m_grow;
    QWidget *m_holder = nullptr;
    bool m_closing = false;
};

/// The widget being copied and where the copy goes.
struct CopyWithAdditionsOverlayState
{
    VelmoraWidgetSpecV2 widget;
    int64_t x = 0;
    int64_t y = 0;
};

/// Shows and hides the home page's floating assistant boxes (the widget creator and the copy
/// with changes), one of each at most, and publishes the copy in progress. One per home page
/// controller (a child of it), disposed with it.
class OverlayManager : public QObject
{
    Q_OBJECT
public:
    /// The controller's manager, made on first use.
    static OverlayManager &of(HomePageController &controller);
    ~OverlayManager() override;

    void showAiWidgetCreatorOverlay(QWidget *context, QWidget *interface);
    void hideAiWidgetCreatorOverlay();
    void showCopyWithAdditionsOverlay(QWidget *context, QWidget *interface, int64_t x,
        std::optional<QRect> anchor, int64_t y, const VelmoraWidgetSpecV2 &widget);
    void hideCopyWithAdditionsOverlay();
    void dispose();

    const std::optional<CopyWithAdditionsOverlayState> &copyWithAdditionsState() const
    {
        return m_copyState;
    }
    BaseAiChatOverlay *creatorOverlay() const { return m_creator; }
    BaseAiChatOverlay *copyOverlay() const { return m_copy; }
    bool isDisposed() const { return m_disposed; }

Q_SIGNALS:
    void copyWithAdditionsStateChanged();

private:
    explicit OverlayManager(QObject *parent) : QObject(parent) { }

    QPointer<BaseAiChatOverlay> m_creator;
    QPointer<BaseAiChatOverlay> m_copy;
    std::optional<CopyWithAdditionsOverlayState> m_copyState;
    bool m_disposed = false;
};

} // namespace velmora
