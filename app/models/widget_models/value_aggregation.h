#pragma once

#include "core/foundation/types/value.h"

#include <QStringView>

namespace velmora {

// Aggregates over numbers that keep integer and real apart: a sum of integers is an integer, a
// minimum or maximum is the value found, a mean is real, and nothing to aggregate gives the
// integer 0. Non-numbers and non-finite numbers are skipped. (These are the one set of number
// aggregates of the code base; the shared utilities use them too.)

Value getSumForNumberList(const ValueList &values);
Value getMaxForNumberList(const ValueList &values);
Value getMinForNumberList(const ValueList &values);
Value getAverageForNumberList(const ValueList &values);

/// The values of one column that count: a map contributes each finite number among its values
/// (values split by category), a finite number itself; everything else nothing.
ValueList contributingValues(const std::vector<ValueMap> &rows, QStringView key);

Value getSumForVariable(QStringView key, const std::vector<ValueMap> &rows);
Value getMaxForVariable(QStringView key, const std::vector<ValueMap> &rows);
Value getMinForVariable(QStringView key, const std::vector<ValueMap> &rows);
Value getAverageForVariable(QStringView key, const std::vector<ValueMap> &rows);

/// The same over rows held elsewhere: a bucket of a series points at its rows, never copies them.
using ValueMapRefs = std::vector<const ValueMap *>;
ValueList contributingValues(const ValueMapRefs &rows, QStringView key);
Value getSumForVariable(QStringView key, const ValueMapRefs &rows);
Value getMaxForVariable(QStringView key, const ValueMapRefs &rows);
Value getMinForVariable(QStringView key, const ValueMapRefs &rows);
Value getAverageForVariable(QStringView key, const ValueMapRefs &rows);

/// An integer or a real that is neither NaN nor infinite.
bool isFiniteNumber(const Value &value);

} // namespace velmora
