// Logical fonts as Qt fonts: the face (a Windows face name is drawn with the installed
// Japanese font of the same design, see face_names.h), the height as a pixel size, weight, italic,
// underline, strike-out. Fonts are unhinted so that a size measures the same at every scale.
#pragma once

#include "editor/draw/gdi_objects.h"

#include <QFont>

namespace lumenset {

// The Qt font of a logical font whose height, in the units the caller draws in, is `pixelHeight`
// (the logical height times the device scale). A negative logical height asks for the character
// height (the em size); a positive one for the cell height, which is taken as the em size too.
// Nothing can be drawn without a QGuiApplication; callers check HasFontSupport() first.
QFont QtFontOf(const LogFont &font, double pixelHeight);

// True when a QGuiApplication exists, so fonts can be measured and drawn.
bool HasFontSupport();

} // namespace lumenset
