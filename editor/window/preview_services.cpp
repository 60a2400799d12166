/*
 * Fills the preview dialog's service table with callbacks: the open card drawn through DrawPrev,
 * bytes decoded by PreviewPicture into a size and a renderer, and message 7 for a picture that
 * cannot be shown.
 */
#include "editor/window/preview_services.h"

#include "editor/draw/preview_picture.h"
#include "editor/frame/messages.h"
#include "editor/print/draw_prev.h"

namespace lumenset {

PreviewPictureServices EditorPictureServices(DocState &doc, ItemTable &items)
{
    PreviewPictureServices services;
    // Captures by reference, which is why doc and items must outlive the dialog.
    services.drawCard = [&doc, &items] { return DrawPrev(doc, items); };
    services.decode = [](const QByteArray &bytes) -> std::optional<ShownPicture> {
        const std::optional<PreviewPicture> picture = PreviewPicture::Read(bytes);
        if (!picture)
            return std::nullopt;
        // The renderer holds its own copy of the decoded picture.
        return ShownPicture{picture->naturalTwips(), [picture](const QSize &pixels) { return picture->render(pixels); }};
    };
    services.reportUnshowable = [] { ShowMessage(7); };
    return services;
}

} // namespace lumenset
