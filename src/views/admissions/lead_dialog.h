#pragma once

#include "models/lead.h"
#include "services/admission_service.h"
#include "utils/result.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace vantora {

class OptionalDateEdit;

// A lead's record: empty for a new one; for a stored one also its state, trial lesson and notes,
// with a box to add a note. Before saving, a phone already known elsewhere is asked about; the
// dialog stays open until `save` accepts the values.
class LeadDialog : public QDialog
{
    Q_OBJECT

public:
    using Save = std::function<Result(const models::LeadData &)>;
    using Question = std::function<std::optional<QString>(const models::LeadData &)>;
    // Adds the note; the value is the lead's notes as stored now.
    using AddNote = std::function<ResultWith<std::vector<LeadNote>>(const QString &)>;

    // consultants: the accounts offered as "Người tư vấn".
    LeadDialog(const std::optional<LeadDetails> &existing,
               const std::vector<store::Document> &consultants, Question duplicate_question,
               Save save, AddNote add_note = {}, QWidget *parent = nullptr);

    models::LeadData get_data() const;
    // "dd/MM/yyyy HH:mm · author: text"
    static QString note_line(const LeadNote &note);

private:
    void _save();
    void _add_note();

    Question question_;
    Save save_;
    AddNote add_note_;
    QLineEdit *full_name_;
    OptionalDateEdit *date_of_birth_;
    QComboBox *gender_;
    QLineEdit *grade_;
    QLineEdit *school_;
    QLineEdit *parent_name_;
    QLineEdit *parent_phone_;
    QLineEdit *email_;
    QLineEdit *address_;
    QComboBox *source_;
    QLineEdit *interest_;
    QComboBox *consultant_;
    OptionalDateEdit *next_contact_;
    QListWidget *notes_ = nullptr;
    QPlainTextEdit *new_note_ = nullptr;
};

} // namespace vantora
