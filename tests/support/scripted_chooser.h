#pragma once

#include "widgets/file_chooser.h"

#include <QList>
#include <QString>

#include <deque>

namespace vantora::testing {

// Answers file and folder choosers from a queue (cancel when the queue is empty) and records
// what each call asked for.
class ScriptedChooser : public FileChooser
{
public:
    struct Call
    {
        QString caption;
        QString dir; // the proposed path for a file to save
        QString filter; // empty for folder choosers
    };

    QString open_file(QWidget *, const QString &caption, const QString &dir,
                      const QString &filter) override
    {
        calls.append({caption, dir, filter});
        return next();
    }
    QString existing_directory(QWidget *, const QString &caption, const QString &dir) override
    {
        calls.append({caption, dir, {}});
        return next();
    }
    QString save_file(QWidget *, const QString &caption, const QString &path,
                      const QString &filter) override
    {
        calls.append({caption, path, filter});
        return next();
    }

    QList<Call> calls;
    std::deque<QString> answers;

private:
    QString next()
    {
        if (answers.empty())
            return {};
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Installs a ScriptedChooser for the scope and restores the previous one afterwards.
class ScopedChooser
{
public:
    ScopedChooser()
    {
        auto owned = std::make_unique<ScriptedChooser>();
        chooser_ = owned.get();
        previous_ = set_file_chooser(std::move(owned));
    }
    ~ScopedChooser() { set_file_chooser(std::move(previous_)); }
    ScriptedChooser *operator->() { return chooser_; }
    ScriptedChooser &operator*() { return *chooser_; }

private:
    ScriptedChooser *chooser_;
    std::unique_ptr<FileChooser> previous_;
};

} // namespace vantora::testing
