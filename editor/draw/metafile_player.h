// Playing a recording onto a device context: each record becomes the call it stands for, on
// the target's current state (so a caller sets the mapping first, saves the state around the
// play and restores it after). Create records fill the lowest free slot of the recording's own
// object table, selections and deletions refer to those slots; records that refer to an empty
// or unknown slot, and functions this model does not draw, are passed over.
#pragma once

namespace lumenset {

class DeviceContext;
struct Metafile;

void PlayMetafile(const Metafile &metafile, DeviceContext &target);

} // namespace lumenset
