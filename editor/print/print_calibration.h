// Print calibration: real printers place the page a millimetre or two off, which ruins label
// sheets. Each printer gets its own horizontal and vertical offsets in millimetres, kept in the
// settings store under the printer's name and added to the margins when a card is printed.
// A calibration page with a ruler and cross marks at known places lets the user measure them.
#pragma once

#include <QPointF>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace lumenset {

struct PrintOffset {
    double x = 0; // millimetres, positive to the right
    double y = 0; // millimetres, positive downward
    bool operator==(const PrintOffset &) const = default;
};

// The resolution cards are printed at. Printers receive vector pages, so the resolution only
// sets how finely positions are placed (0.04 mm); higher ones cost time and gain nothing.
inline constexpr int kPrintResolution = 600;

// Offsets are kept within this many millimetres either way.
inline constexpr double kMaxPrintOffset = 20.0;

// The name a printer's offsets are stored under: its own name, or "PDF" for a printer without
// one (output to a file).
QString PrinterKey(const QString &printerName);

// The stored offsets of a printer; none for a printer never calibrated or a damaged value.
PrintOffset LoadPrintOffset(const QString &printerName);
// Stores the offsets (clamped to the limit); false when the settings cannot be written.
bool SavePrintOffset(const QString &printerName, const PrintOffset &offset);

// The offsets as twips for the print path.
QPointF PrintOffsetTwips(const PrintOffset &offset);

// Where the calibration page puts its cross marks, in millimetres from the paper's left and top
// edges.
inline constexpr double kCalibrationMarks[][2] = {{30, 30}, {100, 30}, {30, 100}, {100, 100}};

// Draws the calibration page onto a begun painter of a paged device whose printable area starts
// at `printableOrigin` (millimetres from the paper's edges): cross marks at kCalibrationMarks,
// rulers numbered from the paper's edges, and an instruction. The user measures each cross from
// the paper's edges; the printed value less the measured one is the offset to enter. The
// offsets already set are applied, so a page printed after calibrating shows the marks in place.
void DrawCalibrationPage(QPainter &painter, const QPagedPaintDevice &device, const QPointF &printableOrigin,
                         const PrintOffset &offset);

} // namespace lumenset
