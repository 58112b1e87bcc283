#pragma once

#include <QApplication>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace vantora::testing {

// The visible top-level widget of the given type, or nullptr.
template <class T> T *visible_top_level()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *match = qobject_cast<T *>(widget); match && match->isVisible())
            return match;
    }
    return nullptr;
}

// Drives code that runs its own event loop (app.exec(), modal dialogs): each step waits, checked
// on every pass of whatever loop runs, until its condition holds, then acts once. A script
// that is still waiting after two minutes fails the test and ends every loop, so a broken
// flow cannot hang the suite.
class UiScript : public QObject
{
public:
    UiScript();
    ~UiScript() override;

    UiScript &then(std::function<bool()> ready, std::function<void()> act);
    // Waits for a visible top-level widget of type T and acts on it.
    template <class T> UiScript &on(std::function<void(T &)> act)
    {
        return then([] { return visible_top_level<T>() != nullptr; },
                    [act] { act(*visible_top_level<T>()); });
    }

    // Steps not yet run.
    qsizetype pending() const { return steps_.size(); }

private:
    struct Step
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void _poll();

    QList<Step> steps_;
    QTimer timer_;
    QTimer watchdog_;
};

} // namespace vantora::testing
