/*
 * Shows modal messages, questions and choices through one replaceable presenter. The free
 * functions hold no dialog code: each fetches the current presenter and forwards to it, adding at
 * most an icon or a title. The default presenter builds a QMessageBox on the stack and blocks in
 * exec() until the user answers, so results come back as plain return values.
 */
#include "widgets/message_box.h"

#include "utils/replaceable.h"

#include <QPushButton>

#include <utility>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

class QMessageBoxPresenter : public MessagePresenter
{
public:
    void show(QWidget *parent, QMessageBox::Icon icon, const QString &title,
              const QString &message) override
    {
        QMessageBox box(icon, title, message, QMessageBox::Ok, parent);
        // Messages quote what users typed (names, codes); never let that be read as markup.
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
    }

    bool ask(QWidget *parent, const QString &title, const QString &message) override
    {
        QMessageBox box(QMessageBox::Question, title, message, QMessageBox::Yes | QMessageBox::No,
                        parent);
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        box.exec();
        // Escape counts as the No button set above, so only a real choice of Yes gives true.
        return box.clickedButton() == box.button(QMessageBox::Yes);
    }

    int choose(QWidget *parent, const QString &title, const QString &message,
               const QStringList &buttons) override
    {
        QMessageBox box(QMessageBox::Information, title, message, QMessageBox::NoButton, parent);
        box.setTextFormat(Qt::PlainText);
        // Kept in the order of the texts, so a position here is also the index into buttons.
        QList<QPushButton *> added;
        for (const QString &text : buttons)
            added << box.addButton(text, QMessageBox::AcceptRole);
        if (!added.isEmpty()) {
            box.setDefaultButton(added.first());
            // Escape reports the last button: with two buttons it returns 1. Callers should
            // therefore put the harmless choice last.
            box.setEscapeButton(added.last());
        }
        box.exec();
        // A button outside the list gives -1, as happens with an empty list, where QMessageBox
        // supplies its own OK.
        return int(added.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
    }
};

// A function-local static is built on first use, so a presenter can be installed before any
// message has been shown.
Replaceable<MessagePresenter> &installed_presenter()
{
    static Replaceable<MessagePresenter> presenter([]() -> std::unique_ptr<MessagePresenter> {
        return std::make_unique<QMessageBoxPresenter>();
    });
    return presenter;
}

} // namespace

// Ownership passes both ways: the caller gives up the new presenter and receives the old one,
// which it can keep and install again later.
std::unique_ptr<MessagePresenter> set_message_presenter(std::unique_ptr<MessagePresenter> presenter)
{
    return installed_presenter().replace(std::move(presenter));
}

MessagePresenter &message_presenter()
{
    return installed_presenter().get();
}

void show_info(QWidget *parent, const QString &title, const QString &message)
{
    message_presenter().show(parent, QMessageBox::Information, title, message);
}

void show_warning(QWidget *parent, const QString &title, const QString &message)
{
    message_presenter().show(parent, QMessageBox::Warning, title, message);
}

void show_error(QWidget *parent, const QString &title, const QString &message)
{
    message_presenter().show(parent, QMessageBox::Critical, title, message);
}

bool confirm(QWidget *parent, const QString &title, const QString &message)
{
    return message_presenter().ask(parent, title, message);
}

int choose(QWidget *parent, const QString &title, const QString &message,
           const QStringList &buttons)
{
    return message_presenter().choose(parent, title, message, buttons);
}

// Hands ok back unchanged so that a caller can report an outcome and branch on it in one
// expression.
bool show_result(QWidget *parent, bool ok, const QString &message)
{
    if (ok)
        show_info(parent, u"Thành công"_s, message);
    else
        show_warning(parent, u"Lỗi"_s, message);
    return ok;
}

} // namespace vantora
