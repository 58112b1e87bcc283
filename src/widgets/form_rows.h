#pragma once

#include "utils/study_constants.h"

#include <QString>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace vantora {

// Rows of caption and field for the forms of pages, group boxes and dialogs.
QLineEdit *add_line_edit_row(QFormLayout *form, const QString &caption, const QString &text = {});
// A line edit that masks what is typed.
QLineEdit *add_password_row(QFormLayout *form, const QString &caption);
// The same, named for tests and scripts.
QLineEdit *add_named_row(QFormLayout *form, const QString &caption, const QString &object_name,
                         const QString &text = {});
// A choice among options, the current one selected (the first when it is none of them).
QComboBox *add_choice_row(QFormLayout *form, const QString &caption, const QString &object_name,
                          const QList<StatusOption> &options, const QString &current);
QLineEdit *add_read_only_row(QFormLayout *form, const QString &caption, const QString &text = {});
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
