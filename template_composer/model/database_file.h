// The part of a host database file (".qkb") a template is built from: the signature "QKR", a
// version of three characters, three values that belong to the host, then the database
// definition, a two-dimensional list. Its element (5, 1) names the database file itself, its
// element (10, 1) a further file whose whole contents the template carries (a relative name is
// taken from the database file's folder).
#pragma once

#include "common/file_error.h"
#include "common/value.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace lumenset {

struct DatabaseTemplate {
    Value definition;    // with element (5, 1) set to the database file's path
    QByteArray further;  // the contents of the file named at (10, 1)
};

enum class DatabaseReadFailure {
    None,
    NotADatabase, // the file does not start with "QKR"
    Unreadable,   // the file or its further file cannot be read, or the definition is damaged
};

// Reads the database file at `path`. Every count and length is checked against the file's size
// before anything is allocated; a definition that is not a two-dimensional list holding (5, 1)
// and a text at (10, 1) is refused with the reason.
std::optional<DatabaseTemplate> ReadDatabaseFile(const QString &path, FileError *error,
                                                 DatabaseReadFailure *failure = nullptr);

// The stored data value of a template built from a database: the list [definition, bytes].
std::optional<QByteArray> DatabaseTemplateData(const DatabaseTemplate &source, FileError *error);

} // namespace lumenset
