// Label fonts: the logical font a label asks for, made on a surface whose metrics give the
// width of a horizontally scaled font.
#pragma once

#include "editor/draw/gdi_objects.h"

#include <QString>

namespace lumenset {

class DeviceContext;

struct FontRequest {
    DeviceContext *surface = nullptr; // read for the average character width when scaling
    QString face;
    double size = 0;     // points
    qint32 weight = 0;   // 0: by `bold`
    bool bold = false;
    bool underline = false;
    bool italic = false;
    bool strikethrough = false;
    bool vertical = false;   // vertical writing: "@" face turned to 270 degrees
    double escapement = 0;   // degrees
    qint16 scaling = 0;      // horizontal scale in percent; 0 or less keeps the natural width
};

// The logical font of a request, `unitsPerPoint` logical units to the point (20 for twips):
// height -(size × units) for an em of that size, weight, italic, underline, strike-out,
// character set 1, the face in code page 932 (cut to 31 bytes) with "@" in front and 2700 for
// escapement and orientation when vertical, else the escapement in tenths of a degree, and the
// width of `scaling` percent of the natural average character width on the surface. Numbers
// round halves to even. Heights and widths are kept within 16 bits (about 1638 points) and
// angles within one turn, which keep their meaning and fit a metafile's font record.
LogFont MakeLogFont(const FontRequest &request, int unitsPerPoint);

// The font object of MakeLogFont.
GdiObject MakeFont(const FontRequest &request, int unitsPerPoint);

} // namespace lumenset
