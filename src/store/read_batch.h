#pragma once

#include "store/document.h"

#include <QByteArray>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vantora::store {

class Collection;

// The independent reads of a page sent to the server as one command. The reading code runs
// twice: the first time each read is only noted and answers nothing; the noted reads then go to
// the server as one aggregation (the first on its own collection, the others joined to it by
// $unionWith, every document tagged with the read it answers); the second time each noted read
// gets its own answer, and any other read (one built from an answer, say) goes to the server
// as usual. With more levels, the code runs once more per level: reads built from the answers
// of the level before are noted and gathered in their turn. Only for code that reads: a write
// would not be noted but made, in every run.
class ReadBatch
{
public:
    // What read() returns, its reads gathered.
    template <class Read> static auto gathered(Read &&read, int levels = 1)
    {
        ReadBatch batch;
        for (int level = 0; level < levels; ++level) {
            {
                const Installed noting(&batch);
                try {
                    read();
                } catch (const std::exception &) {
                    // Answered by nothing, the code may fail where real answers would not;
                    // what it read up to there is still gathered, and the next run reads the
                    // rest.
                }
            }
            batch._fetch();
        }
        batch.noting_ = false;
        const Installed answering(&batch);
        return read();
    }

    // The batch gathering this thread's reads, if any.
    static ReadBatch *current();

    // A read of the collection as a pipeline: empty while noting; the gathered answer when it
    // was noted; none when it must go to the server itself.
    std::optional<std::vector<Document>> answer(const Collection &collection,
                                                const Array &pipeline);

private:
    struct Read
    {
        QString collection;
        Array pipeline;
    };
    class Installed
    {
    public:
        explicit Installed(ReadBatch *batch);
        ~Installed();
        Installed(const Installed &) = delete;
        Installed &operator=(const Installed &) = delete;

    private:
        ReadBatch *previous_;
    };

    ReadBatch();
    ~ReadBatch();
    void _fetch();

    bool noting_ = true;
    std::unique_ptr<Collection> first_; // where the next gathered aggregation runs
    std::vector<Read> reads_;
    std::map<QByteArray, std::size_t> index_; // a read's collection and pipeline -> its place
    std::vector<std::vector<Document>> answers_;
};

} // namespace vantora::store
