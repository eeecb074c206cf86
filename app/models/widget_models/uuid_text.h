#pragma once

#include <QString>

namespace velmora {

/// A random (version 4) UUID in its 36-character text form.
QString newUuidV4();

/// A time-based (version 1) UUID in its 36-character text form. The node id is random (with the
/// multicast bit set, as for ids not taken from a network card) and never the MAC address.
QString newUuidV1();

} // namespace velmora
