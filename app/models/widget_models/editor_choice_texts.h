#pragma once

#include "core/foundation/l10n/texts/graph_editor_texts.h"
#include "models/widget_models/shared_enumerations.h"

namespace velmora {

/// A calculation type by its name, in the interface's language.
inline QString calculationTypeText(const CalculationType &type)
{
    switch (type) {
    case CalculationType::average:
        return tx(l10n::geCalcAverage);
    case CalculationType::min:
        return tx(l10n::geCalcMin);
    case CalculationType::max:
        return tx(l10n::geCalcMax);
    case CalculationType::sum:
        return tx(l10n::geCalcSum);
    case CalculationType::cumulative:
        return tx(l10n::geCalcCumulative);
    }
    return tx(l10n::geCalcSum);
}

/// An x-axis type as a choice of the graph editor, capitalised.
inline QString xAxisChoiceText(const XAxisType &type)
{
    switch (type) {
    case XAxisType::intraDay:
        return tx(l10n::geAxisIntraDay);
    case XAxisType::minute:
        return tx(l10n::geAxisMinute);
    case XAxisType::hour:
        return tx(l10n::geAxisHour);
    case XAxisType::date:
        return tx(l10n::geAxisDate);
    case XAxisType::month:
        return tx(l10n::geAxisMonth);
    case XAxisType::week:
        return tx(l10n::geAxisWeek);
    case XAxisType::category:
        return tx(l10n::geAxisCategory);
    }
    return tx(l10n::geAxisDate);
}

/// A limit's kind (a line the values stay above or below), in the interface's language.
inline QString limitTypeText(const LimitType &type)
{
    return type == LimitType::moreThan ? tx(l10n::geLimitMoreThan) : tx(l10n::geLimitLessThan);
}

} // namespace velmora
