/*
 * Drives DataFileReader over in-memory bytes. start() reads the header and settles the encoding,
 * next() then hands out one record at a time until it returns false, and afterwards columns(),
 * encoding() and error() report the outcome. The cases cover CSV quoting, line endings, short and
 * long rows, and picking between UTF-8, UTF-16 and CP932 with or without a byte order mark. They
 * also cover characters split across the reader's 64 KiB reads, fault positions, counting records
 * with ScanDataFile, and looking up encodings by name.
 */
#include "editor/merge/data_file.h"

#include "common/cp932.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// Everything the reader reports after one full pass, gathered so each case can compare plain
// values.
struct ReadResult {
    QStringList columns;
    QList<QStringList> records;
    DataEncoding encoding = DataEncoding::Auto;
    std::optional<DataFileError> error;
};

// Records are read only when start() succeeds. Columns, encoding and error are read in every case,
// so the fault tests can see the records returned before the fault and the fault itself.
ReadResult Read(const QByteArray &bytes, const DataFileOptions &options = {})
{
    // QBuffer needs a pointer to a modifiable array, so the const input is copied first.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    DataFileReader reader(buffer, options);
    ReadResult result;
    if (reader.start()) {
        QStringList record;
        // next() ends the loop at the end of the data and also on a fault; the records gathered
        // before a fault stay in the result.
        while (reader.next(record))
            result.records << record;
    }
    result.columns = reader.columns();
    result.encoding = reader.encoding();
    result.error = reader.error();
    return result;
}

QByteArray Utf16(const QString &text, bool littleEndian)
{
    // FF FE marks little-endian and FE FF marks big-endian.
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    for (const QChar c : text) {
        // Each UTF-16 code unit is split into two bytes and written in the chosen order. For
        // example, 'a' (0x0061) becomes 61 00 in little-endian and 00 61 in big-endian.
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return out;
}

TEST(DataFileReader, ReadsCsvFields)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList columns;
        QList<QStringList> records;
    };
    // Rules shown here: a lone CR ends a line, a doubled quote in a quoted field becomes one
    // quote, short rows are padded with empty strings to the column count, and empty fields past
    // the last column are dropped. Blank lines are skipped, a quote inside an unquoted field is
    // kept as text, header names are trimmed, and a UTF-8 byte order mark is removed.
    const std::vector<Case> cases = {
        {"plain", "a,b\n1,2\n3,4\n", {u"a"_s, u"b"_s}, {{u"1"_s, u"2"_s}, {u"3"_s, u"4"_s}}},
        {"CR LF and no final line break", "a,b\r\n1,2\r\n3,4", {u"a"_s, u"b"_s}, {{u"1"_s, u"2"_s}, {u"3"_s, u"4"_s}}},
        {"lone CR", "a,b\r1,2\r", {u"a"_s, u"b"_s}, {{u"1"_s, u"2"_s}}},
        {"quoted delimiter and doubled quotes", "a,b\n\"x,y\",\"say \"\"hi\"\"\"\n", {u"a"_s, u"b"_s},
         {{u"x,y"_s, u"say \"hi\""_s}}},
        {"line break inside quotes", "a,b\n\"line 1\r\nline 2\",z\n", {u"a"_s, u"b"_s}, {{u"line 1\r\nline 2"_s, u"z"_s}}},
        {"empty fields", "a,b,c\n,,\n\"\",x,\n", {u"a"_s, u"b"_s, u"c"_s},
         {{QString(), QString(), QString()}, {QString(), u"x"_s, QString()}}},
        {"short rows are filled", "a,b,c\n1\n1,2\n", {u"a"_s, u"b"_s, u"c"_s},
         {{u"1"_s, QString(), QString()}, {u"1"_s, u"2"_s, QString()}}},
        {"empty extra fields are dropped", "a,b\n1,2,,\n", {u"a"_s, u"b"_s}, {{u"1"_s, u"2"_s}}},
        {"blank lines are skipped", "a\n\n1\n\r\n\n2\n\n", {u"a"_s}, {{u"1"_s}, {u"2"_s}}},
        {"a quote inside an unquoted field is text", "a\n5\"2\n", {u"a"_s}, {{u"5\"2"_s}}},
        {"column names are trimmed", " 氏名 ,住所\n山田,東京\n", {u"氏名"_s, u"住所"_s}, {{u"山田"_s, u"東京"_s}}},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF氏名\n山田\n", {u"氏名"_s}, {{u"山田"_s}}},
        {"empty file", "", {}, {}},
        {"header alone", "a,b\n", {u"a"_s, u"b"_s}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = Read(c.bytes);
        // gtest evaluates the streamed message only when the check fails, so error is dereferenced
        // only when it is set.
        EXPECT_FALSE(r.error) << r.error->text().toStdString();
        EXPECT_EQ(r.columns, c.columns);
        EXPECT_EQ(r.records, c.records);
    }
}

TEST(DataFileReader, TellsTheEncoding)
{
    // Both full-width and half-width characters outside ASCII, so every encoding under test has to
    // carry multi-byte text both ways.
    const QString text = u"氏名,〒\r\n高橋　ｱｲ,１２３－４５６７ ～\r\n"_s;
    const QList<QStringList> records = {{u"高橋　ｱｲ"_s, u"１２３－４５６７ ～"_s}};
    struct Case {
        const char *name;
        QByteArray bytes;
        DataEncoding chosen;
        DataEncoding read;
    };
    // With Auto, a byte order mark decides UTF-8 or UTF-16, unmarked valid UTF-8 is read as UTF-8,
    // and the Shift-JIS bytes come out as Cp932. A byte order mark overrides a named encoding.
    const std::vector<Case> cases = {
        {"UTF-8", text.toUtf8(), DataEncoding::Auto, DataEncoding::Utf8},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + text.toUtf8(), DataEncoding::Auto, DataEncoding::Utf8},
        {"UTF-16LE with BOM", Utf16(text, true), DataEncoding::Auto, DataEncoding::Utf16LE},
        {"UTF-16BE with BOM", Utf16(text, false), DataEncoding::Auto, DataEncoding::Utf16BE},
        {"Shift-JIS", ToCp932(text), DataEncoding::Auto, DataEncoding::Cp932},
        {"Shift-JIS named", ToCp932(text), DataEncoding::Cp932, DataEncoding::Cp932},
        {"a BOM wins over the choice", "\xEF\xBB\xBF" + text.toUtf8(), DataEncoding::Cp932, DataEncoding::Utf8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataFileOptions options;
        options.encoding = c.chosen;
        const ReadResult r = Read(c.bytes, options);
        EXPECT_FALSE(r.error);
        EXPECT_EQ(r.encoding, c.read);
        EXPECT_EQ(r.columns, (QStringList{u"氏名"_s, u"〒"_s}));
        EXPECT_EQ(r.records, records);
    }
}

// Characters cut by the reader's 64 KiB reads are joined again, in every encoding.
TEST(DataFileReader, LongFilesAcrossReads)
{
    QString text = u"名前,番号\n"_s;
    QList<QStringList> expected;
    for (int i = 0; i < 5000; ++i) {
        const QStringList record = {u"東京都千代田区「%1」"_s.arg(i), u"\"%1\""_s.arg(i)};
        // Each number is written as a field of tripled quotes, which the reader turns back into
        // the number in plain quotes. For example, i = 7 writes """7""" and reads back as "7".
        text += u"%1,\"\"\"%2\"\"\"\r\n"_s.arg(record.at(0)).arg(i);
        expected << record;
    }
    const std::vector<std::pair<DataEncoding, QByteArray>> cases = {
        {DataEncoding::Utf8, text.toUtf8()},
        {DataEncoding::Utf16LE, Utf16(text, true)},
        {DataEncoding::Cp932, ToCp932(text)},
    };
    for (const auto &[encoding, bytes] : cases) {
        SCOPED_TRACE(DataEncodingName(encoding).toStdString());
        // Offsets keep the reads' ends at different places in the characters.
        for (int shift = 0; shift < 3; ++shift) {
            // Each leading x moves every later byte by one place in UTF-8 and CP932 and by two in
            // UTF-16, so each shift ends the reads at a different point inside the characters.
            const QString padded = QString(shift, u'x') + text;
            const QByteArray data = encoding == DataEncoding::Utf8 ? padded.toUtf8()
                : encoding == DataEncoding::Cp932 ? ToCp932(padded) : Utf16(padded, true);
            // No options are passed, so the encoding must also be detected across the whole long
            // file.
            const ReadResult r = Read(data);
            ASSERT_FALSE(r.error);
            EXPECT_EQ(r.encoding, encoding);
            EXPECT_EQ(r.records, expected);
        }
    }
}

TEST(DataFileReader, TabSeparatedAndNumberedColumns)
{
    DataFileOptions tsv;
    tsv.delimiter = u'\t';
    // The tab replaces the comma as delimiter, quotes still protect a tab inside a field, and a
    // comma becomes ordinary text.
    const ReadResult r = Read("a\tb\n\"x\ty\"\t1,2\n", tsv);
    EXPECT_EQ(r.columns, (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(r.records, (QList<QStringList>{{u"x\ty"_s, u"1,2"_s}}));

    DataFileOptions numbered;
    numbered.headerRow = false;
    // Without a header row, the first line is a record and the columns are named 1 to N after the
    // widest record. Narrower records are not padded, and a wider one is not a fault.
    const ReadResult n = Read("a,b\n1,2,3\n", numbered);
    EXPECT_FALSE(n.error);
    EXPECT_EQ(n.columns, (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(n.records, (QList<QStringList>{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s, u"3"_s}}));
}

TEST(DataFileReader, FaultsNameTheLineAndColumn)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        DataEncoding encoding;
        qint64 line, column;
        int recordsBefore;
    };
    const std::vector<Case> cases = {
        {"unclosed quote", "a,b\n1,2\n3,\"open\nstill open\n", DataEncoding::Auto, 3, 3, 1},
        {"text after a closing quote", "a,b\n\"x\"y,2\n", DataEncoding::Auto, 2, 4, 0},
        {"too many fields", "a,b\n1,2\n1,2,3\n", DataEncoding::Auto, 3, 5, 1},
        {"column counts characters", "名,前\n\"名前\"x\n", DataEncoding::Auto, 2, 5, 0},
        {"not UTF-8 where UTF-8 was named", "a\nok\n\x82\xA0\n", DataEncoding::Utf8, 3, 1, 1},
        {"unclosed quote in the header", "\"a,b\n", DataEncoding::Auto, 1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataFileOptions options;
        options.encoding = c.encoding;
        const ReadResult r = Read(c.bytes, options);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->line, c.line) << r.error->text().toStdString();
        EXPECT_EQ(r.error->column, c.column) << r.error->text().toStdString();
        EXPECT_EQ(r.records.size(), c.recordsBefore);
        // The message begins with the same line and column in a fixed prefix.
        EXPECT_TRUE(r.error->text().startsWith(u"line %1, column %2: "_s.arg(c.line).arg(c.column)));
    }
}

TEST(DataFileReader, ScanCountsWithoutKeeping)
{
    QByteArray ok = "a,b\n1,2\n\"3\n\",4\n";
    QBuffer buffer(&ok);
    buffer.open(QIODevice::ReadOnly);
    // The quoted line break joins "3\n" into one field, so two records are counted and not three.
    // Default options are used.
    const DataFileSummary summary = ScanDataFile(buffer, {});
    EXPECT_FALSE(summary.error);
    EXPECT_EQ(summary.records, 2);
    EXPECT_EQ(summary.columns, (QStringList{u"a"_s, u"b"_s}));
}

TEST(DataFileReader, EncodingNames)
{
    // Lookup ignores case and accepts the names with or without a hyphen. Shift_JIS and cp932 both
    // give Cp932, plain utf-16 gives little-endian, and an unknown name gives no encoding.
    const std::vector<std::pair<QString, std::optional<DataEncoding>>> cases = {
        {u"UTF-8"_s, DataEncoding::Utf8},         {u"utf8"_s, DataEncoding::Utf8},
        {u"Shift_JIS"_s, DataEncoding::Cp932},    {u"cp932"_s, DataEncoding::Cp932},
        {u"utf-16"_s, DataEncoding::Utf16LE},     {u"UTF-16BE"_s, DataEncoding::Utf16BE},
        {u"auto"_s, DataEncoding::Auto},          {u"latin1"_s, std::nullopt},
    };
    for (const auto &[name, encoding] : cases)
        EXPECT_EQ(DataEncodingNamed(name), encoding) << name.toStdString();
}

} // namespace
