#include "widgets/form_rows.h"

#include "widgets/optional_date_edit.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

QLineEdit *add_line_edit_row(QFormLayout *form, const QString &caption, const QString &text)
{
    auto *edit = new QLineEdit(text);
    form->addRow(caption, edit);
    return edit;
}

QLineEdit *add_named_row(QFormLayout *form, const QString &caption, const QString &object_name,
                         const QString &text)
{
    QLineEdit *edit = add_line_edit_row(form, caption, text);
    edit->setObjectName(object_name);
    return edit;
}

QComboBox *add_choice_row(QFormLayout *form, const QString &caption, const QString &object_name,
                          const QList<StatusOption> &options, const QString &current)
{
    auto *combo = new QComboBox;
    combo->setObjectName(object_name);
    for (const StatusOption &option : options)
        combo->addItem(option.label, option.value);
    combo->setCurrentIndex(std::max(0, combo->findData(current)));
    form->addRow(caption, combo);
    return combo;
}

QDateEdit *add_date_row(QFormLayout *form, const QString &caption, const QString &object_name,
                        const QDate &date)
{
    auto *edit = new QDateEdit(date);
    edit->setObjectName(object_name);
    edit->setDisplayFormat(u"dd/MM/yyyy"_s);
    edit->setCalendarPopup(true);
    form->addRow(caption, edit);
    return edit;
}

OptionalDateEdit *add_optional_date_row(QFormLayout *form, const QString &caption,
                                        const QString &check_text, const QString &object_name,
                                        const std::optional<QDate> &date)
{
    auto *edit = new OptionalDateEdit(check_text);
    edit->setObjectName(object_name);
    edit->set_date(date);
    form->addRow(caption, edit);
    return edit;
}

QLineEdit *add_password_row(QFormLayout *form, const QString &caption)
{
    QLineEdit *edit = add_line_edit_row(form, caption);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QLineEdit *add_read_only_row(QFormLayout *form, const QString &caption, const QString &text)
{
    QLineEdit *edit = add_line_edit_row(form, caption, text);
    // Read-only rather than disabled, so the text can still be selected and copied.
    edit->setReadOnly(true);
    return edit;
}

QLabel *add_label_row(QFormLayout *form, const QString &caption, const QString &text, bool bold)
{
    auto *label = new QLabel(text);
    // Shows markup characters in the value literally instead of letting QLabel detect rich text.
    label->setTextFormat(Qt::PlainText);
    if (bold)
        label->setStyleSheet(u"font-weight: 600;"_s);
    form->addRow(caption, label);
    return label;
}

QPlainTextEdit *add_plain_text_row(QFormLayout *form, const QString &caption, int max_height)
{
    auto *edit = new QPlainTextEdit;
    edit->setMaximumHeight(max_height);
    // The theme's input rule names QTextEdit only; the plain-text input gets the same look.
    edit->setStyleSheet(u"QPlainTextEdit { border: 1px solid %1; border-radius: 8px;"
                        " padding: 6px 8px; background-color: %2; color: %3;"
                        " selection-background-color: %4; }"
                        " QPlainTextEdit:focus { border: 1px solid %5; }"_s.arg(
                            BORDER_COLOR, INPUT_BG, TEXT_PRIMARY, PRIMARY_LIGHT, PRIMARY_COLOR));
    form->addRow(caption, edit);
    return edit;
}

AccountRows add_account_rows(QFormLayout *form, const QString &full_name_caption)
{
    // Braced initialisers run left to right, so this order is both the order of the rows on screen
    // and that of the struct's fields; change the two together.
    AccountRows rows{add_line_edit_row(form, full_name_caption),
                     add_line_edit_row(form, u"Tên đăng nhập *"_s),
                     add_password_row(form, u"Mật khẩu *"_s), add_line_edit_row(form, u"Email"_s)};
    rows.full_name->setObjectName(u"fullNameEdit"_s);
    rows.username->setObjectName(u"usernameEdit"_s);
    rows.password->setObjectName(u"passwordEdit"_s);
    rows.email->setObjectName(u"emailEdit"_s);
    return rows;
}

QGroupBox *make_form_group(const QString &title, int spacing, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    // The captions sit on the group's card, not on the page background every widget gets.
    group->setStyleSheet(u"QLabel { background: transparent; }"_s);
    auto *form = new QFormLayout(group);
    // Zero is a real spacing and is applied; only values below it, such as the default -1, are
    // skipped.
    if (spacing >= 0)
        form->setSpacing(spacing);
    return group;
}

// Gives null when the group has no layout or one that is not a form, so use it on groups from
// make_form_group.
QFormLayout *group_form(QGroupBox *group)
{
    return qobject_cast<QFormLayout *>(group->layout());
}

} // namespace vantora
