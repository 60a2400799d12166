// What the preview picture dialog needs from the card editor: the open card's layout picture
// (DrawPrev), the editor's picture reader and its message 7 for a picture that cannot be shown.
#pragma once

#include "common/ui/dlg_file_doc_prev.h"

namespace lumenset {

class DocState;
class ItemTable;

// The document and item table must outlive the dialog that uses the services.
PreviewPictureServices EditorPictureServices(DocState &doc, ItemTable &items);

} // namespace lumenset
