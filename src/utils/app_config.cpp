/*
 * Reads and rewrites a small JSON settings file, with no cache between calls. Loading parses into
 * an ordered JSON object, which is copied into Qt's types for readers. Saving works on the ordered
 * form directly, because QJsonObject sorts its keys and would lose the file's order. Load failures
 * are logged and give an empty object, while failures to create the folder, or to open or write
 * the file, are thrown to the caller.
 */
#include "utils/app_config.h"

#include "config/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLoggingCategory>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <system_error>

Q_LOGGING_CATEGORY(lcAppConfig, "utils.app_config")

using namespace Qt::StringLiterals;
using ordered_json = nlohmann::ordered_json;

namespace vantora {

namespace {

// The record is flat; the copy into Qt's types recurses, so a hostile file nested thousands of
// levels deep would overflow the stack.
constexpr int MAX_DEPTH = 32;

// Recurses once per nesting level, relying on load_ordered() to have bounded the depth.
QJsonValue to_qjson(const ordered_json &value)
{
    switch (value.type()) {
    case ordered_json::value_t::object: {
        QJsonObject object;
        for (const auto &[key, item] : value.items())
            object.insert(QString::fromStdString(key), to_qjson(item));
        return object;
    }
    case ordered_json::value_t::array: {
        QJsonArray array;
        for (const auto &item : value)
            array.append(to_qjson(item));
        return array;
    }
    case ordered_json::value_t::string:
        return QString::fromStdString(value.get<std::string>());
    case ordered_json::value_t::boolean:
        return value.get<bool>();
    case ordered_json::value_t::number_integer:
    case ordered_json::value_t::number_unsigned:
        return qint64(value.get<std::int64_t>());
    case ordered_json::value_t::number_float:
        return value.get<double>();
    default:
        return QJsonValue::Null;
    }
}

// The reverse of to_qjson(), used for values about to be saved or turned into text.
ordered_json from_qjson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Qt may hand over any number as a double; whole ones go back to integers, so 3.0 is
        // written as 3 while 2.5 stays as it is.
        if (d == double(qint64(d)))
            return qint64(d);
        return d;
    }
    case QJsonValue::String:
        return value.toString().toStdString();
    case QJsonValue::Array: {
        ordered_json array = ordered_json::array();
        for (const auto &item : value.toArray())
            array.push_back(from_qjson(item));
        return array;
    }
    case QJsonValue::Object: {
        ordered_json object = ordered_json::object();
        const QJsonObject source = value.toObject();
        for (auto it = source.begin(); it != source.end(); ++it)
            object[it.key().toStdString()] = from_qjson(it.value());
        return object;
    }
    // Null and Undefined both become JSON null.
    default:
        return nullptr;
    }
}

// The file as an ordered object; empty when missing, unreadable or not an object.
ordered_json load_ordered()
{
    const QString path = local_config_file();
    // A missing file is an ordinary state and gives no warning, unlike one that cannot be read or
    // parsed.
    if (!QFileInfo::exists(path))
        return ordered_json::object();
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const QByteArray bytes = file.readAll();
        // A byte-order mark is not JSON, even though the parser would skip it.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            throw std::runtime_error("Unexpected UTF-8 BOM (decode using utf-8-sig)");
        const ordered_json::parser_callback_t limit_depth =
            [](int depth, ordered_json::parse_event_t event, ordered_json &) {
                // The outermost container has depth 0, so 32 levels pass and the opening of a 33rd
                // throws, before any recursive copy begins.
                if ((event == ordered_json::parse_event_t::object_start ||
                     event == ordered_json::parse_event_t::array_start) &&
                    depth >= MAX_DEPTH)
                    throw std::runtime_error("nested more than " + std::to_string(MAX_DEPTH) +
                                             " levels deep");
                // Keeps the element; returning false would make the parser discard it.
                return true;
            };
        ordered_json parsed =
            ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(), limit_depth);
        // Valid JSON of another kind, such as [1], gives an empty object without a warning.
        return parsed.is_object() ? parsed : ordered_json::object();
    } catch (const std::exception &error) {
        qCWarning(lcAppConfig).noquote()
            << u"Could not load app config: %1"_s.arg(QString::fromUtf8(error.what()));
        return ordered_json::object();
    }
}

// Null, Undefined, false, 0 and empty texts, arrays and objects are false. Text is judged by
// length alone, so "false" and "0" are true.
bool truthy(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0.0;
    case QJsonValue::String:
        return !value.toString().isEmpty();
    case QJsonValue::Array:
        return !value.toArray().isEmpty();
    case QJsonValue::Object:
        return !value.toObject().isEmpty();
    default:
        return false;
    }
}

} // namespace

QJsonObject AppConfig::load()
{
    return to_qjson(load_ordered()).toObject();
}

void AppConfig::save(Updates updates)
{
    // Starts from the file's present content so that keys not being updated survive. Saving a = 5
    // and c = 3 over {a: 1, b: 2} writes {a: 5, b: 2, c: 3}.
    ordered_json record = load_ordered();
    for (const auto &[key, value] : updates)
        record[key.toStdString()] = from_qjson(value);

    // Opening a file for writing does not create its folder; mkpath also succeeds when the folder
    // already exists.
    if (!QDir().mkpath(base_dir()))
        throw std::runtime_error("cannot create folder " + base_dir().toStdString());
    QFile file(local_config_file());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // QFile keeps no error code; a refusal of permission must still read as one.
        const QFileInfo target(file.fileName());
        // An existing file is judged by its own permission, a new one by that of the folder it
        // would be created in.
        if (!(target.exists() ? target : QFileInfo(base_dir())).isWritable())
            throw std::system_error(std::make_error_code(std::errc::permission_denied),
                                    "cannot write " + file.fileName().toStdString());
        throw std::runtime_error("cannot write " + file.fileName().toStdString() + ": " +
                                 file.errorString().toStdString());
    }
    const std::string text = record.dump(2, ' ', false);
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        throw std::runtime_error("cannot write " + file.fileName().toStdString());
}

bool AppConfig::is_setup_completed()
{
    // A missing key reads as Undefined, hence as not completed.
    return truthy(load().value(u"setup_completed"_s));
}

void AppConfig::mark_setup_completed()
{
    save({{u"setup_completed"_s, true}});
}

QString AppConfig::get_data_folder()
{
    const QJsonValue value = load().value(u"data_folder"_s);
    // Text is returned as it stands, even when empty.
    if (value.isString())
        return value.toString();
    if (!truthy(value))
        return {};
    // Other non-empty values come back as compact JSON: 42 gives "42" and [1] gives "[1]".
    return QString::fromStdString(from_qjson(value).dump());
}

} // namespace vantora
