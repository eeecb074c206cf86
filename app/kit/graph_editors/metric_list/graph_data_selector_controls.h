/*
 * Declares functions that build one control or group each and return it to the layout that asked.
 * A widget belongs to the parent passed in; with a null parent, the caller must place it under
 * one. Edits come back through Report as a whole changed variable, which the layout passes on to
 * its owner before it builds the controls again.
 */
#pragma once

// The controls the metric row's layouts (desktop row, compact card, mobile row) share.

#include "core/foundation/logger.h"
#include "core/foundation/types/clock.h"
#include "kit/graph_editors/metric_list/graph_data_selector.h"
#include "kit/query_pickers/input/queryable_metrics_source.h"

#include <QPointer>

#include <functional>
#include <vector>

namespace velmora::graph_selector {

using Report = std::function<void(const VelmoraVariable &)>;

Logger &log();

QWidget *metricPicker(const std::vector<VelmoraQuerableMetric> &options, const QString &metric,
    std::function<void(const VelmoraQuerableMetric &)> onChosen, QWidget *parent, bool fullWidth);
QWidget *calcDropdown(const VelmoraVariable &v, XAxisType axis, const Report &report,
    const QString &label, const QString &placeholder, QWidget *parent);
QWidget *graphTypeDropdown(const VelmoraVariable &v, const Report &report, QWidget *parent);
QWidget *ySideDropdown(
    const VelmoraVariable &v, const Report &report, const QString &label, QWidget *parent);
QWidget *xSideDropdown(
    const VelmoraVariable &v, const Report &report, const QString &label, QWidget *parent);
// kept is read and written: it must live in the row, outside the widgets being rebuilt, so that
// one call can find the field of the call before.
QWidget *keptNameField(QPointer<VelmoraSaveableTextField> &kept, const VelmoraVariable &v,
    std::function<VelmoraVariable()> current, const Report &report, QWidget *parent);
QWidget *nameField(const VelmoraVariable &v, const Report &report, QWidget *parent);
std::vector<QWidget *> overlayCheckboxes(
    const VelmoraVariable &v, CoordinatesType coords, const Report &report, QWidget *parent);
VelmoraTimeRange newOwnRange(const std::optional<VelmoraTimeRange> &graphRange, const Clock &clock);
QWidget *filterPopoverContent(const VelmoraVariable &v, const Report &report,
    const FilterEditorServices &services, std::function<void()> close, QWidget *parent);
QWidget *filterChips(const VelmoraVariable &v, const Report &report, QWidget *parent);
// Takes over the controls and the footer, and may return null.
QWidget *detailGroup(
    const QString &title, std::vector<QWidget *> controls, QWidget *footer, QWidget *parent);
QWidget *hrow(QWidget *parent, std::vector<QWidget *> items);

} // namespace velmora::graph_selector
