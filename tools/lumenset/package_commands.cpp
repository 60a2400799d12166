/*
 * Implements list, dump and resave, and the package check and card opening that render, print and
 * merge share. Every command reads "PKG [--card N]" through ReadPackageArgs. list and dump first
 * test for a template package or database file and pass those to the template commands. Otherwise
 * CheckPackage verifies the signature and version before any chunk header is read, and cards are
 * reached through the offset and length in each header. Results go to standard output as UTF-8;
 * failures are reported through ShowMessage or ReportOpenError, and argument errors here give 1.
 */
#include "package_commands.h"

#include "template_commands.h"
#include "value_json.h"

#include "editor/document/card_document.h"
#include "editor/document/card_package.h"
#include "editor/document/doc_state.h"
#include "editor/frame/messages.h"
#include "editor/items/item_table.h"

#include "common/system_file.h"
#include "common/text_routines.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// card is empty when --card was not given.
struct PackageArgs {
    QString path;
    std::optional<int> card;
};

void Usage(const char *text)
{
    std::fprintf(stderr, "usage: lumenset %s\n", text);
}

// PKG [--card N]; nullopt (after a message) when the arguments do not read.
std::optional<PackageArgs> ReadPackageArgs(const QStringList &args, const char *usage)
{
    PackageArgs result;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--card"_s && i + 1 < args.size()) {
            bool ok = false;
            const int n = args.at(++i).toInt(&ok);
            // toInt fails on non-digits and on values beyond int, so "x", "0" and a value above
            // kMaxCardNumber are refused alike.
            if (!ok || n < 1 || n > kMaxCardNumber) {
                std::fprintf(stderr, "lumenset: --card takes a card number from 1 to %d\n", kMaxCardNumber);
                return std::nullopt;
            }
            result.card = n;
        } else if (result.path.isEmpty() && !args.at(i).startsWith(u"--"_s)) {
            result.path = args.at(i);
        } else {
            Usage(usage);
            return std::nullopt;
        }
    }
    if (result.path.isEmpty()) {
        Usage(usage);
        return std::nullopt;
    }
    return result;
}

// Writes the UTF-8 bytes unchanged to stdout, whatever the C locale, and adds no newline.
void Print(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// Gives nullopt after reporting the open error, so callers only return 1.
std::optional<QList<ChunkHeader>> Headers(const QString &path)
{
    FileError error;
    std::optional<QList<ChunkHeader>> headers = ReadChunkHeaders(path, &error);
    if (!headers)
        ReportOpenError(path, error);
    return headers;
}

// One JSON object per header, with the keys in a fixed order and ChunkLength as a bare number.
QString HeaderJson(const ChunkHeader &h)
{
    return u"{\"FileTitle\":"_s + ValueJson(h.FileTitle) + u",\"FileDescript\":"_s + ValueJson(h.FileDescript)
        + u",\"FileCreator\":"_s + ValueJson(h.FileCreator) + u",\"FileJunre\":"_s + ValueJson(h.FileJunre)
        + u",\"FilePict\":"_s + ValueJson(h.FilePict) + u",\"ChunkLength\":"_s + QString::number(h.ChunkLength)
        + u"}"_s;
}

} // namespace

namespace {

// The signature of a template package or database file, which list and dump also read.
std::optional<QByteArray> TemplateFileSignature(const QString &path)
{
    // A read error gives nullopt without a message; the caller then reaches CheckPackage, which
    // reads the file again and reports the error.
    FileError error;
    const std::optional<QByteArray> read = ReadPackageSignature(path, &error);
    if (read && IsTemplateFileSignature(*read))
        return read;
    return std::nullopt;
}

} // namespace

// The order matters: the state is reset, the path and card number are set before OpenCard, which
// receives no other argument naming them, and the live item table is stored into the card only
// after it opened. The card is narrowed to qint16; callers limit it to kMaxCardNumber.
bool OpenPackageCard(const QString &path, int card, DocState &doc, ItemTable &items)
{
    if (!CheckPackage(path))
        return false;
    ResetDocState(doc, items);
    doc.editor(EditorSlot::PackagePath) = Value::text(path);
    doc.editor(EditorSlot::CardNumber) = Value::int16(qint16(card));
    if (OpenCard(doc, items) != OpenResult::Opened)
        return false;
    doc.card(CardSlot::ItemTable) = items.toValue();
    return true;
}

bool CheckPackage(const QString &path, QByteArray *signature)
{
    FileError error;
    const std::optional<QByteArray> read = ReadPackageSignature(path, &error);
    if (!read) {
        ReportOpenError(path, error);
        return false;
    }
    if (!IsPackageSignature(*read)) {
        ShowMessage(3, Value::text(path));
        return false;
    }
    if (!IsReadablePackageVersion(*read)) {
        // The version is whatever follows the first three signature bytes; when it is empty, a
        // different message is shown.
        const QString version = QString::fromLatin1(read->mid(3));
        ShowMessage(10, Value::text(path + u": "_s
                                    + (version.isEmpty() ? u"ｶｰﾄﾞ ﾊﾟｯｹｰｼﾞの版がありません"_s
                                                         : u"ｶｰﾄﾞ ﾊﾟｯｹｰｼﾞの版 \""_s + version + u"\" は読めません"_s)
                                    + u" (読める版は \"000\" と \"100\")。"_s));
        return false;
    }
    // signature is written only when every check has passed.
    if (signature)
        *signature = *read;
    return true;
}

// Prints one line per card: its number from 1, a tab, the escaped title, a tab and the data
// length.
int RunList(const QStringList &args)
{
    const auto parsed = ReadPackageArgs(args, "list PKG");
    if (!parsed)
        return 1;
    // Template packages and database files are tested before CheckPackage, which would reject
    // their signature.
    if (const std::optional<QByteArray> signature = TemplateFileSignature(parsed->path))
        return ListTemplateFile(parsed->path, *signature);
    if (!CheckPackage(parsed->path))
        return 1;
    const auto headers = Headers(parsed->path);
    if (!headers)
        return 1;
    // Titles may hold anything: one card is one line, whatever its title.
    for (int i = 0; i < headers->size(); ++i) {
        const ChunkHeader &h = headers->at(i);
        Print(QString::number(i + 1) + u"\t"_s + EscapeControls(h.FileTitle.toText()) + u"\t"_s + QString::number(h.ChunkLength)
              + u"\n"_s);
    }
    return 0;
}

int RunDump(const QStringList &args)
{
    const auto parsed = ReadPackageArgs(args, "dump PKG [--card N]");
    if (!parsed)
        return 1;
    if (const std::optional<QByteArray> signature = TemplateFileSignature(parsed->path))
        return DumpTemplateFile(parsed->path, *signature, parsed->card);
    QByteArray signature;
    if (!CheckPackage(parsed->path, &signature))
        return 1;
    const auto headers = Headers(parsed->path);
    if (!headers)
        return 1;
    // A card number past the last card is refused; without --card every card is dumped.
    if (parsed->card && *parsed->card > headers->size()) {
        ShowMessage(10, Value::text(parsed->path + u": ｶｰﾄﾞ "_s + QString::number(*parsed->card)
                                    + u" はこのﾊﾟｯｹｰｼﾞにありません。"_s));
        return 1;
    }

    // The file is opened once and seeked to each card's offset in turn.
    QFile file;
    FileError openError;
    if (!OpenRegularFile(file, parsed->path, false, &openError)) {
        ReportOpenError(parsed->path, openError);
        return 1;
    }
    QStringList cards;
    for (int i = 0; i < headers->size(); ++i) {
        if (parsed->card && *parsed->card != i + 1)
            continue;
        const ChunkHeader &h = headers->at(i);
        QString card = u"    {\"number\":"_s + QString::number(i + 1) + u",\n     \"header\":"_s + HeaderJson(h);
        // A card of length zero gets only its header, with no "data" key.
        if (h.ChunkLength > 0) {
            file.seek(h.offset);
            FileError error;
            const std::optional<Chunk> chunk = ReadChunk(file, &error);
            if (!chunk) {
                ShowMessage(10, Value::text(error.description));
                return 1;
            }
            card += u",\n     \"data\":"_s + ValueJson(chunk->data, 5);
        }
        cards << card + u"}"_s;
    }
    // The signature is split after three bytes, so "QKX100" gives "signature":"QKX" and
    // "version":"100".
    Print(u"{\"signature\":"_s + JsonString(QString::fromLatin1(signature.left(3))) + u",\"version\":"_s
          + JsonString(QString::fromLatin1(signature.mid(3))) + u",\n \"cards\":[\n"_s + cards.join(u",\n"_s)
          + u"\n ]}\n"_s);
    return 0;
}

int RunResave(const QStringList &args)
{
    const auto parsed = ReadPackageArgs(args, "resave PKG --card N");
    if (!parsed)
        return 1;
    // resave works on a single card, so --card is required even though ReadPackageArgs treats it
    // as optional.
    if (!parsed->card) {
        Usage("resave PKG --card N");
        return 1;
    }
    DocState doc;
    ItemTable items;
    // As File Save does: the live item table goes into the card, then the card into its package.
    // The question about texts that would change has nobody to answer it here: it is printed and
    // the card is not saved.
    if (!OpenPackageCard(parsed->path, *parsed->card, doc, items))
        return 1;
    if (!ConfirmUnmappableTexts(doc)) {
        std::fputs("lumenset: the card was not saved: texts would change (see above)\n", stderr);
        return 1;
    }
    // SaveCard writes the card back into its package; false gives 1.
    return SaveCard(doc) ? 0 : 1;
}

} // namespace lumenset
