// lumenset render: a card drawn to a PNG, SVG, PDF or WMF file.
#pragma once

#include <QStringList>

namespace lumenset {

// render PKG [--card N] -o OUT [--zoom PERCENT] [--dpi N]; returns the exit status.
int RunRender(const QStringList &args);

} // namespace lumenset
