#pragma once

#include <QString>

class QDialog;
class QSize;
class QVBoxLayout;

namespace vantora {

// The body of a long white dialog: a frameless, transparent scroll area without a horizontal
// bar (stretch 1) in the dialog's margin-less layout, its content named content_name with
// margins 24/24/24/16 and spacing 16. The banded footer goes below it. Returns the content's
// layout.
QVBoxLayout *add_scrolled_dialog_body(QDialog *dialog, const QString &content_name);
// Gives the dialog its preferred size, or less where its parent's window (or else the screen) is
// smaller, so that it opens inside the window with its footer in view and scrolls inside.
void size_within_window(QDialog *dialog, const QSize &preferred);

} // namespace vantora
