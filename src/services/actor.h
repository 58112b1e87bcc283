#pragma once

#include "utils/constants.h"

#include <QString>

#include <optional>

namespace vantora {

// The signed-in user on whose behalf a changing call runs. Empty texts stand for nobody (as
// during setup); role and center matter only where access is checked.
struct Actor
{
    QString id;
    QString name;
    std::optional<UserRole> role;
    QString center_id;
};

} // namespace vantora
