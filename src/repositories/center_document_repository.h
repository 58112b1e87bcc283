#pragma once

#include "repositories/base_repository.h"

namespace vantora {

// A collection of one document per center (unique center_id) whose saves name the revision
// they read: each change raises it.
class CenterDocumentRepository : public BaseRepository
{
public:
    std::optional<store::Document> find_for_center(const QString &center_id) const;
    // The fields set and the revision raised, only while the stored revision is the expected
    // one; the document after the change, none when another save came first.
    std::optional<store::Document> update_if_revision(const QString &center_id,
                                                      std::int64_t revision,
                                                      const store::Document &fields) const;
    // A save from a screen that read `revision`: the center's first document (revision 1) when
    // it read none (0), else the update above. None when another save came first (the unique
    // center_id refuses a second first document).
    std::optional<store::Document> save_at_revision(const QString &center_id,
                                                    std::int64_t revision,
                                                    const store::Document &fields) const;

protected:
    using BaseRepository::BaseRepository;
};

} // namespace vantora
