#pragma once

#include <QList>
#include <QSize>
#include <QString>

class QApplication;
class QPushButton;
class QWidget;

namespace vantora::tools {

// What the screenshot drivers share: their start (light theme, the output folder from the
// command line "PROGRAM OUTPUT_FOLDER", the configured database with its indexes) and their
// moves. False, the reason printed, when it cannot start.
bool start_screen_session(QApplication &app, const char *program);
// The window sizes every page is photographed at: the minimum window and a common desktop.
QList<QSize> standard_sizes();

// Saves the whole display as OUTPUT_FOLDER/name.png once the window has painted.
void shot(const QString &name);
void open_menu(QWidget *window, const QString &label);
QPushButton *visible_button(QWidget *root, const QString &text);
// Photographs the next modal window once it is up, and once more scrolled to its end when it
// scrolls, then closes it.
void shoot_next_modal(const QString &name);

} // namespace vantora::tools
