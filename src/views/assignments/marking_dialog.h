#pragma once

#include "services/assignment_service.h"

#include <QDialog>

#include <functional>

class QLabel;

namespace vantora {

class MarkingTable;

// "Chấm bài": the marking table of one item and one save. A refused save (a mark that does not
// parse, or a table another installation marked meanwhile) keeps everything typed.
class MarkingDialog : public QDialog
{
    Q_OBJECT

public:
    using Save = std::function<Result(const QList<MarkInput> &)>;

    MarkingDialog(const MarkingSheet &sheet, Save save, QWidget *parent = nullptr);

    MarkingTable *table() const { return table_; }

private:
    Result _save();
    void _update_counts();

    Save save_;
    MarkingTable *table_;
    QLabel *counts_;
};

} // namespace vantora
