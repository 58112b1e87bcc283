#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace vantora {

// Expected failures travel as values; the first failing check decides the message.
struct Result
{
    bool ok = false;
    QString message;

    static Result success(QString message = {}) { return {true, std::move(message)}; }
    static Result failure(QString message) { return {false, std::move(message)}; }
};

template <class T>
struct ResultWith
{
    bool ok = false;
    QString message;
    std::optional<T> value;

    static ResultWith success(QString message, T value)
    {
        return {true, std::move(message), std::move(value)};
    }
    static ResultWith failure(QString message) { return {false, std::move(message), std::nullopt}; }
};

} // namespace vantora
