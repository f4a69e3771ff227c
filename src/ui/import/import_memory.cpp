/*
 * Stores column choices per table header in a JSON array file, one object per header key holding
 * the header rows and the date, time and value columns. recall reads the whole file and uses the
 * entry whose key matches. remember rewrites the file with the new entry first and then the other
 * old entries, so the newest come first and the oldest drop off past the limit. An empty path
 * makes recall find nothing and remember write nothing.
 */
#include "ui/import/import_memory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include "files/atomic_file.h"
#include "files/file_bytes.h"
#include "qt/local_path.h"

namespace torv {
namespace {

/// Headers remembered at most; the oldest are forgotten.
constexpr int kHeadersAtMost = 50;

// Names are lowercased and joined with the 0x1F character, so headers that differ only in case
// share a key.
QString KeyOf(const std::vector<std::string>& header) {
    QStringList names;
    for (const std::string& name : header) names << QString::fromStdString(name).toLower();
    return names.join(QChar(0x1F));
}

QJsonArray Load(const QString& path) {
    if (path.isEmpty()) return {};
    // A missing or unreadable file, or one that is not a JSON array, gives an empty array, so
    // memory simply starts empty.
    const auto bytes = files::ReadFileBytes(LocalPath(path), std::size_t{1} << 20);
    if (!bytes) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(*bytes)).array();
}

QJsonValue Column(const std::optional<std::size_t>& column) {
    return column ? QJsonValue(static_cast<qint64>(*column)) : QJsonValue();
}

std::optional<std::size_t> ColumnOf(const QJsonValue& value, std::size_t columns) {
    if (!value.isDouble()) return std::nullopt;
    // Non-integral numbers give -1 and are rejected along with negatives. A column past the
    // header's width, such as 5 for a three-name header, is rejected too.
    const qint64 column = value.toInteger(-1);
    if (column < 0 || static_cast<std::size_t>(column) >= columns) return std::nullopt;
    return static_cast<std::size_t>(column);
}

}  // namespace

ImportMemory::ImportMemory(QString path) : path_(std::move(path)) {}

ImportMemory ImportMemory::InDataFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return ImportMemory(folder.isEmpty() ? QString() : folder + "/import-columns.json");
}

std::optional<files::ColumnChoice> ImportMemory::recall(
    const std::vector<std::string>& header) const {
    const QString key = KeyOf(header);
    for (const QJsonValue& entry : Load(path_)) {
        const QJsonObject object = entry.toObject();
        if (object.value("header").toString() != key) continue;
        files::ColumnChoice choice;
        // Only the first entry with the key is examined, since remember keeps one entry per key.
        choice.headerRows = std::clamp(object.value("headerRows").toInt(1), 0, 5);
        choice.date = ColumnOf(object.value("date"), header.size());
        choice.time = ColumnOf(object.value("time"), header.size());
        choice.value = ColumnOf(object.value("value"), header.size());
        // An entry without a valid date or value column is not used.
        if (!choice.date || !choice.value) return std::nullopt;
        return choice;
    }
    return std::nullopt;
}

void ImportMemory::remember(const std::vector<std::string>& header,
                            const files::ColumnChoice& choice) {
    if (path_.isEmpty()) return;
    const QString key = KeyOf(header);
    QJsonArray entries;
    entries.append(QJsonObject{{"header", key},
                               {"headerRows", choice.headerRows},
                               {"date", Column(choice.date)},
                               {"time", Column(choice.time)},
                               {"value", Column(choice.value)}});
    for (const QJsonValue& entry : Load(path_)) {
        // For example, with 50 entries stored and a new key, the new entry and the first 49 old
        // ones are kept, and the last is dropped.
        if (entries.size() >= kHeadersAtMost) break;
        if (entry.toObject().value("header").toString() != key) entries.append(entry);
    }
    // The data folder may not exist yet, so it is created before the write.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // Losing it loses only a convenience: a failure is not worth a message.
    (void)files::WriteFileAtomically(LocalPath(path_),
                                     QJsonDocument(entries).toJson().toStdString());
}

}  // namespace torv
