#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "files/session_file.h"

namespace torv::platform {
class FileLock;
}

namespace torv {

/// A session a window left in the data folder, as the restore list shows it.
struct KeptSession {
    QString path;
    QDateTime written;
    int rows = 0;
    /// The dates of its first rows, as typed.
    QStringList firstDates;
    /// Its window ended without a normal close (killed, crashed, the power
    /// lost): its lock file is still there, held by no one.
    bool unclosed = false;
};

/// The data folder's sessions, one file a window: each window holds a lock
/// on its own while it lives, so no window reads, moves or writes another
/// live window's session. A window's file stays when it closes, as a
/// previous session; the newest are kept, older ones removed only once a
/// newer one is on the disk.
class SessionStore {
public:
    /// The sessions a store keeps besides the live windows'.
    static constexpr int kKept = 10;

    /// A session's window closed normally from now on: the mark of one that
    /// did not (its lock file) goes, so it is offered back only once.
    static void MarkClosed(const QString& sessionPath);

    /// Takes a new session file in `folder` for this window and locks it;
    /// `failure` tells why it could not be locked or the folder not written.
    explicit SessionStore(QString folder);
    ~SessionStore();
    SessionStore(const SessionStore&) = delete;
    SessionStore& operator=(const SessionStore&) = delete;

    const QString& folder() const { return folder_; }
    /// This window's session file.
    const QString& path() const { return path_; }
    /// Why the folder cannot hold this window's session; none when it can.
    const std::optional<QString>& failure() const { return failure_; }

    /// The largest file taken for a session, as every session file is read:
    /// a larger file in the folder (damaged, or someone else's) costs its
    /// size check only.
    static constexpr qint64 kMaxSessionBytes = static_cast<qint64>(files::kSessionFileBytesAtMost);

    /// What a listing found in a file, kept while the file's size and time
    /// stay as they were, so that each file is read once however often the
    /// folder is listed.
    struct SeenFile {
        qint64 size = 0;
        QDateTime modified;
        /// None when it holds no session that opens.
        std::optional<KeptSession> session;
    };
    using SeenFiles = std::map<QString, SeenFile>;

    /// The sessions of windows that no longer live, newest first; those
    /// that cannot be read are left out. Reads only the files `seen` (when
    /// given) does not know as they are now, and records them there. Any
    /// thread: the store does not change after it is made.
    std::vector<KeptSession> previous(SeenFiles* seen = nullptr) const;
    /// Removes the previous sessions beyond the newest kKept, after this
    /// window's own has been written; what is left, as previous() gives it.
    std::vector<KeptSession> removeOld(SeenFiles* seen = nullptr) const;

    /// The files of earlier versions, one autosave for every window.
    static QStringList LegacyNames();

private:
    /// Whether another process holds the lock of `lockPath`.
    static bool IsLive(const QString& lockPath);
    /// The session in `path` as the restore list shows it, read when small
    /// enough; none when it holds none that opens.
    static std::optional<KeptSession> Summary(const QString& path, const QDateTime& modified);

    QString folder_;
    QString path_;
    QString lockPath_;
    std::unique_ptr<platform::FileLock> lock_;
    std::optional<QString> failure_;
};

}  // namespace torv
