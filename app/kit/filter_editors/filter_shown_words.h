#pragma once

#include "models/widget_models/velmora_filter.h"

#include <QStringList>

namespace velmora {

/// A typed filter read in the words the sessions table shows.
struct FilterReading
{
    VelmoraFilter filter;
    /// The field or values read neither as a key nor as a shown name, as typed.
    QStringList notUnderstood;
};

/// A field named as its column reads ("tyyppi", "Matka", in the interface's language) becomes its
/// key
/// ("type", "distance"); a sport named as the type column shows it ("Pyöräily") the name its
/// stored types are found by. A field or sport read neither way stays as typed and is listed.
FilterReading readShownWords(const VelmoraFilter &typed);

} // namespace velmora
