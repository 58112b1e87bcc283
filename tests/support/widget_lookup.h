#pragma once

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace vantora::testing {

// The first push button below `parent` with exactly this caption, or nullptr.
inline QPushButton *find_button(const QWidget &parent, const QString &text)
{
    for (QPushButton *b : parent.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The texts of every label below `parent`.
inline QStringList label_texts(const QWidget &parent)
{
    QStringList texts;
    for (const QLabel *label : parent.findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

// The line edit with this object name; a missing one fails the test.
inline QLineEdit *line_edit(const QWidget &parent, const QString &name)
{
    auto *edit = parent.findChild<QLineEdit *>(name);
    EXPECT_NE(edit, nullptr) << name.toStdString();
    return edit;
}

// Chooses the entry of the button's menu with this text, as a click on it would; a button
// without it fails the test.
inline void choose_from_menu(const QPushButton *button, const QString &text)
{
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr) << button->text().toStdString();
    for (QAction *action : button->menu()->actions())
        if (action->text() == text) {
            action->trigger();
            return;
        }
    ADD_FAILURE() << "no menu entry " << text.toStdString();
}

// Shows the window and makes it the active one, so that focus and typed keys reach it.
inline void show_active(QWidget &window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

} // namespace vantora::testing
