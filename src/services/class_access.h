#pragma once

#include "repositories/class_repository.h"
#include "services/actor.h"

#include <QString>

#include <optional>

namespace vantora {

// The class a page of class work opens for the actor: another center's class is not found, an
// actor without the page's key gets `no_right`, and a teacher only the classes they teach.
// Otherwise none, with the refusal's text in `refusal`.
std::optional<store::Document> class_for_actor(const ClassRepository &classes, const Actor &actor,
                                               const QString &class_id, const QString &key,
                                               const QString &no_right, QString *refusal);

} // namespace vantora
