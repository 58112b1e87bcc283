#pragma once

#include "store/collection.h"
#include "store/document.h"

#include <vector>

namespace vantora::bench {

// Buffers documents for one collection and inserts them a batch at a time.
class BulkWriter
{
public:
    static constexpr std::size_t BATCH_SIZE = 1000;

    explicit BulkWriter(store::Collection collection)
        : collection_(std::move(collection))
    {}

    void add(store::Document document);
    void flush();

private:
    store::Collection collection_;
    std::vector<store::Document> pending_;
};

} // namespace vantora::bench
