// The device model reads rows of the relational store, which the TCX reader never makes: a
// stand-in keeps the store out of the fuzzer.

#include "stores/database/table_row.h"

namespace velmora {

const Value &TableRow::value(QStringView) const
{
    static const Value none;
    return none;
}

} // namespace velmora
