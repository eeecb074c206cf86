#pragma once

class QLayout;
class QWidget;

namespace velmora {

/// Takes a widget out of its page at once (hidden, out of its parent and layout) and deletes it
/// when the event loop is back. A page that rebuilds from a click of one of its own buttons is
/// still inside that button's event: deleting the button there would free the object whose
/// event is running.
void retireWidget(QWidget *widget);

/// Empties a layout and the layouts inside it: each widget hidden at once (gone from the next
/// paint) and deleted when the event loop is back, each item deleted.
void clearLayout(QLayout *layout);

} // namespace velmora
