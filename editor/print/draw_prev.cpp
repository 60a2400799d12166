/*
 * Builds the layout preview as a placeable metafile. SheetLayoutOf gathers the margins and the
 * label counts and pitches, SheetSize derives the picture's bounds from them, and DrawPrev records
 * one frame per label position and then the card, shifted onto the first label. Every twip value
 * goes through Twips, so a coordinate out of 32-bit range makes DrawPrev return nothing instead of
 * overflowing.
 */
#include "editor/print/draw_prev.h"
#include "editor/print/sheet_layout.h"

#include "editor/document/doc_state.h"
#include "editor/draw/metafile.h"
#include "editor/draw/page_units.h"
#include "editor/draw/render_card.h"
#include "editor/draw/wmf_writer.h"
#include "editor/items/item_table.h"

#include <limits>

namespace lumenset {

namespace {

// The grey of the label frames (red, green and blue 128).
constexpr ColorRef kFrameColour = 8421504;
// The window colour's brush, filling every label frame.
constexpr ColorRef kWindowColour = 0xFFFFFF;

// A whole number of twips, or nothing when it does not fit 32 bits.
std::optional<int> Twips(double value)
{
    // The negated range test also rejects NaN, because every comparison with NaN is false.
    const double rounded = double(RoundHalfEven(value));
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(rounded);
}

} // namespace

SheetLayout SheetLayoutOf(const DocState &doc)
{
    SheetLayout layout;
    const Value &margins = doc.card(CardSlot::Margins);
    layout.left = margins.at(1).toDouble();
    layout.top = margins.at(2).toDouble();
    layout.right = margins.at(3).toDouble();
    layout.bottom = margins.at(4).toDouble();
    const LabelSheetLayout labels = LabelSheetOf(doc);
    layout.columns = labels.columns;
    layout.rows = labels.rows;
    layout.horizontalPitch = labels.pitchX;
    layout.verticalPitch = labels.pitchY;
    return layout;
}

QSize SheetSize(const DocState &doc)
{
    const QSize card = PageSize(doc, DocState::kCardColumn);
    const SheetLayout l = SheetLayoutOf(doc);
    // With one label the margins are not added; the card's own size is the sheet.
    if (l.labels() < 2)
        return card;
    // For example, a left margin of 500, 3 columns at a pitch of 3000 and a right margin of 500
    // give a width of 500 + 9000 + 500 = 10000 twips.
    const std::optional<int> width = Twips(l.left + l.columns * l.horizontalPitch + l.right);
    const std::optional<int> height = Twips(l.top + l.rows * l.verticalPitch + l.bottom);
    if (!width || !height)
        return QSize();
    return QSize(*width, *height);
}

std::optional<QByteArray> DrawPrev(DocState &doc, ItemTable &items)
{
    const QSize card = PageSize(doc, DocState::kCardColumn);
    const QSize sheet = SheetSize(doc);
    const SheetLayout l = SheetLayoutOf(doc);
    if (!card.isValid() || !sheet.isValid())
        return std::nullopt;
    const std::optional<int> left = Twips(l.left);
    const std::optional<int> top = Twips(l.top);
    if (!left || !top)
        return std::nullopt;

    Metafile recording;
    MetafileRecorder recorder(recording);
    BeginPagePicture(recorder, sheet);

    if (l.labels() > 1) {
        const GdiObject windowBrush = CreateSolidBrush(kWindowColour);
        for (int r = 0; r < l.rows; ++r) {
            for (int c = 0; c < l.columns; ++c) {
                const std::optional<int> x = Twips(l.left + c * l.horizontalPitch);
                const std::optional<int> y = Twips(l.top + r * l.verticalPitch);
                if (!x || !y)
                    return std::nullopt;
                // A new pen is made for each frame and deleted once the previous pen and brush are
                // selected back; one brush serves every frame.
                const GdiObject pen = CreatePen(Gdi::PS_SOLID, 1, kFrameColour);
                const GdiObject oldPen = recorder.SelectObject(pen);
                const GdiObject oldBrush = recorder.SelectObject(windowBrush);
                // The far corners are added in 64 bits before being narrowed to int.
                recorder.Rectangle(*x, *y, int(qint64(*x) + card.width()), int(qint64(*y) + card.height()));
                recorder.SelectObject(oldBrush);
                recorder.SelectObject(oldPen);
                recorder.DeleteObject(pen);
            }
        }
    }

    // The card's origin falls on the first label's corner.
    recorder.SetWindowOrg(-*left, -*top);
    // The live items are stored into the document's item-table slot before RenderCard, which is
    // given the document as well as the table.
    doc.card(CardSlot::ItemTable) = items.toValue();
    RenderTarget target;
    target.surface = &recorder;
    target.reference = &ReferenceSurface();
    RenderCard(8, doc, items, DocState::kCardColumn, target);
    return PlaceableMetafileBytes(recording, sheet.width(), sheet.height());
}

} // namespace lumenset
