#pragma once

#include "repositories/base_repository.h"

#include <QDate>
#include <QDateTime>

#include <map>

namespace vantora {

// Which of a center's leads the list shows; empty texts leave a filter out.
struct LeadListFilter
{
    QString center_id;
    QString search; // the name toneless, the phone by its digits
    QString status;
    QString source;
    QString consultant_id;
    // "Cần liên hệ": open leads to be called on or before this day.
    std::optional<QDate> contact_due_by;
};

// A period's figures of the leads that came in within it.
struct LeadFigures
{
    std::int64_t new_leads = 0;
    std::map<QString, std::int64_t> by_source;
    std::map<QString, std::int64_t> reached; // state -> leads that were in it at some time
    std::int64_t enrolled = 0;
    std::map<QString, std::int64_t> lost_by_reason;
    // Per month of the period, from its first: new leads and those of them now enrolled.
    std::vector<std::int64_t> new_by_month;
    std::vector<std::int64_t> enrolled_by_month;
    // Days from coming in to enrolling, of each enrolled lead; unordered.
    std::vector<double> days_to_enrol;
};

class LeadRepository : public BaseRepository
{
public:
    LeadRepository()
        : BaseRepository(QStringLiteral("leads"))
    {}

    // Newest first (the day to call first under "Cần liên hệ"): the page and the total in one
    // round trip.
    Page find_list_page(const LeadListFilter &filter, std::int64_t skip, std::int64_t limit) const;
    // The center's leads whose phone has the same digits, without the given one.
    std::vector<store::Document> find_by_phone(const QString &center_id, const QString &phone,
                                               const QString &exclude_id = {}) const;
    // Sets the fields and appends the note, unless the lead's revision moved on from `seen`:
    // then nothing is written and the answer is false.
    bool write_at_revision(const QString &lead_id, std::int64_t seen, store::Document fields,
                           const std::optional<store::Document> &note = std::nullopt) const;
    // Moves the lead from one state to another with the note of the change, only while it is
    // still in the first (another installation may have moved it meanwhile).
    bool move_status(const QString &lead_id, const QString &from, const QString &to,
                     const store::Document &note) const;
    // Appends a note whatever the revision (a note changes nothing another screen shows).
    bool add_note(const QString &lead_id, const store::Document &note) const;
    // Marks the lead as becoming this student, only while it has none: false when another
    // installation claimed it first (or when it was already this student's).
    bool claim_for_student(const QString &lead_id, const QString &student_id) const;
    // Undoes this installation's claim when its student could not be written.
    void release_claim(const QString &lead_id, const QString &student_id) const;
    // The claimed lead becomes enrolled with the note of the change, whatever its revision
    // (the claim already decided between installations).
    void mark_enrolled(const QString &lead_id, const QString &student_id,
                       const store::Document &note) const;
    // Open leads of the center to be called on or before the day, earliest first.
    std::vector<store::Document> find_contact_due(const QString &center_id, const QDate &day,
                                                  std::int64_t limit) const;
    // The center's leads that came in from `first` up to the day before `after_last`.
    std::int64_t count_created(const QString &center_id, const QDate &first,
                               const QDate &after_last) const;
    std::int64_t count_contact_due(const QString &center_id, const QDate &day) const;
    // The leads that came in from `first` up to the day before `after_last`, as one aggregation.
    LeadFigures figures(const QString &center_id, const QDate &first,
                        const QDate &after_last) const;

    static store::Document list_query(const LeadListFilter &filter);
};

} // namespace vantora
