#pragma once

#include "repositories/base_repository.h"

#include <cstdint>
#include <optional>

namespace vantora {

// Numbers handed out in sequence to every installation at once: one document per sequence,
// `_id` its name and `value` the last number given, advanced on the server only from the value
// read just before, so that no two installations are handed the same number.
class CounterRepository : public BaseRepository
{
public:
    CounterRepository()
        : BaseRepository(QStringLiteral("counters"))
    {}

    // Advances the sequence by `count` and returns the first of the numbers taken; none while the
    // sequence does not exist.
    std::optional<std::int64_t> take(const QString &name, std::int64_t count) const;
    // Creates the sequence at `last` unless it exists (another installation may create it at the
    // same moment: its value stands).
    void create(const QString &name, std::int64_t last) const;
    // Moves the sequence forward to `last` when it is behind it.
    void raise_to(const QString &name, std::int64_t last) const;
};

} // namespace vantora
