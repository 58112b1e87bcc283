#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QGridLayout;
class QPushButton;
class QTableWidget;

namespace vantora {

// The buttons in the action column of a table row: margins 4 left and right, 2 top and bottom.
// They stand on one line, or on several of `per_line` buttons each (a narrow column).
class ActionCell : public QWidget
{
    Q_OBJECT

public:
    explicit ActionCell(int spacing = 4, QWidget *parent = nullptr);
    ActionCell(int spacing, int per_line, QWidget *parent = nullptr);

    // Appends a button in the given variant (style_button); `on_clicked` runs on each click.
    QPushButton *add_button(const QString &text, const QString &variant = QStringLiteral("primary"),
                            std::function<void()> on_clicked = {});
    // Puts the cell into the table and makes its row tall and its column wide enough to show the
    // buttons whole.
    void place_in(QTableWidget *table, int row, int column);

private:
    QGridLayout *layout_;
    int per_line_;
    int buttons_ = 0;
};

} // namespace vantora
