#pragma once

#include <QString>

class QWidget;

namespace vantora {

// Where a window was left on this computer, under its name, in a small file of its own beside
// the installation file (never in it: a write cut short at closing must not cost the
// installation's settings).
void remember_placement(const QWidget &window, const QString &name);
// Shows the window at the size and place it was left, moved back within the screens there are
// now; maximized when it was never closed here.
void show_where_left(QWidget &window, const QString &name);

} // namespace vantora
