#pragma once

#include "utils/runtime.h"

#include <exception>
#include <utility>

namespace vantora {

// Qt's own code is built without exception support: an exception unwinding from a handler
// through its frames skips their clean-up. A handler that Qt calls (a slot, a timer) is wrapped
// so that whatever escapes it reaches the unhandled-error handler from the handler's own frame.
// A report that cannot be written ends the program, as an escaped exception would.
template <class Handler> auto guarded(Handler handler)
{
    return [handler = std::move(handler)]() {
        try {
            handler();
        } catch (...) {
            try {
                runtime::report_current_exception();
            } catch (...) {
                std::terminate();
            }
        }
    };
}

// A member function of `object` as a guarded slot taking the signal's arguments.
template <class Object, class... Args> auto guarded(Object *object, void (Object::*method)(Args...))
{
    return [object, method](Args... args) {
        guarded([&] { (object->*method)(std::forward<Args>(args)...); })();
    };
}

} // namespace vantora
