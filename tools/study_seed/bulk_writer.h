#pragma once

#include "store/collection.h"
#include "store/document.h"

#include <vector>

namespace vantora::tools {

// Buffers documents for one collection and inserts them a batch at a time. Batches are large:
// a server's cost per insert command grows with the collection, the driver splits a batch at
// the server's limits, and 20,000 seeded documents take a few megabytes.
class BulkWriter
{
public:
    static constexpr std::size_t BATCH_SIZE = 20000;
    // For a collection of hundreds of thousands of small documents (marks, receipts, audit
    // records). The in-memory test server compares each inserted document with every stored
    // one and walks the whole collection once more per command, so its cost grows with the
    // square of the collection whatever the batch; fewer commands save that second walk
    // (20,000 marks in batches of 1,000 took six times as long there as in one command).
    static constexpr std::size_t LARGE_BATCH_SIZE = 100000;

    // Big documents (a lesson with its marks) take smaller batches, so that no single command
    // outlasts the client's socket time-out.
    explicit BulkWriter(store::Collection collection, std::size_t batch_size = BATCH_SIZE)
        : collection_(std::move(collection))
        , batch_size_(batch_size)
    {}

    void add(store::Document document);
    void flush();

private:
    store::Collection collection_;
    std::size_t batch_size_;
    std::vector<store::Document> pending_;
};

} // namespace vantora::tools
