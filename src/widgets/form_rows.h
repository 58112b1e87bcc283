#pragma once

#include "utils/study_constants.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class QComboBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace vantora {

class OptionalDateEdit;

// Rows of caption and field for the forms of pages, group boxes and dialogs.
QLineEdit *add_line_edit_row(QFormLayout *form, const QString &caption, const QString &text = {});
// A line edit that masks what is typed.
QLineEdit *add_password_row(QFormLayout *form, const QString &caption);
QLineEdit *add_read_only_row(QFormLayout *form, const QString &caption, const QString &text = {});
// A line edit row whose field carries an object name (the tests and the end-to-end run find it).
QLineEdit *add_named_row(QFormLayout *form, const QString &caption, const QString &object_name,
                         const QString &text = {});
// A combo box of the options' labels with their values as data, `current` chosen (else the first).
QComboBox *add_choice_row(QFormLayout *form, const QString &caption, const QString &object_name,
                          const QList<StatusOption> &options, const QString &current);
// A day (dd/MM/yyyy, with a calendar).
QDateEdit *add_date_row(QFormLayout *form, const QString &caption, const QString &object_name,
                        const QDate &date);
// A day that may be left unset, its tick box captioned `check_text`.
OptionalDateEdit *add_optional_date_row(QFormLayout *form, const QString &caption,
                                        const QString &check_text, const QString &object_name,
                                        const std::optional<QDate> &date);
// A fixed value shown as a label, optionally in weight 600.
QLabel *add_label_row(QFormLayout *form, const QString &caption, const QString &text,
                      bool bold = false);
QPlainTextEdit *add_plain_text_row(QFormLayout *form, const QString &caption, int max_height);

// The rows of a new account, named fullNameEdit, usernameEdit, passwordEdit and emailEdit.
struct AccountRows
{
    QLineEdit *full_name;
    QLineEdit *username;
    QLineEdit *password;
    QLineEdit *email;
};
AccountRows add_account_rows(QFormLayout *form, const QString &full_name_caption);

// A group box whose layout is a form; a negative spacing keeps the style's default.
QGroupBox *make_form_group(const QString &title, int spacing = -1, QWidget *parent = nullptr);
QFormLayout *group_form(QGroupBox *group);

} // namespace vantora
