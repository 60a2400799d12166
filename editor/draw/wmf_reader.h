// Reading Windows metafile bytes, with or without a placeable header, back into a recording
// that the player draws. Damaged bytes (a bad header, a record that runs past the end or is
// too short for its function, no end record) are refused with a reason; functions this model
// does not draw are kept out of the recording, objects it cannot make still take their slot.
#pragma once

#include "editor/draw/metafile.h"
#include "editor/draw/wmf_format.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace lumenset {

struct WmfPicture {
    Metafile metafile;
    std::optional<PlaceableHeader> placeable; // when the file has one
};

std::optional<WmfPicture> ReadWmf(QByteArrayView bytes, QString *reason = nullptr);

// Plays a picture read from a file into `target` (a QPainter-backed or any other surface) so
// that it fills `box` in the target's current logical units: the placeable header's bounds,
// or else the window the recording sets, are mapped onto the box.
class DeviceContext;
void PlayWmfPicture(const WmfPicture &picture, DeviceContext &target, const QRect &box);

} // namespace lumenset
