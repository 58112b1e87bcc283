/*
 * add() sends the buffer as one batch when it reaches batch_size_; callers finish with flush() to
 * write the remainder.
 */
#include "study_seed/bulk_writer.h"

namespace vantora::tools {

void BulkWriter::add(store::Document document)
{
    pending_.push_back(std::move(document));
    if (pending_.size() >= batch_size_)
        flush();
}

void BulkWriter::flush()
{
    if (pending_.empty())
        return;
    collection_.insert_many(pending_);
    pending_.clear();
}

} // namespace vantora::tools
