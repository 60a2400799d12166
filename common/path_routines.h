// Path texts: file title, folder, extension, the short menu form of a recent-file entry, and
// whether a file can be opened. Paths use the platform's separator ("/" on Linux).
#pragma once

#include <QString>

namespace lumenset {

// The platform's directory separator as the path routines use it.
QChar PathSeparator();

// The text after the last separator; the whole text when it holds none.
QString FileTitleOf(const QString &path);

// The path up to and including its last separator; empty when it holds none.
QString DirectoryOf(const QString &path);

// The text after the last "." in upper case; empty when the path holds no ".". A dot in a
// folder name counts when the file name itself has none ("/a.b/c" gives "B/C").
QString ExtensionOf(const QString &path);

// The menu form of a recent-file entry ("<path> :<card>"). The folder (given a trailing
// separator when it lacks one) is removed from the entry's start, so an entry in that folder
// shows as its bare file name. Then, while the entry is 50 characters or longer and still
// holds two separators after the last shortened place, the text from the first such separator
// to the next one (a folder name with both separators) becomes a separator, three dots and a
// separator: "/h/a/b/c/file.qkx :1" can become "/.../.../b/c/file.qkx :1". The entry's own
// characters are never changed.
QString ShortenPath(const QString &entry, const QString &folder);

// A file name chosen in a save dialog with `filter` (e.g. "ｶｰﾄﾞ ﾊﾟｯｹｰｼﾞ (*.qkx)") gets the
// filter's extension when its own name has no "." at all, as Linux file dialogs do. Filters
// of several patterns or of "*" add nothing.
QString WithFilterExtension(const QString &path, const QString &filter);

// True when the file can be opened for reading (a folder cannot).
bool FileExists(const QString &path);

} // namespace lumenset
