/*
 * Command-line program that seeds one database and prints what was written and how to log in. It
 * reads the options, puts the connection into the process-wide settings, sets the data folder if
 * one is given, creates the indexes and then runs DataSetSeeder. The settings must be in place
 * before the first database call. It exits with 2 for bad arguments, 1 for a failure and 0 on
 * success.
 */
#include "data_set_seeder.h"

#include "config/database.h"
#include "config/settings.h"
#include "utils/file_manager.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

using namespace Qt::StringLiterals;
using namespace vantora;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Fills an empty database with a benchmark data set (one shared password: %1)."_s.arg(
            bench::DataSetSeeder::PASSWORD));
    parser.addHelpOption();
    const QCommandLineOption uri(u"uri"_s, u"Connection string naming the database."_s, u"uri"_s);
    const QCommandLineOption centers(u"centers"_s, u"Number of centers."_s, u"n"_s, u"10"_s);
    const QCommandLineOption accounts(u"accounts"_s, u"Number of accounts in all."_s, u"n"_s,
                                      u"1000"_s);
    const QCommandLineOption data_folder(
        u"data-folder"_s, u"Data folder that receives the first center's files."_s, u"dir"_s);
    parser.addOptions({uri, centers, accounts, data_folder});
    // process() ends the program itself for --help and for unknown options, so the code below sees
    // only options declared above.
    parser.process(app);

    bench::DataSetSize size;
    bool centers_ok = false, accounts_ok = false;
    size.centers = parser.value(centers).toInt(&centers_ok);
    size.accounts = parser.value(accounts).toInt(&accounts_ok);
    // Only the number format is checked here. A value such as 0 centers passes and is refused
    // later by the seeder's exception, which gives exit code 1.
    if (!parser.isSet(uri) || !centers_ok || !accounts_ok) {
        std::fprintf(stderr, "seed: give --uri and whole numbers (see --help)\n");
        return 2;
    }

    // The installation file that a data folder writes stays out of the build tree.
    QTemporaryDir base_dir;
    set_base_dir(base_dir.path());
    Settings settings;
    settings.mongodb_uri = parser.value(uri);
    settings.mongodb_database = database_name_from_uri(settings.mongodb_uri);
    set_settings(settings);
    try {
        if (parser.isSet(data_folder)) {
            // Set before seeding, because the seeder asks the FileManager whether to upload the
            // first center's files and stores the folder as a setting.
            const Result set = FileManager::instance().set_data_folder(parser.value(data_folder));
            if (!set.ok) {
                std::fprintf(stderr, "seed: %s\n", qPrintable(set.message));
                return 1;
            }
        }
        ensure_indexes();
        const bench::SeededDataSet seeded = bench::DataSetSeeder(size).seed();
        std::printf("seeded %s: %d centers (%d locked), %d accounts, %d files, %d audit records\n",
                    qPrintable(settings.mongodb_database), seeded.centers, seeded.locked_centers,
                    seeded.accounts, seeded.files, seeded.audit_logs);
        std::printf("log in as %s, %s or %s with password %s\n",
                    qPrintable(seeded.super_admin_username),
                    qPrintable(seeded.center_admin_username), qPrintable(seeded.teacher_username),
                    qPrintable(seeded.password));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "seed: %s\n", error.what());
        close_connection();
        return 1;
    }
    close_connection();
    return 0;
}
