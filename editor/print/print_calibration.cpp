/*
 * Stores each printer's offsets in the settings store as "x,y" text with one decimal, under a
 * percent-encoded key, and reads them back clamped to ±kMaxPrintOffset, falling back to zero
 * offsets for anything unreadable. DrawCalibrationPage sets up the painter so that drawing units
 * are millimetres from the paper's edges, shifted by the saved offsets, then draws the rulers, the
 * cross marks and the instruction. The painter's state is saved and restored around the drawing.
 */
#include "editor/print/print_calibration.h"

#include "common/settings_store.h"
#include "editor/frame/units.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

const QString kApplication = u"Orvane"_s;
const QString kSection = u"Print Calibration"_s;

// Printer names may hold characters the settings file gives a meaning to ("/" opens a group).
QString SettingKey(const QString &printerName)
{
    // An empty printer name first becomes "PDF", so output to a file has its own stored offsets.
    return QString::fromLatin1(QUrl::toPercentEncoding(PrinterKey(printerName)));
}

double Clamped(double mm)
{
    // Non-finite values become 0 and others are clamped, so 25.3 becomes 20 and -30 becomes -20.
    return std::isfinite(mm) ? std::clamp(mm, -kMaxPrintOffset, kMaxPrintOffset) : 0.0;
}

} // namespace

QString PrinterKey(const QString &printerName)
{
    return printerName.isEmpty() ? u"PDF"_s : printerName;
}

PrintOffset LoadPrintOffset(const QString &printerName)
{
    const QStringList parts = GetSetting(kApplication, kSection, SettingKey(printerName)).split(u',');
    // Anything without exactly one comma, or with a part that is not a number, gives zero offsets.
    if (parts.size() != 2)
        return {};
    bool okX = false, okY = false;
    const double x = parts[0].trimmed().toDouble(&okX);
    const double y = parts[1].trimmed().toDouble(&okY);
    if (!okX || !okY)
        return {};
    return PrintOffset{Clamped(x), Clamped(y)};
}

bool SavePrintOffset(const QString &printerName, const PrintOffset &offset)
{
    // Values are clamped before formatting, so 1.26 and -0.44 are stored as "1.3,-0.4".
    const QString text = QString::number(Clamped(offset.x), 'f', 1) + u',' + QString::number(Clamped(offset.y), 'f', 1);
    return SaveSetting(kApplication, kSection, SettingKey(printerName), text);
}

QPointF PrintOffsetTwips(const PrintOffset &offset)
{
    return QPointF(offset.x * kTwipsPerMillimetre, offset.y * kTwipsPerMillimetre);
}

void DrawCalibrationPage(QPainter &painter, const QPagedPaintDevice &device, const QPointF &printableOrigin,
                         const PrintOffset &offset)
{
    // Horizontal and vertical resolution are kept apart, since a device may differ in the two.
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    const double dotsPerMmY = device.logicalDpiY() / 25.4;
    painter.save();
    // The transforms apply in reverse of the order written: a point in paper millimetres is
    // shifted by the printable origin, scaled to device dots, then moved by the offset in dots.
    // Because the device's origin is the corner of the printable area, subtracting that origin
    // makes (0, 0) the paper's corner.
    painter.translate(offset.x * dotsPerMm, offset.y * dotsPerMmY);
    painter.scale(dotsPerMm, dotsPerMmY);
    painter.translate(-printableOrigin); // from here on, millimetres from the paper's edges
    QPen pen(Qt::black, 0.2);
    painter.setPen(pen);

    // Rulers from the printable edge on: a tick every millimetre, longer every 5 and 10,
    // numbered every 10, all counted from the paper's edge.
    QFont font(u"IPAPGothic"_s);
    font.setPixelSize(3);
    painter.setFont(font);
    // The rulers start at the first whole millimetre inside the printable area; an origin of 4.2
    // mm starts them at 5.
    const double left = std::ceil(printableOrigin.x()), top = std::ceil(printableOrigin.y());
    for (int mm = 0; mm <= 150; ++mm) {
        // Ticks are 5 mm long every 10 mm, 3.5 mm every 5 mm, and 2 mm otherwise.
        const double length = mm % 10 == 0 ? 5 : mm % 5 == 0 ? 3.5 : 2;
        if (mm >= left)
            painter.drawLine(QPointF(mm, top), QPointF(mm, top + length));
        if (mm >= top)
            painter.drawLine(QPointF(left, mm), QPointF(left + length, mm));
        // Numbers appear only from 10 mm past the ruler's start, so none are drawn near the corner
        // where the two rulers meet.
        if (mm % 10 == 0 && mm >= left + 10)
            painter.drawText(QRectF(mm - 5, top + 5.5, 10, 4), Qt::AlignCenter, QString::number(mm));
        if (mm % 10 == 0 && mm >= top + 10)
            painter.drawText(QRectF(left + 5.5, mm - 2, 10, 4), Qt::AlignLeft | Qt::AlignVCenter, QString::number(mm));
    }
    // Cross marks with a circle of 2 mm, centred on the known places.
    for (const auto &mark : kCalibrationMarks) {
        const QPointF c(mark[0], mark[1]);
        painter.drawLine(c - QPointF(6, 0), c + QPointF(6, 0));
        painter.drawLine(c - QPointF(0, 6), c + QPointF(0, 6));
        painter.drawEllipse(c, 2, 2);
        // Each cross is labelled below and to the right with its known position.
        painter.drawText(QRectF(c.x() + 2.5, c.y() + 2, 30, 4), Qt::AlignLeft,
                         u"(%1, %2) mm"_s.arg(mark[0]).arg(mark[1]));
    }
    font.setPixelSize(4);
    painter.setFont(font);
    // The instruction is word-wrapped in a box from 40 to 150 mm across and 45 to 90 mm down.
    painter.drawText(QRectF(40, 45, 110, 45), Qt::TextWordWrap,
                     u"印刷位置の調整: 用紙の左端と上端から各十字の中心までの距離を定規で測ってください。"
                     u"十字に添えた値から測った値を引いた差 (mm) を、[印刷位置の調整] の横方向と縦方向に入力します。"_s);
    // Restoring undoes the transforms, pen and font set here, leaving the caller's painter as it
    // was.
    painter.restore();
}

} // namespace lumenset
