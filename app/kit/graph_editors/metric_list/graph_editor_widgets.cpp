/*
 * Supplies the services and small widgets that the graph editors are built from.
 * GraphEditorServices resolves each dependency by preferring a supplied one and falling back to a
 * shared default. The colour dialog and the popover both place their content in the kit's own
 * modal layer instead of opening separate windows. The label and swatch classes stay private to
 * this unit, and callers get them through factory functions as plain QLabel and QWidget pointers
 * owned by their Qt parent.
 */
#include "kit/graph_editors/metric_list/graph_editor_widgets.h"
#include "core/foundation/l10n/texts/graph_editor_texts.h"

#include "core/foundation/registry/service_registry.h"
#include "kit/query_pickers/input/queryable_metrics_source.h"
#include "kit/ui_kit/dialog/dialog_geometry.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "models/widget_models/uuid_text.h"

#include <QColorDialog>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

GraphEditorServices GraphEditorServices::fromRegistry(ServiceRegistry &registry)
{
    GraphEditorServices services;
    services.filters = FilterEditorServices::fromRegistry(registry);
    // Reuses the source held by the filter services, so filters and metric rows read the same
    // catalogue.
    services.metricsSource = services.filters.metricsSource;
    // Without a registered source, customMetricNames is not assigned here. With one, names is
    // looked up at each call, so a callback set on the source later is still picked up, and an
    // unset one gives an empty list.
    if (auto source = registry.tryFind<CustomMetricNamesSource>())
        services.customMetricNames
            = [source] { return source->names ? source->names() : QStringList(); };
    return services;
}

QString GraphEditorServices::freshKey() const
{
    return newKey ? newKey() : newUuidV4();
}

// Returns a reference, so the caller does not own the source. The application-wide one is used
// when none was set.
QueryableMetricsSource &GraphEditorServices::metrics() const
{
    return metricsSource ? *metricsSource : QueryableMetricsSource::application();
}

std::optional<QColor> GraphEditorServices::colorForMetric(
    const QWidget *context, const QString &metric) const
{
    // A supplied function has the final word: if it returns none, the theme is not asked.
    if (themeColorForMetric)
        return themeColorForMetric(metric);
    if (const auto theme = VelmoraThemeProvider::of(context))
        return theme->getColorForMetric(metric);
    return std::nullopt;
}

// Colours reach onPick while the dialog is still open, before the user saves. A caller that
// applies them at once therefore needs onClosed(false) to know that it has to restore the starting
// colour.
void showGraphColorDialog(QWidget *context, const QColor &start,
    std::function<void(const QColor &)> onPick, std::function<void(bool saved)> onClosed)
{
    VelmoraDialogOptions options;
    options.title = tx(l10n::geSelectColor);
    options.maxWidth = 800;
    auto content = [start, onPick](QWidget *parent, DialogCloser<bool>) -> QWidget * {
        // Embedded, never run modally: the kit's layer is the modal.
        auto *picker = new QColorDialog(parent);
        picker->setObjectName(QStringLiteral("graph_color_picker"));
        // QColorDialog is a top-level window by default; the Widget flag turns it into an ordinary
        // child that can sit inside the content area.
        picker->setWindowFlags(Qt::Widget);
        // The dialog's own buttons are hidden because the surrounding dialog provides Cancel and
        // Save. The native picker is ruled out since it cannot be embedded.
        picker->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog
            | QColorDialog::ShowAlphaChannel);
        // The start colour is set before the signal is connected, so opening the dialog does not
        // report a pick.
        picker->setCurrentColor(start);
        picker->setMinimumWidth(400);
        QObject::connect(
            picker, &QColorDialog::currentColorChanged, picker, [onPick](const QColor &c) {
                if (onPick)
                    onPick(c);
            });
        return picker;
    };
    VelmoraDialog::show<bool>(context, content, options,
        {VelmoraDialogAction<bool> {tx(l10n::geCancel), false, VelmoraDialogActionStyle::cancel},
            VelmoraDialogAction<bool> {tx(l10n::geSave), true, VelmoraDialogActionStyle::primary}},
        [onClosed](std::optional<bool> saved) {
            // Closing without a result counts as not saved, the same as Cancel.
            if (onClosed)
                onClosed(saved.value_or(false));
        });
}

QPointer<ModalOverlay> openAnchoredPopover(QWidget *anchor, QWidget *content, int width,
    bool closesOnOutsidePress, const QString &objectName)
{
    const ComponentKitTheme kit = kitThemeOf(anchor);
    auto *overlay = new ModalOverlay(anchor, Qt::transparent, closesOnOutsidePress);
    overlay->setObjectName(objectName + QStringLiteral("_layer"));
    // The overlay merely reports a request to dismiss; without this connection the popover would
    // stay open.
    QObject::connect(
        overlay, &ModalOverlay::dismissRequested, overlay, &ModalOverlay::closeOverlay);
    auto *panel = new ModalPanel(objectName, overlay);
    // The selector by object name keeps the border and background off the child widgets. The name
    // must therefore be valid as a style sheet identifier.
    panel->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
            .arg(objectName, cssColor(kit.popover), cssColor(kit.border)));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 12, 12, 12);
    // Ownership of the content passes to the panel, so it is destroyed along with the popover and
    // the caller must not delete it or reuse it afterwards.
    content->setParent(panel);
    column->addWidget(content);
    // The placement callback can run again while the overlay is open, so it holds a guarded
    // pointer. If the anchor is gone, the point falls back to the window's origin.
    QPointer<QWidget> a = anchor;
    overlay->addPanel(panel, [a, width](QSize window, QWidget *p) {
        // Leaves 16 pixels of the window's width free: a requested 400 in a window 360 wide
        // becomes 344.
        const int w = std::min(width, window.width() - 16);
        // Wrapped text makes the height depend on the final width, so the layout is asked for that
        // width first. It answers -1 when it has no such dependency, and the size hint's height is
        // used.
        const int h = p->layout() ? p->layout()->heightForWidth(w) : -1;
        const QSize wanted(w, h > 0 ? h : p->sizeHint().height());
        // The point lies 4 pixels under the anchor's lower left corner, in the coordinates of the
        // anchor's window.
        const QPoint below = a ? a->mapTo(a->window(), QPoint(0, a->height() + 4)) : QPoint();
        return anchoredPanelRect(window, below, wanted);
    });
    overlay->open();
    // Returned as a QPointer because the overlay may be deleted while the caller still holds it;
    // the pointer then reads as null.
    return overlay;
}

QLabel *makeSectionTitle(const QString &text, QWidget *parent, bool upperCase)
{
    auto *label = new QLabel(upperCase ? text.toUpper() : text, parent);
    // The colour comes from the palette, so the title reads on a sheet of the other brightness.
    label->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600;"));
    return label;
}

namespace {

// Shortens its text at paint time instead of storing a cut version, so text() still returns the
// whole string and a wider label shows more of it.
class ElidedLabel : public QLabel
{
public:
    ElidedLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        // Ignoring the width hint keeps a long name from widening the row; the minimum of 40 keeps
        // the label from vanishing.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(40);
        setToolTip(text);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        // Replaces QLabel's own painting, so the text is drawn as a plain single line, and the
        // label's alignment and rich text settings have no effect.
        p.drawText(contentsRect(), Qt::AlignVCenter | Qt::AlignLeft,
            fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

class ColorSwatch : public QWidget
{
public:
    ColorSwatch(QColor color, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_onTap(std::move(onTap))
    {
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
        const AppTheme theme = appThemeOf(parent);
        // A plain QWidget subclass does not paint a style sheet background unless this attribute
        // is set.
        setAttribute(Qt::WA_StyledBackground);
        // The HexArgb form carries the alpha along, so a translucent colour also looks translucent
        // in the swatch.
        setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 4px;")
                          .arg(color.name(QColor::HexArgb), cssColor(theme.outlineColor)));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release and only inside the swatch, so dragging off it before letting go cancels
        // the tap.
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

QLabel *makeElidedLabel(const QString &text, QWidget *parent)
{
    return new ElidedLabel(text, parent);
}

QWidget *makeColorSwatch(
    const QColor &color, const QString &tooltip, std::function<void()> onTap, QWidget *parent)
{
    auto *swatch = new ColorSwatch(color, std::move(onTap), parent);
    swatch->setObjectName(QStringLiteral("color_swatch"));
    swatch->setToolTip(tooltip);
    return swatch;
}

} // namespace velmora
