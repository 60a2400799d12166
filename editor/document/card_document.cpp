/*
 * Carries the editor's opening, listing, confirming and saving over the package routines, and
 * turns their file errors into numbered messages through ReportOpenError or message 10. OpenCard
 * reads into a copy of the document and a fresh item table, and swaps both in only after both
 * succeed, so a failed open changes nothing.
 */
#include "editor/document/card_document.h"

#include "common/japanese_collation.h"
#include "common/message_box.h"
#include "common/value_codec.h"
#include "editor/document/card_package.h"
#include "editor/document/doc_state.h"
#include "editor/frame/app_info.h"
#include "editor/frame/messages.h"
#include "editor/items/item_table.h"

#include <algorithm>

namespace lumenset {

using namespace Qt::StringLiterals;

void ReportOpenError(const QString &path, const FileError &error)
{
    // Open failures get message 5 with the path and the reason, a disk that is not ready gets 4,
    // and everything else gets 10.
    if (error.isOpenFailure())
        ShowMessage(5, QStringList{path, error.description});
    else if (error.number == FileErrorNumber::DiskNotReady)
        ShowMessage(4, Value::text(error.description));
    else
        ShowMessage(10, Value::text(error.description));
}

OpenResult OpenCard(DocState &doc, ItemTable &items)
{
    const QString path = doc.editor(EditorSlot::PackagePath).toText();
    FileError error;
    const std::optional<QByteArray> signature = ReadPackageSignature(path, &error);
    if (!signature) {
        ReportOpenError(path, error);
        return OpenResult::Failed;
    }
    // A wrong signature is reported; a known signature with an unread version below refuses
    // without a message.
    if (!IsPackageSignature(*signature)) {
        ShowMessage(3, Value::text(path));
        return OpenResult::NotRecognised;
    }
    if (!IsReadablePackageVersion(*signature))
        return OpenResult::NotRecognised;

    // Read into a copy, so that a damaged card leaves the open document as it was.
    DocState opened = doc;
    ItemTable live;
    QString reason;
    // Reads the card named by the copy's card number into the card column of the copy.
    if (!ReadCardChunk(opened, DocState::kCardColumn, &error)) {
        ReportOpenError(path, error);
        return OpenResult::Failed;
    }
    // The live table is built from the card's item table slot; its failure reason goes into
    // message 10.
    if (!CopyItemTable(live, opened.card(CardSlot::ItemTable), &reason)) {
        ShowMessage(10, Value::text(path + u": "_s + reason + u"。"_s));
        return OpenResult::Failed;
    }
    opened.editor(EditorSlot::PackagePath) = Value::text(path);
    // Document and item table change together, and only once both reads succeeded.
    doc = std::move(opened);
    items = std::move(live);
    return OpenResult::Opened;
}

std::optional<QList<CardChoice>> ListCardChoices(const QString &path)
{
    FileError error;
    const std::optional<QByteArray> signature = ReadPackageSignature(path, &error);
    if (!signature) {
        ReportOpenError(path, error);
        return std::nullopt;
    }
    // Only the signature is checked here, not the version.
    if (!IsPackageSignature(*signature))
        return std::nullopt;
    const std::optional<QList<ChunkHeader>> headers = ReadChunkHeaders(path, &error);
    if (!headers) {
        ReportOpenError(path, error);
        return std::nullopt;
    }
    QList<CardChoice> choices;
    // Numbers follow the file order, from 1.
    for (int i = 0; i < headers->size(); ++i)
        choices.append(CardChoice{headers->at(i).FileTitle.toText(), i + 1});
    // The sort is stable, so titles that compare equal keep the order of their card numbers, for
    // example cards 1 and 3 both titled "A" stay 1, 3.
    std::stable_sort(choices.begin(), choices.end(), [](const CardChoice &a, const CardChoice &b) {
        return CompareJapanese(a.title, b.title) < 0;
    });
    return choices;
}

bool ConfirmUnmappableTexts(const DocState &doc)
{
    // The card data comes first, then the editor slots FileTitle to FileJunre; FilePict is not
    // among the values checked.
    std::vector<Value> stored{CardDataValue(doc, DocState::kCardColumn)};
    for (int slot = EditorSlot::FileTitle; slot <= EditorSlot::FileJunre; ++slot)
        stored.push_back(doc.editor(slot));
    const QString unmappable = FindUnmappableText(Value::list0(stored));
    // With nothing unmappable and nothing replaced while reading, saving goes on without asking.
    if (unmappable.isEmpty() && doc.replacedTexts() == 0)
        return true;
    QString text;
    if (doc.replacedTexts() > 0) {
        text += u"このｶｰﾄﾞの文字列のうち "_s + QString::number(doc.replacedTexts())
            + u" 個に、読めないﾊﾞｲﾄが含まれていたため \"・\" として読み込みました。"_s
              u"保存すると元のﾊﾞｲﾄは失われ、\"・\" に置き換わります。\n\n"_s;
    }
    if (!unmappable.isEmpty())
        text += u"次の文字はﾌｧｲﾙに保存できないため、\"?\" に置き換わります:\n"_s + unmappable + u"\n\n"_s;
    const MessageBoxSpec box{EditorTitle(), text + u"このまま保存しますか?"_s, MessageIcon::Exclamation,
                             MessageButtons::YesNo};
    // Only Yes goes on; No gives false.
    return PresentMessage(box) == kResultYes;
}

bool SaveCard(const DocState &doc, PackageWriteMode mode)
{
    FileError error;
    if (WritePackage(doc, &error, mode))
        return true;
    ShowMessage(10, Value::text(error.description));
    return false;
}

} // namespace lumenset
