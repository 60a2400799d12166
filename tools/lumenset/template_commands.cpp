/*
 * Serves the list, dump and template commands for template packages and database files.
 * ListTemplateFile and DumpTemplateFile take the first bytes of a file as its signature: "QKR"
 * goes to the database reader, anything else to the template package reader, which reads the
 * headers first and, for a dump, each template's data chunk, decoded into a Value and written as
 * typed JSON through ValueJson. RunTemplate gathers chunk sources from every argument before one
 * WriteTemplatePackage call writes the output. Results go to standard output as UTF-8, and
 * failures go to Fail with status 1.
 */
#include "template_commands.h"

#include "cli_output.h"
#include "value_json.h"

#include "common/file_error.h"
#include "common/text_routines.h"
#include "common/value_codec.h"
#include "template_composer/model/database_file.h"
#include "template_composer/model/template_package.h"
#include "template_composer/model/template_sources.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// Writes the UTF-8 bytes to standard output with no newline of its own.
void Print(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// The error's description, which names the file itself, or the file's name before it.
QString AboutFile(const QString &path, const FileError &error)
{
    // Avoids naming the path twice when the reader's description already contains it.
    return error.description.contains(path) ? error.description : path + u": "_s + error.description;
}

// Reads the headers of a template package, reporting a failure before returning empty.
std::optional<QList<TemplateHeader>> Headers(const QString &path)
{
    FileError error;
    std::optional<QList<TemplateHeader>> headers = ReadTemplateHeaders(path, &error);
    if (!headers)
        Fail(AboutFile(path, error));
    return headers;
}

// The keys are the header's field names as they stand; ChunkLength is a plain number, every other
// field a typed value.
QString HeaderJson(const TemplateHeader &h)
{
    return u"{\"FileTitle\":"_s + ValueJson(h.FileTitle) + u",\"FileDescript\":"_s + ValueJson(h.FileDescript)
        + u",\"FileCreator\":"_s + ValueJson(h.FileCreator) + u",\"FileJunre\":"_s + ValueJson(h.FileJunre)
        + u",\"FilePict\":"_s + ValueJson(h.FilePict) + u",\"FileMemo\":"_s + ValueJson(h.FileMemo)
        + u",\"ChunkLength\":"_s + QString::number(h.ChunkLength) + u"}"_s;
}

// Each dimension as lower..upper, joined by " x ", for example 1..10 x 1..2; a value with no
// dimensions gives an empty text.
QString DimsText(const Value &v)
{
    QStringList dims;
    for (int d = 0; d < v.dimensions(); ++d)
        dims << QString::number(v.lowerBound(d)) + u".."_s + QString::number(v.upperBound(d));
    return dims.join(u" x "_s);
}

// A source argument of the template command: a database file, a whole template package, or
// "PKG.qkm:N" for one template of it.
struct TemplateSourceArg {
    QString path;
    std::optional<int> number;
};

std::optional<TemplateSourceArg> ReadSourceArg(const QString &arg)
{
    // The greedy first group takes everything up to the last colon, so "a:b.qkm:3" reads as path
    // "a:b.qkm" and template 3.
    static const QRegularExpression numbered(u"^(.*):([0-9]+)$"_s);
    const QRegularExpressionMatch m = numbered.match(arg);
    // A file whose own name ends in ":N" is taken as it stands.
    if (!m.hasMatch() || QFileInfo::exists(arg))
        return TemplateSourceArg{arg, std::nullopt};
    // Template numbers run from 1 to 32767; a number outside that ends the command.
    const std::optional<int> n = NumberArgument(m.captured(2), 1, 32767, "a template number after \":\"");
    if (!n)
        return std::nullopt;
    return TemplateSourceArg{m.captured(1), n};
}

} // namespace

int ListTemplateFile(const QString &path, const QByteArray &signature)
{
    // A database file has one definition: the line shows its dimensions, then its entry (10, 1),
    // which the dump writes as the further path, and the size of its further data.
    if (signature.startsWith("QKR")) {
        FileError error;
        const std::optional<DatabaseTemplate> db = ReadDatabaseFile(path, &error);
        if (!db) {
            Fail(AboutFile(path, error));
            return 1;
        }
        Print(u"definition\t"_s + DimsText(db->definition) + u"\nfurther\t"_s
              + EscapeControls(db->definition.at(10, 1).toText()) + u"\t"_s + QString::number(db->further.size())
              + u"\n"_s);
        return 0;
    }
    const auto headers = Headers(path);
    if (!headers)
        return 1;
    // One line per template: its number counted from 1, its title and its chunk length, separated
    // by tabs.
    for (int i = 0; i < headers->size(); ++i) {
        const TemplateHeader &h = headers->at(i);
        Print(QString::number(i + 1) + u"\t"_s + EscapeControls(h.FileTitle.toText()) + u"\t"_s
              + QString::number(h.ChunkLength) + u"\n"_s);
    }
    return 0;
}

int DumpTemplateFile(const QString &path, const QByteArray &signature, std::optional<int> number)
{
    // The first three signature bytes are the kind, and the rest of the bytes given are the
    // version.
    const QString start = u"{\"signature\":"_s + JsonString(QString::fromLatin1(signature.left(3)))
        + u",\"version\":"_s + JsonString(QString::fromLatin1(signature.mid(3))) + u",\n"_s;
    if (signature.startsWith("QKR")) {
        FileError error;
        const std::optional<DatabaseTemplate> db = ReadDatabaseFile(path, &error);
        if (!db) {
            Fail(AboutFile(path, error));
            return 1;
        }
        Print(start + u" \"definition\":"_s + ValueJson(db->definition, 1) + u",\n \"further\":{\"path\":"_s
              + JsonString(db->definition.at(10, 1).toText()) + u",\"size\":"_s
              + QString::number(db->further.size()) + u"}}\n"_s);
        return 0;
    }
    const auto headers = Headers(path);
    if (!headers)
        return 1;
    // A number past the last template fails before any chunk is read.
    if (number && *number > headers->size()) {
        Fail(path + u": ﾃﾝﾌﾟﾚｰﾄ "_s + QString::number(*number) + u" はこのﾊﾟｯｹｰｼﾞにありません。"_s);
        return 1;
    }
    // The JSON is collected and printed only after every selected chunk decodes, so a failure part
    // way prints nothing on standard output.
    QStringList templates;
    for (int i = 0; i < headers->size(); ++i) {
        if (number && *number != i + 1)
            continue;
        FileError error;
        const std::optional<TemplateChunk> chunk = ReadTemplateChunk(path, i + 1, &error);
        CodecError codecError;
        const std::optional<Value> data = chunk ? DecodeValue(chunk->data, nullptr, &codecError) : std::nullopt;
        if (!data) {
            // A chunk that was read but does not decode reports the codec's message; a chunk that
            // was not read reports the file error.
            Fail(chunk ? path + u": "_s + codecError.message() : AboutFile(path, error));
            return 1;
        }
        // The data is indented by 5 to line up under the five spaces that begin the "data" line.
        templates << u"    {\"number\":"_s + QString::number(i + 1) + u",\n     \"header\":"_s
                + HeaderJson(headers->at(i)) + u",\n     \"data\":"_s + ValueJson(*data, 5) + u"}"_s;
    }
    Print(start + u" \"templates\":[\n"_s + templates.join(u",\n"_s) + u"\n ]}\n"_s);
    return 0;
}

int RunTemplate(const QStringList &args)
{
    // Needs the output and at least one source, and an output that does not look like an option.
    if (args.size() < 2 || args.first().startsWith(u"-"_s)) {
        std::fputs("usage: lumenset template OUT.qkm (DB.qkb | PKG.qkm[:N]) ...\n", stderr);
        return 1;
    }
    const QString out = args.first();
    // Every source is looked at before anything is written: a wrong argument writes nothing.
    QList<TemplateChunkSource> chunks;
    for (const QString &arg : args.mid(1)) {
        const std::optional<TemplateSourceArg> source = ReadSourceArg(arg);
        if (!source)
            return 1;
        // Set by the reader when the file is not a template package at all, as opposed to a
        // package that fails to read.
        bool notTemplatePackage = false;
        FileError error;
        const std::optional<QList<TemplateHeader>> headers =
            ReadTemplateHeaders(source->path, &error, &notTemplatePackage);
        if (headers) {
            if (source->number && *source->number > headers->size()) {
                Fail(source->path + u": ﾃﾝﾌﾟﾚｰﾄ "_s + QString::number(*source->number)
                     + u" はこのﾊﾟｯｹｰｼﾞにありません。"_s);
                return 1;
            }
            // Without a number every template of the package is taken in order; with one, only
            // that template. A source given twice contributes its templates twice.
            for (int n = 1; n <= headers->size(); ++n) {
                if (!source->number || *source->number == n)
                    chunks << FromTemplatePackage(headers->at(n - 1), source->path, n);
            }
            continue;
        }
        // A file that is a template package but does not read fails here, and so does a ":N" after
        // a file that is not a package, since a database file is taken whole.
        if (!notTemplatePackage || source->number) {
            Fail(AboutFile(source->path, error));
            return 1;
        }
        // Not a template package: a database file, read (and checked) when the package is written.
        chunks << FromDatabaseFile(NewDatabaseTemplateHeader(source->path), source->path);
    }
    FileError error;
    if (!WriteTemplatePackage(out, chunks, &error)) {
        Fail(u"the template package was not written: "_s + AboutFile(out, error));
        return 1;
    }
    return 0;
}

} // namespace lumenset
