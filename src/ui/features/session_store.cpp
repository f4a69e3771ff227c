/*
 * Names each window's session file and lists, summarises and prunes the files other windows left.
 * The constructor picks a unique name, takes a lock file beside it and records why the folder
 * cannot be written; the destructor drops and deletes the lock, so a lock with no holder marks a
 * window that ended otherwise. previous() scans prefixed and legacy files, skips this window's and
 * live ones, reuses cached summaries when size and modification time match, and sorts newest
 * first; removeOld() keeps the first kKept and deletes the rest with their locks.
 */
#include "ui/features/session_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include "files/file_bytes.h"
#include "files/file_messages.h"
#include "files/session_file.h"
#include "files/session_format.h"
#include "platform/file_lock.h"
#include "platform/write_access.h"
#include "ui/features/file_access.h"

namespace torv {

namespace {

const QString kPrefix = QStringLiteral("session-");
const QString kSuffix = QStringLiteral(".torv");
const QString kLockSuffix = QStringLiteral(".lock");

/// A session's lock file, beside it.
QString LockOf(const QString& session) {
    // Swaps the suffix, e.g. …/session-A.torv gives …/session-A.lock; the path must end in
    // kSuffix.
    return session.chopped(kSuffix.size()) + kLockSuffix;
}

}  // namespace

QStringList SessionStore::LegacyNames() {
    // Legacy names have no prefix, so they are never taken as live or unclosed.
    return {QStringLiteral("autosave.torv"), QStringLiteral("previous.torv")};
}

SessionStore::SessionStore(QString folder) : folder_(std::move(folder)) {
    QDir().mkpath(folder_);
    // Unique for this window: the time to the millisecond and the process.
    const QString stem =
        kPrefix + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) +
        QLatin1Char('-') + QString::number(QCoreApplication::applicationPid());
    QString name = stem;
    // A taken lock name means a clash: stem, then stem-2, stem-3 and so on.
    for (int n = 2; QFile::exists(folder_ + QLatin1Char('/') + name + kLockSuffix); ++n) {
        name = stem + QLatin1Char('-') + QString::number(n);
    }
    path_ = folder_ + QLatin1Char('/') + name + kSuffix;
    lockPath_ = LockOf(path_);
    lock_ = std::make_unique<platform::FileLock>(LocalPath(lockPath_));
    if (lock_->failed()) {
        // errno is read right after the failure; with no lock, the destructor leaves the files
        // alone.
        failure_ = QString::fromStdString(files::SystemErrorText(errno));
        lock_.reset();
        return;
    }
    // The lock is kept; failure_ only records the reason for the caller to tell.
    if (const int error = platform::FolderWriteError(LocalPath(folder_))) {
        failure_ = QString::fromStdString(files::SystemErrorText(error));
    }
}

SessionStore::~SessionStore() {
    if (!lock_) return;
    // A normal close leaves the session without its lock file: one left
    // beside a session, held by no window, marks a window that ended
    // otherwise.
    lock_.reset();
    QFile::remove(lockPath_);
}

void SessionStore::MarkClosed(const QString& sessionPath) {
    QFile::remove(LockOf(sessionPath));
}

bool SessionStore::IsLive(const QString& lockPath) {
    return platform::FileLock::IsHeldElsewhere(LocalPath(lockPath));
}

std::optional<KeptSession> SessionStore::Summary(const QString& path, const QDateTime& modified) {
    const auto session = files::ReadSessionFile(LocalPath(path));
    if (!session) return std::nullopt;
    // The count covers every row; firstDates takes the first three non-empty dates.
    KeptSession kept{path, modified, static_cast<int>(session->rows.size()), {}};
    for (const auto& row : session->rows) {
        if (kept.firstDates.size() == 3) break;
        if (!row.date.empty()) kept.firstDates.append(QString::fromStdString(row.date));
    }
    return kept;
}

std::vector<KeptSession> SessionStore::previous(SeenFiles* seen) const {
    std::vector<KeptSession> sessions;
    const QDir dir(folder_);
    QStringList names = dir.entryList({kPrefix + QStringLiteral("*") + kSuffix}, QDir::Files);
    names += LegacyNames();
    SeenFiles now;
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        const QFileInfo info(path);
        if (path == path_ || !info.isFile()) continue;
        // Only prefixed names have locks; live windows' files stay out of now and so drop from
        // seen.
        if (name.startsWith(kPrefix) && IsLive(LockOf(path))) continue;
        // The size first: a file too big to be a session is never opened.
        SeenFile file{info.size(), info.lastModified(), std::nullopt};
        // A cached entry counts only when size and time both match; otherwise a file within
        // kMaxSessionBytes is read again, and a bigger one is remembered with no summary, so it is
        // never opened.
        const auto known = seen ? seen->find(path) : SeenFiles::iterator{};
        if (seen && known != seen->end() && known->second.size == file.size &&
            known->second.modified == file.modified) {
            file = known->second;
        } else if (file.size <= kMaxSessionBytes) {
            file.session = Summary(path, file.modified);
        }
        if (file.session) {
            sessions.push_back(*file.session);
            // Recomputed on every listing: a lock file still present but held by no window.
            sessions.back().unclosed = name.startsWith(kPrefix) && QFile::exists(LockOf(path));
        }
        now.emplace(path, std::move(file));
    }
    // Files gone, and live windows' that may change, are forgotten.
    if (seen) *seen = std::move(now);
    std::sort(sessions.begin(), sessions.end(),
              [](const KeptSession& a, const KeptSession& b) { return a.written > b.written; });
    return sessions;
}

std::vector<KeptSession> SessionStore::removeOld(SeenFiles* seen) const {
    std::vector<KeptSession> sessions = previous(seen);
    // With kKept 5 and 8 sessions, the last 3 (oldest) go; live and own files never reach the
    // list, so they are never removed.
    for (std::size_t i = kKept; i < sessions.size(); ++i) {
        QFile::remove(sessions[i].path);
        if (QFileInfo(sessions[i].path).fileName().startsWith(kPrefix)) {
            QFile::remove(LockOf(sessions[i].path));
        }
        if (seen) seen->erase(sessions[i].path);
    }
    if (sessions.size() > static_cast<std::size_t>(kKept)) sessions.resize(kKept);
    return sessions;
}

}  // namespace torv
