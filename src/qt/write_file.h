#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace torv {

/// A file made whole in memory (a picture, a report's PDF), written to
/// `path` as every file of the program is: atomically, through
/// files::WriteFileAtomically, so that a failed write leaves the old file
/// as it was. The message of what failed.
std::optional<QString> WriteFileBytes(const QString& path, const QByteArray& bytes);

}  // namespace torv
