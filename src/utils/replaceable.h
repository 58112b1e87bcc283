#pragma once

#include <memory>
#include <utility>

namespace vantora {

// A process-wide implementation of an interface that tests may swap for their own; installing
// nullptr brings the default back.
template <class Interface> class Replaceable
{
public:
    using Factory = std::unique_ptr<Interface> (*)();

    explicit Replaceable(Factory make_default)
        : make_default_(make_default)
        , current_(make_default())
    {}

    Interface &get() const { return *current_; }

    // Returns the implementation that was installed before.
    std::unique_ptr<Interface> replace(std::unique_ptr<Interface> next)
    {
        if (!next)
            next = make_default_();
        return std::exchange(current_, std::move(next));
    }

private:
    Factory make_default_;
    std::unique_ptr<Interface> current_;
};

} // namespace vantora
