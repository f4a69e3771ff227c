#pragma once

#include <QByteArray>
#include <QString>

#include "files/file_result.h"

namespace torv {

/// A file made whole in memory (a picture, a report's PDF), written to
/// `path` as every file of the program is: atomically, through
/// files::WriteFileAtomically, so that a failed write leaves the old file
/// as it was; refused with the message of what failed.
files::Result<files::Done> WriteFileBytes(const QString& path, const QByteArray& bytes);

}  // namespace torv
