/*
 * Shows a list of menu items over a widget's window as a cascading desktop panel, a frosted
 * anchored panel, a bottom sheet or an action sheet. showVelmoraContextMenu picks the form and
 * hands over one shared, constant copy of the items; showComponentKitMenu goes straight to the
 * desktop form. Each form opens a ModalOverlay, places its panel through a callback that works
 * from the window size, and reports success through done when the overlay closes. Row handlers
 * refer to items inside the shared list, so they also hold whatever keeps that list alive. Desktop
 * and anchored rows run their action before closing, while the two sheets close first.
 */
#include "kit/ui_kit/context_menu/velmora_context_menu.h"

#include "core/foundation/l10n/texts/common_texts.h"
#include "kit/ui_kit/context_menu/context_menu_geometry.h"
#include "kit/ui_kit/dialog/dialog_geometry.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/width_classes.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTransform>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <memory>

namespace velmora {

namespace {

using Items = std::vector<VelmoraMenuItem>;

/// The colours one menu draws with, taken from the theme in force for its context.
struct MenuLook
{
    QColor text, muted, icon, hover, background, border;
    bool dark = false;
    int labelPx = 12;
    int labelWeight = 500;
};

// Takes the colours and label font once, as the menu opens. Panels that a cascade opens later
// reuse the same values, so one menu stays uniform even if the theme changes while it is up.
MenuLook lookOf(const QWidget *context)
{
    const AppTheme theme = appThemeOf(context);
    const ComponentKitTheme kit = kitThemeOf(context);
    MenuLook look;
    look.dark = theme.scheme.brightness == Brightness::Dark;
    look.text = kit.popoverForeground;
    look.muted = kit.mutedForeground;
    look.icon = kit.popoverForeground;
    look.hover = kit.accent;
    look.background = kit.popover;
    look.border = kit.border;
    // The cast drops the fraction, so a size of 12.9 gives 12.
    look.labelPx = int(theme.labelMedium.sizePt);
    look.labelWeight = theme.labelMedium.weight;
    return look;
}

/// The rules every row and label of a menu shares, set once on the menu's surface: one style
/// sheet per menu rather than one per row keeps a long menu quick to open.
QString menuRowRules(const MenuLook &look)
{
    // This sets the alpha to exactly 0.4, whereas makeMenuRow multiplies a custom colour's own
    // alpha by 0.4. The two agree for an opaque colour.
    QColor faded = look.text;
    faded.setAlphaF(0.4);
    // The selectors match the dynamic properties menuRow and menuTone that makeMenuRow sets, so a
    // row gets this look only below a widget carrying these rules. The first arg call fills %1 to
    // %3 in one pass; the next two fill the lowest markers left, %4 and then %5, so their order
    // matters.
    return QStringLiteral(
        "QFrame[menuRow=\"true\"] { background: transparent; border-radius: 6px; }"
        " QFrame[menuRow=\"true\"]:hover { background: %1; }"
        " QLabel[menuTone=\"normal\"] { color: %2; font-size: %4px; font-weight: %5; }"
        " QLabel[menuTone=\"disabled\"] { color: %3; font-size: %4px; font-weight: %5; }")
        .arg(cssColor(look.hover), cssColor(look.text), cssColor(faded))
        .arg(look.labelPx)
        .arg(look.labelWeight);
}

/// One row: icon, label, trailing view; disabled rows are drawn faded and report no taps.
TapRow *makeMenuRow(const VelmoraMenuItem &item, const MenuLook &look, int iconPx, int indentPx,
    int minHeight, QWidget *parent, const QString &name)
{
    auto *row = new TapRow(parent);
    row->setObjectName(name);
    row->setProperty("menuLabel", item.label);
    row->setMinimumHeight(minHeight);
    row->setProperty("menuRow", true);
    row->setEnabled(item.enabled);
    auto *layout = new QHBoxLayout(row);
    // The indent widens only the left margin: an indentPx of 8 gives 16 px on the left and still 8
    // on the right.
    layout->setContentsMargins(8 + indentPx, 4, 8, 4);
    layout->setSpacing(8);
    QColor iconColor = item.iconColor.value_or(look.icon);
    QColor labelColor = item.labelColor.value_or(look.text);
    if (!item.enabled) {
        // Scaling keeps a translucent custom colour in proportion: an alpha of 0.5 becomes 0.2 on
        // a disabled row.
        iconColor.setAlphaF(iconColor.alphaF() * 0.4);
        labelColor.setAlphaF(labelColor.alphaF() * 0.4);
    }
    if (item.icon) {
        auto *icon = new QLabel(row);
        icon->setObjectName(QStringLiteral("menu_icon"));
        icon->setPixmap(lucideIcon(item.icon, iconPx, iconColor).pixmap(iconPx, iconPx));
        icon->setFixedSize(iconPx, iconPx);
        layout->addWidget(icon);
    }
    auto *label = new QLabel(item.label, row);
    label->setObjectName(QStringLiteral("menu_label"));
    label->setProperty("menuTone", item.enabled ? "normal" : "disabled");
    // A custom colour needs a style sheet on the label itself, which wins over the shared menuTone
    // rule. Size and weight are repeated so that the label still matches its neighbours.
    if (item.labelColor)
        label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
                                 .arg(cssColor(labelColor))
                                 .arg(look.labelPx)
                                 .arg(look.labelWeight));
    layout->addWidget(label, 1);
    // The factory gets the row as parent and may return null, in which case the row simply has no
    // trailing view.
    if (item.trailing)
        if (QWidget *trailing = item.trailing(row))
            layout->addWidget(trailing);
    return row;
}

// Reports a result for a menu that was never shown. Queuing the call on the application object
// means done runs from the event loop, after the opening function has returned, so a caller is not
// re-entered halfway through its own call.
void finishLater(const ContextMenuDone &done, VoidResult result)
{
    QMetaObject::invokeMethod(
        qApp, [done, result] { done(result); }, Qt::QueuedConnection);
}

// Creates the overlay that all menu forms share. Its closed callback is the one place where a
// shown menu reports to done, so choosing a row, cancelling and dismissing all end as success, and
// row handlers must not call done themselves.
ModalOverlay *openMenuOverlay(QWidget *context, QColor scrim, const ContextMenuDone &done)
{
    auto *overlay = new ModalOverlay(context, scrim, true);
    overlay->setObjectName(QStringLiteral("VelmoraMenuOverlay"));
    overlay->setOnClosed([done] { done(VoidResult::success()); });
    QObject::connect(
        overlay, &ModalOverlay::dismissRequested, overlay, &ModalOverlay::closeOverlay);
    return overlay;
}

// ----- desktop and anchored menus -----

/// The open cascades of one desktop menu, by depth.
struct CascadeState
{
    // Owns the item tree. Tap handlers hold plain references to items and sub-items in it, so it
    // must live as long as they do and must not change.
    std::shared_ptr<const Items> items;
    MenuLook look;
    bool frosted = false;
    // These pointers do not own the panels and turn null when a panel is destroyed, so each entry
    // is tested before use.
    std::vector<QPointer<ModalPanel>> levels; // levels[d]: the panel at depth d
};

// Sets the panel's frame, row rules and shadow. The frame rule selects by object name, which keeps
// the border and background off child widgets, so the panel must have its name before this runs.
void styleMenuPanel(ModalPanel *panel, const CascadeState &state)
{
    const MenuLook &look = state.look;
    if (!state.frosted) {
        panel->setStyleSheet(
            QStringLiteral("#%1 { background: %2; border: 1px solid %3;"
                           " border-radius: 8px; }")
                .arg(panel->objectName(), cssColor(look.background), cssColor(look.border))
            + menuRowRules(look));
    } else {
        // The frosted look follows the theme's brightness.
        QColor surface = look.background;
        // The frosted surface lets a little of the window through: 10 percent in a dark theme and
        // 16 percent in a light one.
        surface.setAlphaF(look.dark ? 0.90 : 0.84);
        QColor outline = look.text;
        outline.setAlphaF(look.dark ? 0.28 : 0.18);
        panel->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3;"
                                            " border-radius: 26px; }")
                                 .arg(panel->objectName(), cssColor(surface), cssColor(outline))
            + menuRowRules(look));
    }
    auto *shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setBlurRadius(state.frosted ? 32 : 16);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, state.frosted ? 70 : 50));
    panel->setGraphicsEffect(shadow);
}

ModalPanel *buildMenuPanel(ModalOverlay *overlay, const std::shared_ptr<CascadeState> &state,
    const Items &items, int depth, bool scrolls);

// Opens the sub-menu of a row at the given depth and first closes whatever was open below that
// depth, so at most one branch of the tree shows at a time. The panel holding the tapped row
// stays, which keeps the row valid throughout.
void openCascade(ModalOverlay *overlay, const std::shared_ptr<CascadeState> &state,
    const VelmoraMenuItem &item, int depth, QWidget *row)
{
    // With panels open at depths 0, 1 and 2, a tap at depth 0 removes those at 1 and 2, shrinks
    // the list to one entry and appends the new panel at index 1. The index in levels thus stays
    // equal to the depth.
    for (size_t d = size_t(depth) + 1; d < state->levels.size(); ++d)
        if (state->levels[d]) {
            overlay->removePanel(state->levels[d]);
            // Deletion is deferred to the event loop, so a panel is taken off the overlay at once
            // but not destroyed while events are still being handled.
            state->levels[d]->deleteLater();
        }
    state->levels.resize(size_t(depth) + 1);
    // Only the presence of submenuMaxHeight counts here; its number is not read, and the height
    // limit comes from kSubmenuScrollHeightPx.
    ModalPanel *panel = buildMenuPanel(
        overlay, state, item.subItems, depth + 1, item.submenuMaxHeight.has_value());
    state->levels.push_back(panel);
    // The row's rectangle is taken in overlay coordinates and stored by value, so the placement
    // callback can run again later without touching the row.
    const QRect rowRect(row->mapTo(overlay, QPoint(0, 0)), row->size());
    overlay->addPanel(panel, [rowRect](QSize window, QWidget *p) {
        return cascadeRect(window, rowRect,
            QSize(std::max(kMenuMinWidthPx, p->sizeHint().width()), p->sizeHint().height()));
    });
}

// Builds the panel for one level and wires its rows, but neither records it in levels nor adds it
// to the overlay; both are left to the caller. The items must belong to the tree that state owns,
// since the tap handlers keep references to them.
ModalPanel *buildMenuPanel(ModalOverlay *overlay, const std::shared_ptr<CascadeState> &state,
    const Items &items, int depth, bool scrolls)
{
    auto *panel = new ModalPanel(QStringLiteral("VelmoraContextMenu_%1").arg(depth), overlay);
    panel->setProperty("menuDepth", depth);
    styleMenuPanel(panel, *state);
    auto *outer = new QVBoxLayout(panel);
    const int pad = state->frosted ? 10 : 4;
    outer->setContentsMargins(pad, pad, pad, pad);
    QWidget *column = panel;
    QScrollArea *scroll = nullptr;
    if (scrolls) {
        scroll = new QScrollArea(panel);
        scroll->setObjectName(QStringLiteral("submenu_scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        column = new QWidget(scroll);
        column->setAttribute(Qt::WA_TranslucentBackground);
    }
    // Without scrolling the column is the panel itself, and a widget can have only one layout, so
    // the rows go directly into the outer one. With scrolling they need a layout of their own
    // inside the scroll area.
    auto *layout = scrolls ? new QVBoxLayout(column) : outer;
    layout->setSpacing(0);
    if (scrolls)
        layout->setContentsMargins(0, 0, 0, 0);
    for (size_t i = 0; i < items.size(); ++i) {
        const VelmoraMenuItem &item = items[i];
        TapRow *row = makeMenuRow(item, state->look, 16, 0, 30, column,
            QStringLiteral("menu_row_%1_%2").arg(depth).arg(i));
        layout->addWidget(row);
        // Capturing state keeps the referenced item alive. The raw row pointer is valid whenever
        // this runs because the row is the sender, and the overlay as context ends the connection
        // when the overlay is destroyed.
        QObject::connect(row, &TapRow::tapped, overlay, [overlay, state, &item, depth, row] {
            if (item.hasSubItems()) {
                // A sub-menu entry opens its items and never runs its own action.
                openCascade(overlay, state, item, depth, row);
                return;
            }
            // The desktop menu runs the action first, then closes.
            if (item.onTap)
                item.onTap();
            overlay->closeOverlay();
        });
    }
    if (scroll) {
        scroll->setWidget(column);
        // This has to follow the loop, since the column's size hint depends on the rows. A column
        // shorter than the limit keeps its own height, so a short sub-menu leaves no empty space.
        scroll->setFixedHeight(std::min(kSubmenuScrollHeightPx, column->sizeHint().height()));
        scroll->setMinimumWidth(column->sizeHint().width() + 12);
        outer->addWidget(scroll);
    }
    panel->setMinimumWidth(kMenuMinWidthPx);
    return panel;
}

// Serves both the desktop and the frosted anchored form, which differ in styling, padding and the
// function that places the root panel. Sub-menus of both are placed by openCascade.
void showDesktopMenu(QWidget *context, std::shared_ptr<const Items> items, QPoint topLeft,
    ContextMenuDone done, bool frosted)
{
    ModalOverlay *overlay = openMenuOverlay(context, Qt::transparent, done);
    auto state = std::make_shared<CascadeState>();
    state->items = items;
    state->look = lookOf(context);
    state->frosted = frosted;
    // The list passed here is the very one that state owns, not a copy, so the references kept by
    // the row handlers stay valid.
    ModalPanel *root = buildMenuPanel(overlay, state, *items, 0, false);
    root->setProperty("presentation", frosted ? "anchored" : "desktop");
    // The root must take index 0 before any row can be tapped, because openCascade relies on the
    // index in levels being the depth.
    state->levels.push_back(root);
    overlay->addPanel(root, [topLeft, frosted](QSize window, QWidget *p) {
        const QSize hint = p->sizeHint();
        if (frosted)
            return anchoredMenuRect(window, topLeft, hint.width(), hint.height());
        // The desktop form raises the width to kMenuMinWidthPx itself, while the anchored form
        // passes the hint on unchanged.
        return anchoredPanelRect(
            window, topLeft, QSize(std::max(kMenuMinWidthPx, hint.width()), hint.height()));
    });
    overlay->open();
}

// ----- the narrow bottom sheet -----

/// Holds a row and moves it inside its own box, so the entrance never re-lays the column.
class AnimatedRow final : public QWidget
{
public:
    // Takes over the row as a child and starts it at frame 0, so it does not flash in its final
    // position before the entrance begins.
    AnimatedRow(QWidget *row, QWidget *parent) : QWidget(parent), m_row(row)
    {
        row->setParent(this);
        m_effect = new QGraphicsOpacityEffect(this);
        row->setGraphicsEffect(m_effect);
        setFrame(0);
    }
    // The row's minimum height is set on the widget and need not show in its size hint, so both
    // hints are raised to it. Otherwise the column could give the row less than its tap height.
    QSize sizeHint() const override { return m_row->sizeHint().expandedTo(m_row->minimumSize()); }
    QSize minimumSizeHint() const override
    {
        return m_row->minimumSizeHint().expandedTo(m_row->minimumSize());
    }
    void setFrame(double v)
    {
        const MenuRowFrame f = menuRowFrame(v);
        m_effect->setOpacity(f.opacity);
        // At full opacity the effect is switched off, so the row paints directly instead of
        // through an offscreen image once its entrance is over.
        m_effect->setEnabled(f.opacity < 1.0);
        m_offset = int(std::lround(f.offsetYPx));
        place();
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    // The row always gets the wrapper's full size and only its top edge shifts. A resize in
    // mid-entrance keeps the current offset, and whatever passes the wrapper's edge is clipped.
    void place() { m_row->setGeometry(0, m_offset, width(), height()); }
    QWidget *m_row;
    QGraphicsOpacityEffect *m_effect;
    int m_offset = 0;
};

/// A sub-menu inside the sheet: a header that opens and closes its rows, collapsed at first.
class ExpandableMenuSection final : public QWidget
{
public:
    // Builds the header and, through fillChildren, the whole subtree below it straight away, even
    // though it starts collapsed. fillChildren is used only during construction and is not stored,
    // so the caller may pass a function that dies soon after.
    ExpandableMenuSection(const VelmoraMenuItem &item, int depth, const MenuLook &look,
        const std::function<void(QVBoxLayout *, const Items &, int)> &fillChildren, QWidget *parent)
        : QWidget(parent), m_look(look)
    {
        setObjectName(QStringLiteral("menu_section"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        VelmoraMenuItem header = item;
        header.enabled = true; // the header does not consult enabled
        // Clearing the factory on the copy stops makeMenuRow from calling it; it is called once
        // below, where its presence also decides whether a chevron is shown. A factory that
        // returns null leaves the header with neither.
        header.trailing = nullptr;
        m_header = makeMenuRow(header, look, 20, kMenuIndentPx * depth, 48, this,
            QStringLiteral("menu_section_header"));
        if (item.trailing) {
            if (QWidget *t = item.trailing(m_header))
                m_header->layout()->addWidget(t);
        } else {
            m_chevron = new QLabel(m_header);
            m_chevron->setObjectName(QStringLiteral("menu_section_chevron"));
            m_header->layout()->addWidget(m_chevron);
        }
        layout->addWidget(m_header);
        m_children = new QWidget(this);
        m_children->setObjectName(QStringLiteral("menu_section_children"));
        auto *childLayout = new QVBoxLayout(m_children);
        childLayout->setContentsMargins(0, 0, 0, 0);
        childLayout->setSpacing(0);
        fillChildren(childLayout, item.subItems, depth + 1);
        m_opacity = new QGraphicsOpacityEffect(m_children);
        m_children->setGraphicsEffect(m_opacity);
        layout->addWidget(m_children);
        m_animation = new QVariantAnimation(this);
        m_animation->setDuration(kSectionToggleMs);
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        // The animation itself runs linearly from 0 to 1 and the easing is applied here, so one
        // curve serves opening and closing.
        connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { apply(easeInOut(v.toDouble())); });
        connect(m_header, &TapRow::tapped, this, [this] { toggleExpansion(); });
        // Sets the collapsed state without animating. It must come last because apply uses the
        // children, the opacity effect and the chevron.
        apply(0);
    }

    bool isExpanded() const { return m_expanded; }

private:
    // A tap during the animation only reverses its direction, so the section turns back from where
    // it is instead of jumping to an end. When stopped, the animation is started and runs the
    // whole way.
    void toggleExpansion()
    {
        m_expanded = !m_expanded;
        m_animation->setDirection(
            m_expanded ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
        if (m_animation->state() != QAbstractAnimation::Running)
            m_animation->start();
    }
    // Draws the section at one eased position, where 0 is collapsed and 1 is open. Height, offset,
    // opacity and chevron angle all come from one SectionFrame, so they stay in step.
    void apply(double v)
    {
        // The size hint is not cut by the maximum height set below, so the children's natural
        // height can still be read while they are collapsed.
        const SectionFrame f = sectionFrame(v, m_children->sizeHint().height());
        m_children->setMaximumHeight(int(std::lround(f.visibleHeightPx)));
        m_children->setContentsMargins(0, int(std::lround(f.childOffsetYPx)), 0, 0);
        m_opacity->setOpacity(f.childOpacity);
        setProperty("expansion", v);
        if (m_chevron) {
            // The glyph is drawn afresh and turned from upright at each step. Turning the previous
            // pixmap again would add up angles and blur.
            QPixmap chevron = lucideIcon(glyph::chevronDown, 16, m_look.icon).pixmap(16, 16);
            QTransform turn;
            turn.rotateRadians(f.chevronRadians);
            m_chevron->setPixmap(chevron.transformed(turn, Qt::SmoothTransformation));
        }
    }

    MenuLook m_look;
    TapRow *m_header;
    QLabel *m_chevron = nullptr;
    QWidget *m_children;
    QGraphicsOpacityEffect *m_opacity;
    QVariantAnimation *m_animation;
    bool m_expanded = false;
};

// Builds a sheet at the bottom edge whose rows scroll and whose sub-menus unfold in place. Two
// animations run side by side: one slides the sheet up, the other brings in the top-level rows one
// by one.
void showBottomSheetMenu(QWidget *context, std::shared_ptr<const Items> items, ContextMenuDone done)
{
    ModalOverlay *overlay = openMenuOverlay(context, QColor(0, 0, 0, 138), done);
    const MenuLook look = lookOf(context);
    const AppTheme theme = appThemeOf(context);
    auto *sheet = new ModalPanel(QStringLiteral("VelmoraMenuSheet"), overlay);
    sheet->setProperty("presentation", "bottomSheet");
    sheet->setStyleSheet(
        QStringLiteral("#VelmoraMenuSheet { background: %1; border: 1px solid %2;"
                       " border-bottom: none;"
                       " border-top-left-radius: 16px; border-top-right-radius: 16px; }")
            .arg(cssColor(theme.scheme.surfaceContainerLow), cssColor(look.border))
        + menuRowRules(look));
    auto *outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 10, 0, 16);
    outer->addWidget(makeDragHandle(sheet), 0, Qt::AlignHCenter);
    auto *scroll = new QScrollArea(sheet);
    scroll->setObjectName(QStringLiteral("menu_sheet_scroll"));
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *column = new QWidget(scroll);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->setSpacing(0);

    // Rows first close the sheet, then run their action.
    std::function<void(QVBoxLayout *, const Items &, int)> fill;
    // The function refers to itself so that nested sections can fill their own children. The
    // reference is good only while showBottomSheetMenu runs, which suffices because sections call
    // it in their constructor and do not keep it.
    fill = [overlay, look, items, &fill](QVBoxLayout *into, const Items &list, int depth) {
        for (size_t i = 0; i < list.size(); ++i) {
            const VelmoraMenuItem &item = list[i];
            if (item.hasSubItems()) {
                into->addWidget(
                    new ExpandableMenuSection(item, depth, look, fill, into->parentWidget()));
                continue;
            }
            TapRow *row = makeMenuRow(item, look, 20, kMenuIndentPx * depth, 48,
                into->parentWidget(), QStringLiteral("menu_row_%1_%2").arg(depth).arg(i));
            // The handler captures items as well as the reference, so the item can still be read
            // after the overlay has been told to close.
            QObject::connect(row, &TapRow::tapped, overlay, [overlay, items, &item] {
                overlay->closeOverlay();
                if (item.onTap)
                    item.onTap();
            });
            into->addWidget(row);
        }
    };
    std::vector<AnimatedRow *> animated;
    // The top level repeats the two cases of fill because each of its rows is wrapped in an
    // AnimatedRow, while rows inside a section appear with the section and need no entrance of
    // their own.
    for (size_t i = 0; i < items->size(); ++i) {
        QWidget *rowWidget = nullptr;
        const VelmoraMenuItem &item = (*items)[i];
        if (item.hasSubItems()) {
            rowWidget = new ExpandableMenuSection(item, 0, look, fill, column);
        } else {
            TapRow *row = makeMenuRow(
                item, look, 20, 0, 48, column, QStringLiteral("menu_row_0_%1").arg(i));
            QObject::connect(row, &TapRow::tapped, overlay, [overlay, items, &item] {
                overlay->closeOverlay();
                if (item.onTap)
                    item.onTap();
            });
            rowWidget = row;
        }
        auto *wrapper = new AnimatedRow(rowWidget, column);
        wrapper->setObjectName(QStringLiteral("menu_animated_row_%1").arg(i));
        animated.push_back(wrapper);
        layout->addWidget(wrapper);
    }
    layout->addStretch(1);
    scroll->setWidget(column);
    outer->addWidget(scroll, 1);

    // Shared by the placement callback, which reads it, and the entrance animation, which writes
    // it. At 0 the sheet sits entirely below its resting place, so a layout made before the first
    // tick does not show it early.
    auto progress = std::make_shared<double>(0.0);
    overlay->addPanel(sheet, [progress, column](QSize window, QWidget *p) {
        // The height is worked out from the column, since a scroll area's own hint does not have
        // to follow its content. A column hint of 200 gives 200 + 10 + 16 + 20 = 246, with the
        // window height passed as the limit.
        const int wanted = column->sizeHint().height() + p->layout()->contentsMargins().top()
            + p->layout()->contentsMargins().bottom() + 20;
        QRect r = bottomSheetRect(window, wanted, window.height());
        // With a sheet 300 px high and progress at 0.5, the sheet is drawn 150 px below its final
        // position.
        r.translate(0, int(std::lround((1 - *progress) * r.height())));
        return r;
    });
    auto *entrance = new QVariantAnimation(sheet);
    entrance->setDuration(kSheetEntranceMs);
    entrance->setStartValue(0.0);
    entrance->setEndValue(1.0);
    entrance->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(entrance, &QVariantAnimation::valueChanged, overlay,
        [overlay, progress](const QVariant &v) {
            *progress = v.toDouble();
            overlay->relayout();
        });
    auto *rows = new QVariantAnimation(sheet);
    rows->setDuration(kMenuEntranceMs);
    rows->setStartValue(0.0);
    rows->setEndValue(1.0);
    // The sheet is the context because it owns the wrappers behind these raw pointers, so the
    // callback cannot run after they are gone. menuItemValue turns the common time into each row's
    // own progress from its index.
    QObject::connect(
        rows, &QVariantAnimation::valueChanged, sheet, [animated, sheet](const QVariant &v) {
            const double t = v.toDouble();
            sheet->setProperty("entrance", t);
            for (size_t i = 0; i < animated.size(); ++i)
                animated[i]->setFrame(menuItemValue(int(i), t));
        });
    overlay->open();
    // Each animation deletes itself when it stops; being children of the sheet, they also go with
    // it if the menu closes sooner.
    entrance->start(QAbstractAnimation::DeleteWhenStopped);
    rows->start(QAbstractAnimation::DeleteWhenStopped);
}

// ----- the narrow action sheet -----

void showActionSheet(QWidget *context, std::shared_ptr<const Items> items, ContextMenuDone done)
{
    ModalOverlay *overlay = openMenuOverlay(context, QColor(0, 0, 0, 102), done);
    const MenuLook look = lookOf(context);
    const AppTheme theme = appThemeOf(context);
    auto *sheet = new ModalPanel(QStringLiteral("VelmoraActionSheet"), overlay);
    sheet->setProperty("presentation", "actionSheet");
    sheet->setStyleSheet(
        QStringLiteral("#VelmoraActionSheet { background: transparent; }") + menuRowRules(look));
    auto *outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(8);
    // Used for both the group and the cancel row. Selecting by object name keeps the border and
    // corners from spreading to the widgets inside.
    const QString groupStyle
        = QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }");
    auto *group = new QFrame(sheet);
    group->setObjectName(QStringLiteral("action_sheet_group"));
    group->setAttribute(Qt::WA_StyledBackground);
    group->setStyleSheet(groupStyle.arg(
        group->objectName(), cssColor(theme.scheme.surfaceContainerHigh), cssColor(look.border)));
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(0);
    // White glyphs vanish on the light sheet: there they take the label colour.
    MenuLook sheetLook = look;
    sheetLook.icon = look.dark ? QColor(Qt::white) : look.text;
    const std::vector<const VelmoraMenuItem *> entries = actionSheetEntries(*items);
    for (size_t i = 0; i < entries.size(); ++i) {
        const VelmoraMenuItem *entry = entries[i];
        TapRow *row = makeMenuRow(
            *entry, sheetLook, 20, 8, 52, group, QStringLiteral("action_sheet_row_%1").arg(i));
        row->layout()->setAlignment(Qt::AlignCenter);
        // The entry is a plain pointer, so items is captured with it to keep the list alive for
        // the handler.
        QObject::connect(row, &TapRow::tapped, overlay, [overlay, items, entry] {
            overlay->closeOverlay();
            if (entry->onTap)
                entry->onTap();
        });
        groupLayout->addWidget(row);
    }
    outer->addWidget(group);
    auto *cancel = new TapRow(sheet);
    cancel->setObjectName(QStringLiteral("action_sheet_cancel"));
    cancel->setMinimumHeight(52);
    cancel->setStyleSheet(groupStyle.arg(
        cancel->objectName(), cssColor(theme.scheme.surfaceContainerHigh), cssColor(look.border)));
    auto *cancelLayout = new QHBoxLayout(cancel);
    auto *cancelLabel = new QLabel(tx(l10n::commonCancel), cancel);
    cancelLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 600;")
                                   .arg(cssColor(theme.scheme.primary)));
    cancelLayout->addWidget(cancelLabel, 0, Qt::AlignCenter);
    // Cancelling only closes the overlay; the caller hears of it through the closed callback, with
    // the same success as after a chosen row.
    QObject::connect(cancel, &TapRow::tapped, overlay, &ModalOverlay::closeOverlay);
    outer->addWidget(cancel);
    overlay->addPanel(sheet, [](QSize window, QWidget *p) {
        return bottomSheetRect(window, p->sizeHint().height(), window.height());
    });
    overlay->open();
}

} // namespace

void showComponentKitMenu(QWidget *context, const std::vector<VelmoraMenuItem> &items,
    QRect position, ContextMenuDone done, QPoint offset)
{
    // With no context there is no window to draw on, so the menu counts as closed at once and done
    // still gets its one call.
    if (!context) {
        finishLater(done, VoidResult::success());
        return;
    }
    showDesktopMenu(context, std::make_shared<const Items>(items), position.topLeft() + offset,
        std::move(done), false);
}

void showVelmoraContextMenu(QWidget *context, std::vector<VelmoraMenuItem> items,
    std::optional<QRect> position, ContextMenuDone done,
    std::optional<VelmoraMobileMenuPresentation> mobilePresentation, bool isAction)
{
    Q_UNUSED(isAction);
    // The arguments are checked before the context, so a wrong combination is reported as an error
    // even when the context is null.
    const Result<MenuPresentation> chosen
        = chooseMenuPresentation(isMobileSize(context), mobilePresentation, position.has_value());
    if (chosen.isFailure()) {
        finishLater(done, VoidResult(chosen.error()));
        return;
    }
    if (!context) {
        finishLater(done, VoidResult::success());
        return;
    }
    // From here on the list is constant and shared, so handlers can refer to its items without
    // copying them or their callbacks.
    auto shared = std::make_shared<const Items>(std::move(items));
    switch (chosen.value()) {
    case MenuPresentation::desktop:
        // Desktop and anchored both read position, which is why its presence was part of the check
        // above; the two sheets ignore it.
        showDesktopMenu(context, shared, position->topLeft(), std::move(done), false);
        break;
    case MenuPresentation::anchored:
        showDesktopMenu(context, shared, position->topLeft(), std::move(done), true);
        break;
    case MenuPresentation::bottomSheet:
        showBottomSheetMenu(context, shared, std::move(done));
        break;
    case MenuPresentation::actionSheet:
        showActionSheet(context, shared, std::move(done));
        break;
    }
}

} // namespace velmora
