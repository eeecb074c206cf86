#pragma once

// The controls the wide and the mobile limit editors share.

#include "kit/graph_editors/metric_list/graph_limit_editor.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

class VelmoraButton;
class VelmoraDenseTextField;

namespace limit_controls {

QString limitTypeName(const LimitType &t);
VelmoraDropdownButton<LimitType> *makeTypeDropdown(std::optional<LimitType> value,
    std::function<void(const LimitType &)> onChanged, const QString &placeholder, double width,
    QWidget *parent);
VelmoraButton *makeColorButton(
    const QColor &color, std::function<void()> onPressed, QWidget *parent);
/// The position of the limit with the id; -1 when absent.
int indexOfId(const std::vector<GraphLimit> &limits, const QString &id);
VelmoraDenseTextField *makeValueField(const QString &text,
    std::function<void(const QString &)> onChanged, QWidget *parent,
    std::optional<double> width = std::nullopt, const QString &error = {});

} // namespace limit_controls
} // namespace velmora
