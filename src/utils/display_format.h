#pragma once

#include "models/class.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace vantora {

// The weekly slots by time, weekdays first: "T2, T4 18:00–19:30; T7 08:00–09:30".
QString schedule_summary(const QList<models::ClassSlot> &slots);

} // namespace vantora
