// Drawing the items of a card in drawing order, and clearing a page.
#pragma once

namespace lumenset {

class DeviceContext;
class DocState;
class ItemTable;

// Draws every item of the card in drawing order onto `target` in page twips: background mode
// transparent; per item (leaving out, when printing, those whose Print is false) group flow,
// then by kind a shape, a label (measured on `reference`) or a picture; groups draw nothing.
// Positions and sizes changed on the way stay in `items`, which is then stored into card slot
// 5 of `column`. A table with the sentinel row alone draws nothing and is not stored.
void DrawItems(DeviceContext &target, DeviceContext &reference, int column, DocState &doc, ItemTable &items,
               bool printing);

// Fills (0, 0) to the surface's window extent white, without outline.
void ClearPage(DeviceContext &surface);

} // namespace lumenset
