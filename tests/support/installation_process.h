#pragma once

#include "utils/result.h"

#include <QStringList>

#include <vector>

namespace vantora::testing {

// Other installations, each a process of its own with its own client, running one service call
// each at the same moment: all are started and connected first, then released together.
// `commands` are the arguments after the URI, database, center and actor (see
// tests/installation/installation_main.cpp).
std::vector<Result> run_together(const QString &uri, const QString &database,
                                 const QString &center_id, const QString &actor_id,
                                 const std::vector<QStringList> &commands);

} // namespace vantora::testing
