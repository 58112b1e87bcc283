/*
 * Works out the values the program runs with and the folder it writes in. load_settings sets the
 * base folder, refills the .env entries and then calls compute_settings, in that order, because
 * configured_value reads those entries. Settings, folder and entries live in function-local
 * statics without a lock, so load or replace them before other threads read.
 */
#include "config/settings.h"

#include "config/defaults.h"
#include "config/env_file.h"
#include "config/install_location.h"
#include "store/uri.h"
#include "utils/runtime.h"

#include <QDir>
#include <QHash>

#include "vantora_version.h"

using namespace Qt::StringLiterals;

namespace vantora {

const QString APP_VERSION = QStringLiteral(VANTORA_VERSION);

namespace {

Settings &current_settings()
{
    static Settings value;
    return value;
}

QString &current_base_dir()
{
    static QString dir;
    return dir;
}

// The entries of BASE_DIR/.env, read at start-up.
QHash<QString, QString> &dot_env()
{
    static QHash<QString, QString> entries;
    return entries;
}

QString environment(const char *name)
{
    return configured_value(name);
}

// Drops the whole run of c at either end, not just one character; a text of nothing but c comes
// out empty.
QString strip_both(QString text, QChar c)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == c)
        ++begin;
    while (end > begin && text[end - 1] == c)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

// A variable set to an empty text still hides its .env entry; compute_settings then falls back to
// the deployment default or, for the database, to the URI.
QString configured_value(const char *name)
{
    if (qEnvironmentVariableIsSet(name))
        return qEnvironmentVariable(name);
    return dot_env().value(QString::fromLatin1(name));
}

const Settings &settings()
{
    return current_settings();
}

void set_settings(const Settings &value)
{
    current_settings() = value;
}

void load_settings(const InstallLocation &location)
{
    set_base_dir(location.write_dir);
    // Kept beside the environment, not put into it: every variable set would search the whole
    // environment, which a file with many keys turns into minutes. The first file wins.
    QHash<QString, QString> &entries = dot_env();
    // Entries of an earlier load must go, or they would win over the new files under the
    // first-wins rule.
    entries.clear();
    for (const QString &file : location.env_files())
        for (const auto &[name, value] : EnvFile::read(file))
            if (!entries.contains(name))
                entries.insert(name, value);
    set_settings(compute_settings(load_deployment_defaults(location.program_dir)));
}

void load_settings(const QString &dir)
{
    load_settings(InstallLocation::portable(dir));
}

Settings compute_settings(const DeploymentDefaults &defaults)
{
    Settings s;
    s.mongodb_uri = clean_setting(environment("MONGODB_URI"));
    if (s.mongodb_uri.isEmpty())
        s.mongodb_uri = defaults.mongodb_uri;

    s.mongodb_database = clean_setting(environment("MONGODB_DATABASE"));
    // Comes after mongodb_uri has its final value, so a URI taken from the defaults can name the
    // database too.
    if (s.mongodb_database.isEmpty())
        s.mongodb_database = database_name_from_uri(s.mongodb_uri);

    // The two administrator values are taken as they are: blanks belong to them.
    s.default_super_admin_username = environment("DEFAULT_SUPER_ADMIN_USERNAME");
    if (s.default_super_admin_username.isEmpty())
        s.default_super_admin_username = defaults.super_admin_username;
    s.default_super_admin_password = environment("DEFAULT_SUPER_ADMIN_PASSWORD");
    if (s.default_super_admin_password.isEmpty())
        s.default_super_admin_password = defaults.super_admin_password;
    return s;
}

QString clean_setting(const QString &value)
{
    // The order matters for nested quotes: "'x'" gives x, while '"x"' keeps its double quotes,
    // which are not outermost when they are looked for.
    return strip_both(strip_both(value.trimmed(), u'"'), u'\'');
}

QString database_name_from_uri(const QString &uri)
{
    const QString name = store::database_in_uri(uri);
    return name.isEmpty() ? u"vantora"_s : name;
}

QString base_dir()
{
    // Looked up at the first call and kept; after set_base_dir with an empty text the next call
    // looks it up again.
    if (current_base_dir().isEmpty())
        current_base_dir() = runtime::exe_dir();
    return current_base_dir();
}

void set_base_dir(const QString &dir)
{
    current_base_dir() = dir;
}

QString assets_dir()
{
    return QDir(base_dir()).filePath(u"assets"_s);
}

QString local_config_file()
{
    return QDir(base_dir()).filePath(u"vantora_config.json"_s);
}

} // namespace vantora
