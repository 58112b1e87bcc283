#pragma once

#include "services/assignment_service.h"

#include <QList>
#include <QTableWidget>

#include <optional>

namespace vantora {

// The students of one item with a status, a mark and a comment each. Worked by keyboard: the
// arrows move, a mark typed in "Điểm" ("8,5" or "8.5") is kept on Enter, which goes on to the next
// student; in "Trạng thái" 1–4 (or Đ, M, K, P) choose a status and Delete takes it back to
// "not marked".
class MarkingTable : public QTableWidget
{
    Q_OBJECT

public:
    enum Column { CODE, NAME, STATUS, SCORE, COMMENT };

    explicit MarkingTable(QWidget *parent = nullptr);

    // `max`: none for an item without marks (the mark column is then read-only).
    void set_rows(const QList<MarkingRow> &rows, std::optional<double> max, bool read_only);
    void set_status(int row, const QString &status);
    QString status_at(int row) const;
    // The rows changed since set_rows, with the revision each showed; the first mark that does
    // not parse gives its message instead.
    ResultWith<QList<MarkInput>> changes() const;
    int handed_in() const; // done or late

    static QString key_hint();

Q_SIGNALS:
    void marks_changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // A mark kept with Enter goes on to the next student, as on paper.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void _on_item_changed(QTableWidgetItem *item);
    std::optional<double> _score_at(int row, bool *valid) const;

    QList<MarkingRow> shown_;
    std::optional<double> max_;
    bool loading_ = false;
    bool read_only_ = false;
};

} // namespace vantora
