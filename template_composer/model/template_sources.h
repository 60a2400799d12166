// Where a template's data comes from when a package is written: a host database file, read
// and rebuilt at every write, or a template of a template package, copied as it stands.
#pragma once

#include "template_composer/model/template_package.h"

namespace lumenset {

// The title a template built from a database file gets: the file name without its extension
// (the part before the last dot; a name without a dot whole).
QString DatabaseTemplateTitle(const QString &databasePath);

// The header of a template just built from a database file: its title, the other five values
// empty.
TemplateHeader NewDatabaseTemplateHeader(const QString &databasePath);

// A chunk with `header` whose data is rebuilt from the database file when it is written.
TemplateChunkSource FromDatabaseFile(const TemplateHeader &header, const QString &databasePath);

// A chunk with `header` whose data is that of template `n` of `package`, copied unchanged.
TemplateChunkSource FromTemplatePackage(const TemplateHeader &header, const QString &package, int n);

} // namespace lumenset
