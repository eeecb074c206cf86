#pragma once

class QWidget;

namespace velmora {

/// Takes a widget out of its page at once (hidden, out of its parent and layout) and deletes it
/// when the event loop is back. A page that rebuilds from a click of one of its own buttons is
/// still inside that button's event: deleting the button there would free the object whose
/// event is running.
void retireWidget(QWidget *widget);

} // namespace velmora
