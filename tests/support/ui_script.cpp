/*
 * Runs queued steps from a repeating timer: then() appends a step and starts both timers, and
 * _poll() runs at most one step per tick, in order.
 */
#include "support/ui_script.h"

namespace vantora::testing {

UiScript::UiScript()
{
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &UiScript::_poll);
    watchdog_.setSingleShot(true);
    watchdog_.setInterval(120'000);
    connect(&watchdog_, &QTimer::timeout, this, [this] {
        ADD_FAILURE() << steps_.size() << " script steps never became ready";
        steps_.clear();
        QCoreApplication::exit(1);
    });
}

UiScript::~UiScript()
{
    EXPECT_TRUE(steps_.isEmpty()) << steps_.size() << " script steps did not run";
}

UiScript &UiScript::then(std::function<bool()> ready, std::function<void()> act)
{
    steps_.append({std::move(ready), std::move(act)});
    timer_.start();
    // Restarts the two minutes, so they count from the last step added, not from each step's turn.
    watchdog_.start();
    return *this;
}

void UiScript::_poll()
{
    // Reached one tick after the last step was taken.
    if (steps_.isEmpty()) {
        timer_.stop();
        watchdog_.stop();
        return;
    }
    if (!steps_.first().ready())
        return;
    // Taken off first: the action may open a modal loop that polls again.
    const Step step = steps_.takeFirst();
    step.act();
}

} // namespace vantora::testing
