/*
 * Notes the reads made on one thread, sends them as one aggregation and hands each read its own
 * answer. Installed marks the thread's batch, answer() notes or looks up a read, and _fetch()
 * fills the answers. A read's index in reads_ is also its index in answers_ and its tag.
 */
#include "store/read_batch.h"

#include "store/bson_convert.h"
#include "store/collection.h"

namespace vantora::store {

namespace {

const QString READ_TAG = QStringLiteral("__read");

thread_local ReadBatch *installed = nullptr;

Document tagged(std::size_t read)
{
    return {{QStringLiteral("$addFields"), Document{{READ_TAG, static_cast<std::int64_t>(read)}}}};
}

} // namespace

ReadBatch::ReadBatch() = default;
ReadBatch::~ReadBatch() = default;

ReadBatch::Installed::Installed(ReadBatch *batch)
    : previous_(installed)
{
    // Batches can nest: the outer one takes over again when the inner scope ends.
    installed = batch;
}

ReadBatch::Installed::~Installed()
{
    installed = previous_;
}

ReadBatch *ReadBatch::current()
{
    return installed;
}

std::optional<std::vector<Document>> ReadBatch::answer(const Collection &collection,
                                                       const Array &pipeline)
{
    const QString name = collection.name();
    const BsonDocument encoded = to_bson(Document{{QStringLiteral("p"), pipeline}});
    QByteArray key = name.toUtf8();
    // The zero byte keeps the name apart from the pipeline's bytes.
    key.append('\0');
    key.append(reinterpret_cast<const char *>(bson_get_data(encoded.get())),
               qsizetype(encoded.get()->len));
    const auto found = index_.find(key);
    // With three answers fetched, index 3 is a read noted since then and still unanswered.
    if (found != index_.end() && found->second < answers_.size())
        return answers_[found->second];
    if (!noting_)
        return std::nullopt;
    if (found == index_.end()) {
        // A copy, since the caller's collection may be gone by the time of the fetch.
        if (!first_)
            first_ = std::make_unique<Collection>(collection.copy());
        index_.emplace(std::move(key), reads_.size());
        reads_.push_back({name, pipeline});
    }
    return std::vector<Document>{};
}

void ReadBatch::_fetch()
{
    // The reads noted since the last fetch.
    const std::size_t from = answers_.size();
    // A read that matches nothing keeps its empty list and so still counts as answered.
    answers_.resize(reads_.size());
    if (from == reads_.size())
        return;
    Array pipeline = reads_[from].pipeline;
    pipeline.push_back(tagged(from));
    for (std::size_t i = from + 1; i < reads_.size(); ++i) {
        Array joined = reads_[i].pipeline;
        joined.push_back(tagged(i));
        pipeline.push_back(Document{
            {QStringLiteral("$unionWith"), Document{{QStringLiteral("coll"), reads_[i].collection},
                                                    {QStringLiteral("pipeline"), joined}}}});
    }
    for (Document &document : first_->aggregate(pipeline)) {
        const auto read = std::size_t(document.get(READ_TAG).as_int64());
        document.remove(READ_TAG);
        if (read >= from && read < answers_.size())
            answers_[read].push_back(std::move(document));
    }
    // The next level's aggregation must start on the collection of its own first read.
    first_.reset();
}

} // namespace vantora::store
