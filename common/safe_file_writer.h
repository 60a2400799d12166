// The one way the kit replaces a file: every write of a package, picture or settings file that
// the programs make themselves goes through SafeFileWriter.
//
// - Writers of one folder queue: begin() takes an exclusive advisory lock (flock) on the
//   target's folder and holds it until the writer is committed or dropped, so a
//   read-modify-write of a package (read the old cards, copy them, rename) is never
//   interleaved with another. The folder is locked rather than the file because the file is
//   replaced by the rename, and a lock file beside it would stay behind. A writer that does
//   not get the lock within the timeout fails and changes nothing.
// - A target without write permission (a read-only package) is refused, as is a target that
//   is not a regular file.
// - The new content goes into an unnamed file in the target's folder (O_TMPFILE) that gets a
//   name only when it is complete, just before it is renamed over the target; a writer killed
//   before that leaves nothing behind. Where the file system has no unnamed files, a hidden
//   file ".VAV<name>.XXXXXX" is used instead (removed on failure, left behind only by a crash).
// - File and folder are flushed to disk; the new file keeps the old one's mode and, where the
//   process may set them (running as root on a user's file), its owner and group.
// - On request the replaced file is kept as a backup beside it ("Sample.bak"): it gets a second
//   name before the new file takes its place, and that name becomes the backup only once the
//   new file is in place, so a failed write leaves the old file and the old backup alike.
#pragma once

#include "common/file_error.h"

#include <QByteArray>
#include <QString>

#include <chrono>

namespace lumenset {

class SafeFileWriter {
public:
    struct Options {
        // How long begin() waits for another writer of the folder to finish.
        std::chrono::milliseconds lockTimeout{10000};
        // False forces the named temporary file, as on a file system without unnamed files.
        bool unnamedFile = true;
        // When not empty: the file name, in the target's folder, under which commit() keeps
        // the replaced file (replacing an older backup). Nothing is kept when there was no
        // file to replace; an older backup then stays as it is.
        QString backupName;
    };

    explicit SafeFileWriter(const QString &target);
    SafeFileWriter(const QString &target, const Options &options);
    ~SafeFileWriter(); // drops the new content unless committed and releases the lock
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    // Takes the lock, checks the target (missing, or a regular file the user may write) and
    // creates the new file. Reading the old target between begin() and commit() sees the
    // content no other writer changes meanwhile.
    bool begin(FileError *error);

    bool write(const QByteArray &bytes, FileError *error) { return write(bytes.constData(), bytes.size(), error); }
    bool write(const char *data, qint64 size, FileError *error);

    // Flushes the new file to disk, puts it in the target's place in one step and flushes the
    // folder. On failure the target is as it was.
    bool commit(FileError *error);

    // Whether begin() found a file to replace.
    bool targetExists() const { return m_targetExists; }

    // Whether the new content is in an unnamed file (false: the named fallback is in use).
    bool usesUnnamedFile() const { return m_unnamed; }

private:
    bool fail(FileError *error, const FileError &e);
    bool checkTarget(FileError *error);
    bool lockFolder(FileError *error);
    bool createFile(FileError *error);
    bool nameUnnamedFile(FileError *error);
    bool checkBackup(FileError *error);
    bool holdOldFile(QByteArray *heldName, FileError *error);

    QString m_target;
    Options m_options;
    QByteArray m_folderName;  // system bytes of the target's folder
    QByteArray m_fileName;    // system bytes of the target's name in its folder
    QByteArray m_tempName;    // name of the new file in the folder, once it has one
    QByteArray m_backupName;  // system bytes of the backup's name in the folder, if one is kept
    int m_folder = -1;        // the folder, open and locked
    int m_fd = -1;            // the new file
    bool m_unnamed = false;
    bool m_targetExists = false;
    unsigned m_mode = 0;
    unsigned m_owner = 0;
    unsigned m_group = 0;
    bool m_committed = false;
};

// Replaces the whole content of `path` with `bytes` through a SafeFileWriter.
bool WriteFileSafely(const QString &path, const QByteArray &bytes, FileError *error);

} // namespace lumenset
