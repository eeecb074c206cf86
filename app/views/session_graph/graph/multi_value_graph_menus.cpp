/*
 * Builds the graph's menus as a tree of plain items, with labels, check marks and enabled states
 * read from the graph and its settings at build time. The tree is therefore a snapshot and has to
 * be built again after a change. Tapping an entry acts on the live objects, in most cases through
 * guarded pointers, and the settings then announce their own changes. Two helpers read a finished
 * tree, one as indented text and one by a path of labels.
 */
#include "views/session_graph/graph/multi_value_graph_menus.h"

#include "core/foundation/l10n/texts/graph_view_texts.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "views/session_graph/graph/graph_settings_notifier.h"
#include "views/session_graph/graph/session_graph_rules.h"
#include "views/session_graph/graph/session_graph_style.h"
#include "views/session_graph/graph/training_multi_value_graph.h"

#include <QPointer>

namespace velmora {

namespace {

// The check mark takes the place of the entry's own icon, so an icon passed along with checked set
// to true is not shown.
VelmoraMenuItem entry(const QString &label, bool checked, std::function<void()> onTap,
    bool enabled = true, char32_t icon = 0)
{
    VelmoraMenuItem item;
    item.icon = checked ? glyph::check : icon;
    item.label = label;
    item.onTap = std::move(onTap);
    item.enabled = enabled;
    return item;
}

} // namespace

std::vector<VelmoraMenuItem> buildMultiValueGraphMenus(
    TrainingMultiValueGraph &graph, GraphSettingsNotifier &settings)
{
    // The entries can outlive the graph or the settings. QPointer turns null when its object is
    // destroyed, and withBoth then makes the tap do nothing, where a captured reference would
    // dangle.
    QPointer<TrainingMultiValueGraph> g(&graph);
    QPointer<GraphSettingsNotifier> s(&settings);
    auto withBoth = [g, s](auto f) {
        return [g, s, f] {
            if (g && s)
                f(*g, *s);
        };
    };
    const QStringList available = settings.availableMetrics();
    // A key without a stored side counts as left, so exactly one side is marked for a selected
    // metric even before the user has picked one.
    auto sideOf = [&](const QString &key) {
        const auto it = graph.axisSides().find(key);
        return it == graph.axisSides().end() ? YAxisSide::left : it->second;
    };

    VelmoraMenuItem variables;
    variables.label = tx(l10n::graphMenuVariables);
    if (available.isEmpty()) {
        // A disabled entry stands in for the list, so that the submenu is not empty.
        variables.subItems.push_back(entry(tx(l10n::graphMenuNoVariables), false, {}, false));
    } else {
        for (const QString &metric : available) {
            const bool selected = settings.isSelected(metric);
            VelmoraMenuItem sub;
            sub.label = session_graph::menuVariableLabel(metric);
            sub.icon = selected ? glyph::check : 0;
            for (YAxisSide side : {YAxisSide::left, YAxisSide::right}) {
                // A metric shown on the right has its check at Right only. A metric that is
                // switched off has it at None, even if a side is still stored for it.
                sub.subItems.push_back(entry(
                    side == YAxisSide::left ? tx(l10n::graphMenuLeft) : tx(l10n::graphMenuRight),
                    selected && sideOf(metric) == side,
                    withBoth(
                        [metric, side](TrainingMultiValueGraph &gr, GraphSettingsNotifier &st) {
                            // toggleVariable() flips the state, so it may run only for a metric
                            // that is off; otherwise moving a visible metric from left to right
                            // would hide it. The state is asked for at tap time, not taken from
                            // the snapshot.
                            if (!st.isSelected(metric))
                                st.toggleVariable(metric);
                            gr.setAxisSide(metric, side);
                        })));
            }
            sub.subItems.push_back(entry(tx(l10n::graphMenuNone), !selected,
                withBoth([metric](TrainingMultiValueGraph &, GraphSettingsNotifier &st) {
                    // Outside multiple mode the settings refuse to switch off the last selected
                    // metric, so None has no effect on it.
                    if (st.isSelected(metric))
                        st.toggleVariable(metric);
                })));
            variables.subItems.push_back(std::move(sub));
        }
    }

    VelmoraMenuItem zones;
    zones.label = tx(l10n::graphMenuZones);
    // One row per zone overlay. The metric decides whether the overlay is offered, while the
    // separate key stores its axis side, so "hr_zones" can sit on the right while "hr" stays on
    // the left.
    struct ZoneMenu
    {
        const char *metric;
        const LocalizedText &label;
        const char *key;
        bool on;
        void (GraphSettingsNotifier::*toggle)(bool);
    };
    const ZoneMenu zoneMenus[] = {
        {"hr", l10n::graphMenuHrZones, "hr_zones", settings.showHRZones(),
            &GraphSettingsNotifier::toggleHRZones},
        {"pace", l10n::graphMenuPaceZones, "pace_zones", settings.showPaceZones(),
            &GraphSettingsNotifier::togglePaceZones},
        {"power", l10n::graphMenuPowerZones, "power_zones", settings.showPowerZones(),
            &GraphSettingsNotifier::togglePowerZones},
    };
    for (const ZoneMenu &z : zoneMenus) {
        if (!available.contains(QString::fromLatin1(z.metric)))
            continue;
        VelmoraMenuItem sub;
        sub.label = tx(z.label);
        sub.icon = z.on ? glyph::check : 0;
        // The key and the member pointer are copied into locals because the actions run after
        // zoneMenus is gone.
        const QString key = QString::fromLatin1(z.key);
        const auto toggle = z.toggle;
        // Choosing a side passes true instead of flipping the flag, so moving an overlay that is
        // already on keeps it on. The same call also selects the metric if it was off.
        for (YAxisSide side : {YAxisSide::left, YAxisSide::right})
            sub.subItems.push_back(
                entry(side == YAxisSide::left ? tx(l10n::graphMenuLeft) : tx(l10n::graphMenuRight),
                    z.on && sideOf(key) == side,
                    withBoth([key, side, toggle](
                                 TrainingMultiValueGraph &gr, GraphSettingsNotifier &st) {
                        (st.*toggle)(true);
                        gr.setAxisSide(key, side);
                    })));
        sub.subItems.push_back(entry(tx(l10n::graphMenuNone), !z.on,
            withBoth([toggle](TrainingMultiValueGraph &, GraphSettingsNotifier &st) {
                (st.*toggle)(false);
            })));
        zones.subItems.push_back(std::move(sub));
    }
    if (available.contains(u"hr")) {
        // The label and the action share this one value: an entry that reads as "show" sets true
        // and one that reads as "hide" sets false, even if the setting has changed since the menu
        // was built.
        const bool on = settings.showOptimalHRZone();
        zones.subItems.push_back(
            entry(on ? tx(l10n::graphMenuHideOptimalHr) : tx(l10n::graphMenuShowOptimalHr), on,
                withBoth([on](TrainingMultiValueGraph &, GraphSettingsNotifier &st) {
                    st.toggleOptimalHRZone(!on);
                })));
    }

    VelmoraMenuItem thresholds;
    thresholds.label = tx(l10n::graphMenuThresholds);
    const bool linesOn = settings.showThresholdLines();
    thresholds.subItems.push_back(entry(
        linesOn ? tx(l10n::graphMenuHideThresholdLines) : tx(l10n::graphMenuShowThresholdLines),
        linesOn, withBoth([linesOn](TrainingMultiValueGraph &, GraphSettingsNotifier &st) {
            st.toggleThresholdLines(!linesOn);
        })));
    thresholds.subItems.push_back(entry(tx(l10n::graphMenuAddThreshold), false,
        withBoth([](TrainingMultiValueGraph &gr, GraphSettingsNotifier &) {
            gr.showAddThresholdDialog();
        }),
        true, glyph::plus));
    thresholds.subItems.push_back(entry(
        tx(l10n::graphMenuManageThresholds).arg(settings.thresholdLines().size()), false,
        withBoth(
            [](TrainingMultiValueGraph &gr, GraphSettingsNotifier &) { gr.showThresholdsPanel(); }),
        true, glyph::list));
    // Clearing is offered only when there are lines, and the error colour of the theme sets it
    // apart from the other entries.
    if (!settings.thresholdLines().empty()) {
        VelmoraMenuItem clear = entry(tx(l10n::graphMenuClearAll), false,
            withBoth([](TrainingMultiValueGraph &gr, GraphSettingsNotifier &) {
                gr.confirmClearAllThresholds();
            }),
            true, glyph::trash2);
        const QColor error = session_graph::themeFor(&graph).scheme.error;
        clear.iconColor = error;
        clear.labelColor = error;
        thresholds.subItems.push_back(std::move(clear));
    }

    VelmoraMenuItem options;
    options.label = tx(l10n::graphMenuOptions);
    const bool multi = settings.multiGraphMode();
    options.subItems.push_back(
        entry(multi ? tx(l10n::graphMenuSingleGraph) : tx(l10n::graphMenuMultipleGraphs), multi,
            withBoth([multi](TrainingMultiValueGraph &, GraphSettingsNotifier &st) {
                st.toggleMultiGraphMode(!multi);
            })));
    // The callback is tested too, since an entry with an empty function would do nothing useful.
    // It is passed on directly and not through withBoth, so it is not guarded by the two pointers.
    if (graph.config().showFullScreenOption && graph.config().onFullScreen)
        options.subItems.push_back(entry(tx(l10n::graphMenuFullScreen), false,
            graph.config().onFullScreen, true, glyph::maximize));

    VelmoraMenuItem view;
    view.label = tx(l10n::graphMenuView);
    // Zoom in is enabled only at the minimum level and zoom out only above it, so one of the two
    // is always disabled.
    const bool zoomedByLevel = graph.zoomLevel() > session_graph::kMinZoomLevel;
    view.subItems.push_back(entry(tx(l10n::graphMenuZoomIn), false,
        withBoth([](TrainingMultiValueGraph &gr, GraphSettingsNotifier &) { gr.zoomIn(); }),
        !zoomedByLevel, glyph::zoomIn));
    view.subItems.push_back(entry(tx(l10n::graphMenuZoomOut), false,
        withBoth([](TrainingMultiValueGraph &gr, GraphSettingsNotifier &) { gr.zoomOut(); }),
        zoomedByLevel, glyph::zoomOut));
    // Reset also undoes a chart zoomed by gesture.
    view.subItems.push_back(entry(tx(l10n::graphMenuResetZoom), false,
        withBoth([](TrainingMultiValueGraph &gr, GraphSettingsNotifier &) { gr.resetZoom(); }),
        graph.isZoomed(), glyph::rotateCcw));
    // This entry only displays the current level: it has no action, is disabled and carries a
    // check while the level is above the minimum.
    view.subItems.push_back(
        entry(session_graph::zoomEntryText(graph.zoomLevel()), zoomedByLevel, {}, false));

    return {variables, zones, thresholds, options, view};
}

// Walks the tree depth first, each parent before its children, with two spaces per level: at depth
// 1 a checked, disabled item "Left" gives "  ✓ Left (disabled)". The check is recognised by the
// icon alone.
QStringList menuOutline(const std::vector<VelmoraMenuItem> &items, int depth)
{
    QStringList lines;
    for (const VelmoraMenuItem &item : items) {
        QString line = QString(depth * 2, u' ');
        if (item.icon == glyph::check)
            line += QStringLiteral("✓ ");
        line += item.label;
        if (!item.enabled)
            line += QStringLiteral(" (disabled)");
        lines << line;
        lines << menuOutline(item.subItems, depth + 1);
    }
    return lines;
}

// Follows the path one label at a time, so "A/B" finds the item B below the top-level item A.
// Labels are compared with the displayed text, and one that contains a slash cannot be reached.
// The result points into the given items and is valid only while they exist unchanged.
const VelmoraMenuItem *findMenuEntry(const std::vector<VelmoraMenuItem> &items, const QString &path)
{
    const QStringList parts = path.split(u'/');
    const std::vector<VelmoraMenuItem> *level = &items;
    const VelmoraMenuItem *found = nullptr;
    for (const QString &part : parts) {
        found = nullptr;
        // The loop does not stop at a match, so among equal labels on one level the last one wins.
        for (const VelmoraMenuItem &item : *level)
            if (item.label == part)
                found = &item;
        if (!found)
            return nullptr;
        level = &found->subItems;
    }
    return found;
}

} // namespace velmora
