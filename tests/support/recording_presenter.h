#pragma once

#include "widgets/message_box.h"

#include <QList>

#include <deque>

namespace vantora::testing {

// Records every box and answers confirmations from a queue (No when the queue is empty).
class RecordingPresenter : public MessagePresenter
{
public:
    struct Box
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QStringList buttons; // those a choice offered
    };

    void show(QWidget *, QMessageBox::Icon icon, const QString &title,
              const QString &message) override
    {
        boxes.append({icon, title, message, {}});
    }
    bool ask(QWidget *, const QString &title, const QString &message) override
    {
        boxes.append({QMessageBox::Question, title, message, {}});
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // Choices are answered from their own queue (closed, -1, when it is empty).
    int choose(QWidget *, const QString &title, const QString &message,
               const QStringList &buttons) override
    {
        boxes.append({QMessageBox::Information, title, message, buttons});
        if (choices.empty())
            return -1;
        const int choice = choices.front();
        choices.pop_front();
        return choice;
    }

    QList<Box> boxes;
    std::deque<bool> answers;
    std::deque<int> choices;
};

// Installs a RecordingPresenter for the scope and restores the previous one afterwards.
class ScopedPresenter
{
public:
    ScopedPresenter()
    {
        auto owned = std::make_unique<RecordingPresenter>();
        recorder_ = owned.get();
        previous_ = set_message_presenter(std::move(owned));
    }
    ~ScopedPresenter() { set_message_presenter(std::move(previous_)); }
    RecordingPresenter *operator->() { return recorder_; }
    RecordingPresenter &operator*() { return *recorder_; }

private:
    RecordingPresenter *recorder_;
    std::unique_ptr<MessagePresenter> previous_;
};

} // namespace vantora::testing
