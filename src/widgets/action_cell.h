#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QPushButton;
class QTableWidget;

namespace vantora {

// The buttons in the action column of a table row: margins 4 left and right, 2 top and bottom.
class ActionCell : public QWidget
{
    Q_OBJECT

public:
    explicit ActionCell(int spacing = 4, QWidget *parent = nullptr);

    // Appends a button in the given variant (style_button); `on_clicked` runs on each click.
    QPushButton *add_button(const QString &text, const QString &variant = QStringLiteral("primary"),
                            std::function<void()> on_clicked = {});
    // Puts the cell into the table and makes its row tall and its column wide enough to show the
    // buttons whole.
    void place_in(QTableWidget *table, int row, int column);

private:
    QHBoxLayout *layout_;
};

} // namespace vantora
