// What the draw engine reads from a font's OpenType tables itself, because Qt does not offer
// it: the vertical forms of glyphs (the 'vert' feature) and the ideographic em box. Damaged
// tables give no forms and no box; reading never goes past the table's end.
#pragma once

#include <QByteArrayView>
#include <QHash>

#include <optional>

namespace lumenset {

// The single substitutions of every 'vert' feature of a GSUB table, horizontal glyph to
// vertical glyph (the first feature to name a glyph wins). Other lookup types are left out.
QHash<quint32, quint32> VerticalGlyphForms(QByteArrayView gsub);

// The centre of the em box above the baseline, in ems, from the typographic ascender and
// descender of the OS/2 table when they span exactly one em of the head table (as in Japanese
// fonts); nothing otherwise.
std::optional<double> EmBoxCentre(QByteArrayView os2, QByteArrayView head);

} // namespace lumenset
