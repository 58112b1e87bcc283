#pragma once

#include "models/class.h"
#include "store/document.h"
#include "utils/result.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace vantora {

class OptionalDateEdit;
class ScheduleEditor;

// A new class, or the stored one to change, with its weekly slots. The teacher is chosen among
// the given accounts; the service judges every value, and the dialog stays open until `save`
// accepts them, so a refusal ("Trùng lịch") keeps everything typed, slots included.
class ClassDialog : public QDialog
{
    Q_OBJECT

public:
    using Save = std::function<Result(const models::ClassData &)>;

    ClassDialog(const std::vector<store::Document> &teachers,
                const std::optional<store::Document> &stored, Save save, QWidget *parent = nullptr);

    // Texts trimmed; a fee that is not a whole number of đồng comes back as -1.
    models::ClassData get_data() const;
    ScheduleEditor *schedule_editor() const { return schedule_; }

private:
    QLineEdit *code_;
    QLineEdit *name_;
    QLineEdit *subject_;
    QComboBox *teacher_;
    QLineEdit *room_;
    QSpinBox *capacity_;
    QLineEdit *fee_;
    OptionalDateEdit *start_date_;
    OptionalDateEdit *end_date_;
    QComboBox *status_;
    QPlainTextEdit *note_;
    ScheduleEditor *schedule_;
};

} // namespace vantora
