#pragma once

#include <QLabel>
#include <QLineEdit>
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

// Shows the window and makes it the active one, so that focus and typed keys reach it.
inline void show_active(QWidget &window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

} // namespace vantora::testing
