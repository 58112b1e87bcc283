#pragma once

#include <QList>
#include <QObject>

class QAbstractItemView;
class QFont;
class QTableWidget;

namespace vantora {

// Keeps a table's columns inside its width, so that no column (the action buttons last of all)
// ends up behind a horizontal scroll bar. Columns are as wide as their contents while they fit;
// otherwise they all give up width in the same share: a fitted column down to its contents, a
// wrapping one down to its longest word, whose text then goes onto more lines; long headers
// wrap too. Columns not named keep the width they were given (an action cell's). The first wrapping
// column takes the space left over when everything fits. Follows the table's resizes; room for a
// vertical scroll bar is always kept.
class ColumnFit : public QObject
{
    Q_OBJECT

public:
    ColumnFit(QTableWidget *table, QList<int> fitted, QList<int> wrapping);

    // Once the rows are filled.
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QAbstractItemView *view() const;
    int _natural_width(int column) const;
    int _floor_width(int column) const;
    QFont _header_font() const;
    int _header_padding(int column) const;
    void _fit_columns();
    void _fit_header();
    void _fit_rows();

    QTableWidget *table_;
    QList<int> fitted_;
    QList<int> wrapping_;
    bool applying_ = false;
    int one_line_header_ = 0;
};

} // namespace vantora
