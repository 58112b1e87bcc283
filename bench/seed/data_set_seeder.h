#pragma once

#include <QString>

namespace vantora::bench {

struct DataSetSize
{
    int centers = 10;
    int accounts = 1000; // every account, the system administrator included

    QString label() const;
};

// What the benchmarks log in with and what was written.
struct SeededDataSet
{
    QString password; // every seeded account has it
    QString super_admin_username;
    QString center_admin_username; // of the first center, which is never locked
    QString center_id;
    QString teacher_username;
    QString file_keyword; // matches some of the first center's file names
    int centers = 0;
    int locked_centers = 0;
    int accounts = 0;
    int files = 0;
    int audit_logs = 0;
};

// Fills the current database (get_database()) with a realistic network of centers: every tenth
// center locked, each with its administrator, teachers up to its quota, accountants and staff
// (some locked, some without e-mail), file records and audit records, created over past months.
// Every account shares one bcrypt hash computed once. The database must be empty. When a data
// folder is configured, the first center's files are uploaded into it for real, as on the
// computer that uploaded them; the other records point at other computers' folders.
class DataSetSeeder
{
public:
    static inline const QString PASSWORD = QStringLiteral("Bench@123");

    explicit DataSetSeeder(DataSetSize size);

    SeededDataSet seed() const;

private:
    DataSetSize size_;
};

} // namespace vantora::bench
