/*
 * Drives a running Qt window for screenshots. start_screen_session comes first, because it fills
 * the file-wide output folder from which shot builds its paths. open_menu and visible_button find
 * widgets by the text they show, so callers pass labels exactly as the interface words them.
 * shoot_next_modal is called before the action that opens the modal: it leaves a timer behind that
 * does its work inside the modal's own event loop.
 */
#include "screen_session/screen_session.h"

#include "config/database.h"
#include "config/settings.h"
#include "utils/runtime.h"
#include "widgets/sidebar_button.h"
#include "widgets/styles.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace vantora::tools {

namespace {

QString out_dir;

} // namespace

QList<QSize> standard_sizes()
{
    return {QSize(1200, 750), QSize(1920, 1080)};
}

bool start_screen_session(QApplication &app, const char *program)
{
    apply_light_theme(app);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", program);
        return false;
    }
    out_dir = app.arguments()[1];
    QDir().mkpath(out_dir);
    load_settings(runtime::exe_dir());
    if (const Result connected = check_connection(); !connected.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(connected.message));
        return false;
    }
    ensure_indexes();
    return true;
}

void shot(const QString &name)
{
    // About 0.8 seconds in all; qWait keeps handling events meanwhile, so layout and painting go
    // on before the display is grabbed.
    for (int i = 0; i < 8; ++i)
        QTest::qWait(100);
    const QString path = QDir(out_dir).filePath(name + u".png"_s);
    QProcess::execute(u"import"_s, {u"-window"_s, u"root"_s, path});
    std::printf("%s\n", qPrintable(path));
}

void open_menu(QWidget *window, const QString &label)
{
    for (auto *entry : window->findChildren<SidebarButton *>())
        if (entry->isVisible() && entry->text().contains(label)) {
            QTest::mousePress(entry, Qt::LeftButton, {}, entry->rect().center());
            QTest::mouseRelease(entry, Qt::LeftButton, {}, entry->rect().center());
            return;
        }
}

QPushButton *visible_button(QWidget *root, const QString &text)
{
    for (auto *found : root->findChildren<QPushButton *>())
        if (found->isVisible() && found->text() == text)
            return found;
    return nullptr;
}

void shoot_next_modal(const QString &name)
{
    auto *watch = new QTimer;
    QObject::connect(watch, &QTimer::timeout, [watch, name] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // shot runs the event loop for longer than the 100 ms interval, so a timer still running
        // would enter this handler again for the same modal.
        watch->stop();
        watch->deleteLater();
        shot(name);
        if (auto *scroll = modal->findChild<QScrollArea *>()) {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            shot(name + u"-end"_s);
        }
        // Rejecting ends a dialog's exec(), which lets the click that opened it return to the
        // driver.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    watch->start(100);
}

} // namespace vantora::tools
