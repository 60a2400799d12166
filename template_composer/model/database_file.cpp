/*
 * Reads a host database file into a DatabaseTemplate, and encodes one as template data.
 * ReadDatabaseFile checks the signature and skips the host's leading values to reach the
 * definition. It then checks the two elements it uses, writes the file's own path into the
 * definition and loads the named further file whole. Every failure fills whichever out-parameters
 * are given, through Fail. DatabaseTemplateData wraps the result as a two-element list for the
 * template package writer.
 */
#include "template_composer/model/database_file.h"

#include "common/system_file.h"
#include "common/value_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kDatabaseHeaderSize = 6; // "QKR" and the version
constexpr int kSkippedValues = 3;
constexpr qint32 kPathRow = 5;
constexpr qint32 kFurtherFileRow = 10;
constexpr qint32 kDefinitionColumn = 1;

// Reports a failure to whichever out-parameters are non-null; returning nullopt lets callers write
// return Fail(...) in one step.
std::nullopt_t Fail(FileError *error, DatabaseReadFailure *failure, DatabaseReadFailure kind, const FileError &e)
{
    if (error)
        *error = e;
    if (failure)
        *failure = kind;
    return std::nullopt;
}

// Tests (i, j) against the bounds of both dimensions, so that at() and set() below are reached
// only for elements that exist.
bool HasElement(const Value &table, qint32 i, qint32 j)
{
    return i >= table.lowerBound(0) && i <= table.upperBound(0) && j >= table.lowerBound(1)
        && j <= table.upperBound(1);
}

} // namespace

std::optional<DatabaseTemplate> ReadDatabaseFile(const QString &path, FileError *error, DatabaseReadFailure *failure)
{
    if (failure)
        *failure = DatabaseReadFailure::None;
    QFile file;
    if (!OpenRegularFile(file, path, true, error)) {
        if (failure)
            *failure = DatabaseReadFailure::Unreadable;
        return std::nullopt;
    }
    if (!file.read(kDatabaseHeaderSize).startsWith("QKR")) {
        return Fail(error, failure, DatabaseReadFailure::NotADatabase,
                    OtherFileError(path + u"\nOrvane ﾃﾞｰﾀﾍﾞｰｽではありません。"_s));
    }
    const auto damaged = [&](const QString &what) {
        return Fail(error, failure, DatabaseReadFailure::Unreadable,
                    OtherFileError(path + u"\nこのﾃﾞｰﾀﾍﾞｰｽは壊れているため読み込めません。\n(詳細: "_s + what + u")"_s));
    };
    std::optional<Value> definition;
    // Reads kSkippedValues + 1 values, four in all, since k runs from 0 to 3: the first three are
    // the host's and are overwritten, and the fourth, left in definition, is the definition
    // itself.
    for (int k = 0; k <= kSkippedValues; ++k) {
        CodecError codecError;
        definition = ReadValue(file, &codecError);
        if (!definition)
            return damaged(codecError.message());
    }
    if (definition->dimensions() != 2)
        return damaged(u"定義が 2 次元の配列ではありません"_s);
    if (!HasElement(*definition, kPathRow, kDefinitionColumn) || !HasElement(*definition, kFurtherFileRow, kDefinitionColumn))
        return damaged(u"定義に要素 (5, 1) または (10, 1) がありません"_s);
    const Value furtherName = definition->at(kFurtherFileRow, kDefinitionColumn);
    if (furtherName.kind() != ValueKind::Text || furtherName.toText().isEmpty())
        return damaged(u"定義の要素 (10, 1) がﾌｧｲﾙ名ではありません"_s);
    // Overwrites (5, 1) with the path actually read, so the stored definition names this file
    // wherever it was opened from.
    if (!definition->set(kPathRow, kDefinitionColumn, Value::text(path)))
        return damaged(u"定義の要素 (5, 1) にﾊﾟｽを入れられません"_s);

    DatabaseTemplate result{*definition, {}};
    // The host names the further file by its full path; a relative name is taken from the
    // database file's folder, so that a database and its file can travel together.
    const QString furtherPath = QFileInfo(path).dir().filePath(furtherName.toText());
    QFile further;
    FileError furtherError;
    if (!OpenRegularFile(further, furtherPath, true, &furtherError)) {
        return Fail(error, failure, DatabaseReadFailure::Unreadable,
                    OtherFileError(path + u"\n"_s + furtherName.toText() + u": "_s + furtherError.description));
    }
    result.further = further.readAll();
    // A short read gives fewer bytes than the file's size; this is reported as unreadable rather
    // than stored truncated.
    if (result.further.size() != further.size()) {
        return Fail(error, failure, DatabaseReadFailure::Unreadable,
                    OtherFileError(path + u"\n"_s + furtherName.toText() + u": "_s + further.errorString()));
    }
    return result;
}

std::optional<QByteArray> DatabaseTemplateData(const DatabaseTemplate &source, FileError *error)
{
    CodecError codecError;
    const std::optional<QByteArray> bytes =
        EncodeValue(Value::list0({source.definition, Value::bytes(source.further)}), nullptr, &codecError);
    if (!bytes && error)
        *error = OtherFileError(codecError.message());
    return bytes;
}

} // namespace lumenset
