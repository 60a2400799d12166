/*
 * Reads a delimited text file record by record from a QIODevice. DataFileReader pulls the device
 * in 64 KiB reads (fill) and settles the encoding once, from the first read (detectEncoding). Each
 * read is decoded and appended to m_text, with the bytes of a character cut off at the end of a
 * read held back (decode); peekChar and takeChar then hand out UTF-16 units while counting lines
 * and columns. readRow splits one record, allowing quoted fields that hold delimiters, doubled
 * quotes and line breaks. start reads the optional header row, and next checks each record's width
 * against it. The first error is kept with its position and stops further reading; ScanDataFile
 * runs a reader over the whole file to count its records.
 */
#include "editor/merge/data_file.h"

#include "common/cp932.h"

#include <QIODevice>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// Size of each device read; the first read is topped up to this size, so the encoding is judged on
// up to 64 KiB.
constexpr qint64 kReadSize = 64 * 1024;

// A lead byte of a two-byte character in code page 932; decode uses it to step over the following
// trail byte without examining that byte.
bool IsCp932Lead(uchar c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The length of the longest prefix of `bytes` made of whole, valid UTF-8 sequences, and
// whether what follows it is only the start of a sequence cut off by the end of the bytes.
struct Utf8Prefix {
    qsizetype valid = 0;
    bool cutOff = false;
};

// Follows the UTF-8 rules: C0, C1 and F5 to FF never start a sequence. The narrowed second-byte
// ranges refuse overlong forms, surrogates (after ED) and values above U+10FFFF (after F4).
// Example: "A\xE3\x81" gives valid 1 and cutOff true, because the three-byte sequence runs past
// the end; "A\x80" gives valid 1 and cutOff false.
Utf8Prefix ValidUtf8Prefix(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar c = p[i];
        int length = 0;
        uchar low = 0x80, high = 0xBF; // range of the second byte
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return {i, false};
        }
        for (int k = 1; k < length; ++k) {
            if (i + k >= n)
                return {i, true};
            const uchar t = p[i + k];
            if (k == 1 ? (t < low || t > high) : (t < 0x80 || t > 0xBF))
                return {i, false};
        }
        i += length;
    }
    return {n, false};
}

// Drops hyphens and underscores and lowercases, so "Shift_JIS" becomes "shiftjis" and "UTF-16LE"
// becomes "utf16le".
QString Normalized(QString name)
{
    return name.remove(u'-').remove(u'_').toLower();
}

} // namespace

std::optional<DataEncoding> DataEncodingNamed(const QString &name)
{
    const QString n = Normalized(name);
    if (n == u"auto"_s)
        return DataEncoding::Auto;
    if (n == u"utf8"_s)
        return DataEncoding::Utf8;
    // A bare "utf16" is read as little-endian.
    if (n == u"utf16"_s || n == u"utf16le"_s)
        return DataEncoding::Utf16LE;
    if (n == u"utf16be"_s)
        return DataEncoding::Utf16BE;
    if (n == u"cp932"_s || n == u"shiftjis"_s || n == u"sjis"_s || n == u"windows31j"_s || n == u"ms932"_s)
        return DataEncoding::Cp932;
    return std::nullopt;
}

QString DataEncodingName(DataEncoding encoding)
{
    switch (encoding) {
    case DataEncoding::Utf8: return u"UTF-8"_s;
    case DataEncoding::Utf16LE: return u"UTF-16LE"_s;
    case DataEncoding::Utf16BE: return u"UTF-16BE"_s;
    case DataEncoding::Cp932: return u"Shift_JIS (CP932)"_s;
    case DataEncoding::Auto: break;
    }
    // Auto, and any value outside the enumerators, ends here.
    return u"auto"_s;
}

QString DataFileError::text() const
{
    // A line of 0 or less means the message has no position to prefix.
    if (line <= 0)
        return message;
    return u"line %1, column %2: %3"_s.arg(line).arg(column).arg(message);
}

DataFileReader::DataFileReader(QIODevice &device, const DataFileOptions &options)
    : m_device(device), m_options(options), m_encoding(options.encoding)
{
}

void DataFileReader::fail(qint64 line, qint64 column, const QString &message)
{
    // Only the first failure is kept; next() returns false as soon as one is set, so later
    // failures cannot overwrite it.
    if (!m_error)
        m_error = DataFileError{line, column, message};
}

// The byte order mark decides, whatever the user chose; without one the user's choice holds,
// and without a choice text that is valid UTF-8 is UTF-8 and anything else code page 932.
void DataFileReader::detectEncoding(QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_encoding = DataEncoding::Utf8;
        bytes.remove(0, 3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        m_encoding = DataEncoding::Utf16LE;
        bytes.remove(0, 2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        m_encoding = DataEncoding::Utf16BE;
        bytes.remove(0, 2);
    } else if (m_encoding == DataEncoding::Auto) {
        const Utf8Prefix prefix = ValidUtf8Prefix(bytes);
        // Text that is all valid UTF-8 counts as UTF-8, and so does text that is valid up to a
        // character cut off by the 64 KiB limit (fewer than 4 bytes left). An empty file also
        // counts as UTF-8.
        const bool utf8 = prefix.valid == bytes.size() || (prefix.cutOff && bytes.size() - prefix.valid < 4);
        m_encoding = utf8 ? DataEncoding::Utf8 : DataEncoding::Cp932;
    }
    // Only UTF-16 uses the decoder object. It is stateless, so decode itself must keep an odd
    // trailing byte for the next read.
    if (m_encoding == DataEncoding::Utf16LE)
        m_decoder = QStringDecoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
    else if (m_encoding == DataEncoding::Utf16BE)
        m_decoder = QStringDecoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless);
}

// Decodes `bytes` after the pending ones; a character cut off by the end of a read waits for
// the next one. Bytes that are not UTF-8 in a UTF-8 file stop the text there (m_badBytes).
QString DataFileReader::decode(QByteArray &bytes, bool atEnd)
{
    QByteArray all = m_pending + bytes;
    m_pending.clear();
    switch (m_encoding) {
    case DataEncoding::Utf16LE:
    case DataEncoding::Utf16BE: {
        // Rounds the byte count down to even. An odd last byte waits in m_pending unless the file
        // has ended, in which case it goes to the decoder as it is.
        const qsizetype whole = all.size() & ~qsizetype(1);
        if (!atEnd)
            m_pending = all.mid(whole);
        QString text = m_decoder.decode(QByteArrayView(all).first(atEnd ? all.size() : whole));
        return text;
    }
    case DataEncoding::Cp932: {
        // Walks the characters by lead bytes; if the walk overshoots the end, the last byte is a
        // lead byte whose trail is in the next read. Example: 82 A0 82 walks to 4, past the size
        // of 3, so the final 82 waits.
        qsizetype i = 0;
        while (i < all.size())
            i += IsCp932Lead(uchar(all.at(i))) ? 2 : 1;
        if (i > all.size() && !atEnd) {
            m_pending = all.right(1);
            all.chop(1);
        }
        return FromCp932(all);
    }
    // After detectEncoding the encoding is never Auto; Auto shares the UTF-8 path only to complete
    // the switch.
    case DataEncoding::Utf8:
    case DataEncoding::Auto: break;
    }
    const Utf8Prefix prefix = ValidUtf8Prefix(all);
    // Invalid bytes, or a sequence cut off at the file's end, set m_badBytes. The text then ends
    // at the last valid character, fill reads no more, and readRow reports a fault.
    if (prefix.valid < all.size()) {
        if (prefix.cutOff && !atEnd)
            m_pending = all.mid(prefix.valid);
        else
            m_badBytes = true;
    }
    return QString::fromUtf8(all.first(prefix.valid));
}

bool DataFileReader::fill()
{
    if (m_eof || m_badBytes)
        return false;
    // An empty read is taken as the end of the file.
    QByteArray bytes = m_device.read(kReadSize);
    const bool atEnd = bytes.isEmpty();
    if (!m_started) {
        m_started = true;
        // Enough bytes to tell the encoding by, as far as the file has them.
        while (!atEnd && bytes.size() < kReadSize) {
            const QByteArray more = m_device.read(kReadSize - bytes.size());
            if (more.isEmpty())
                break;
            bytes += more;
        }
        detectEncoding(bytes);
    }
    if (atEnd)
        m_eof = true;
    // Consumed characters are dropped, the new text is appended to the unread rest, and m_pos
    // starts again at 0.
    m_text = m_text.mid(m_pos) + decode(bytes, atEnd);
    m_pos = 0;
    return true;
}

int DataFileReader::peekChar()
{
    // Loops because a read may decode to no characters at all, for instance when every byte of a
    // small read is held back as pending.
    while (m_pos >= m_text.size()) {
        if (!fill())
            return -1;
        if (m_eof && m_pos >= m_text.size())
            return -1;
    }
    // Returns one UTF-16 code unit, so a character outside the Basic Multilingual Plane takes two
    // calls.
    return m_text.at(m_pos).unicode();
}

int DataFileReader::takeChar()
{
    const int c = peekChar();
    if (c < 0)
        return c;
    ++m_pos;
    // Columns count characters from 1. A CR followed by LF moves only the column and the LF ends
    // the line, so CR LF counts as one line break. A low surrogate adds no column, so a surrogate
    // pair counts as one character.
    if (c == '\n') {
        ++m_line;
        m_column = 1;
    } else if (c == '\r') {
        // A line ends at CR LF, LF or a lone CR.
        if (peekChar() != '\n') {
            ++m_line;
            m_column = 1;
        } else {
            ++m_column;
        }
    } else if (!QChar::isLowSurrogate(char16_t(c))) {
        ++m_column;
    }
    return c;
}

DataFileReader::Row DataFileReader::readRow(QStringList &fields)
{
    fields.clear();
    const int delimiter = m_options.delimiter.unicode();
    // Skip blank lines.
    for (;;) {
        // Only lines with no characters at all are skipped; a line of spaces is a record with one
        // field.
        const int c = peekChar();
        if (c == '\r' || c == '\n')
            takeChar();
        else
            break;
    }
    // Running out of text is a fault when bytes that are not UTF-8 cut the text short.
    if (peekChar() < 0)
        return m_badBytes ? Row::Fault : Row::End;
    m_recordLine = m_line;
    m_fieldColumns.clear();
    QString field;
    qint64 fieldColumn = m_column;
    const auto push = [&] {
        fields << field;
        m_fieldColumns << fieldColumn;
        field.clear();
    };
    for (;;) {
        int c = peekChar();
        // Records the column of each field's first character; next() uses it to point at a surplus
        // field.
        if (field.isEmpty())
            fieldColumn = m_column;
        if (c == '"') {
            // Position of the opening quote, for the error raised when no closing quote follows.
            const qint64 openLine = m_line, openColumn = m_column;
            takeChar();
            if (!field.isEmpty()) {
                // A quote inside an unquoted field stands for itself, as spreadsheets read it.
                field += u'"';
                continue;
            }
            bool closed = false;
            // Inside quotes, delimiters and line breaks are kept as text, and two quotes make one.
            while (!closed) {
                c = takeChar();
                if (c < 0) {
                    // When bad bytes ended the text, no message is set here, so the caller reports
                    // the encoding instead of a missing quote.
                    if (m_badBytes)
                        return Row::Fault;
                    fail(openLine, openColumn, u"the quoted field that starts here has no closing quote"_s);
                    return Row::Fault;
                }
                if (c == '"') {
                    if (peekChar() == '"') {
                        takeChar();
                        field += u'"';
                    } else {
                        closed = true;
                    }
                } else {
                    field += QChar(char16_t(c));
                }
            }
            c = peekChar();
            // Only a delimiter, a line break or the end may follow the closing quote; "a"b fails
            // here.
            if (c >= 0 && c != delimiter && c != '\r' && c != '\n') {
                fail(m_line, m_column, u"text follows the closing quote of a field; write a quote inside a quoted field as two quotes"_s);
                return Row::Fault;
            }
            push();
            if (c == delimiter) {
                takeChar();
                continue;
            }
            break;
        }
        // An unquoted field ends at a line break or at the end of the text. Example: "a,b," gives
        // three fields, the last one empty.
        if (c < 0 || c == '\r' || c == '\n') {
            push();
            break;
        }
        takeChar();
        if (c == delimiter) {
            push();
            continue;
        }
        field += QChar(char16_t(c));
    }
    // The line break that ends the record.
    if (peekChar() == '\r')
        takeChar();
    if (peekChar() == '\n')
        takeChar();
    return Row::Record;
}

bool DataFileReader::start()
{
    // Nothing is read without a header, but peeking runs fill, which fixes encoding() before the
    // first record.
    if (!m_options.headerRow) {
        peekChar(); // settles the encoding
        return true;
    }
    QStringList names;
    switch (readRow(names)) {
    case Row::Fault:
        if (m_badBytes)
            fail(m_line, m_column, u"the bytes here are not UTF-8 text; name the file's encoding"_s);
        return false;
    case Row::End: return true; // an empty file: no columns, no records
    case Row::Record: break;
    }
    // Header names are trimmed; field values never are.
    for (QString &name : names)
        name = name.trimmed();
    m_columns = names;
    return true;
}

bool DataFileReader::next(QStringList &record)
{
    if (m_error)
        return false;
    // start() runs only before the first read. fill sets m_started, so a start() already called is
    // not repeated and does not take a record as a header.
    if (!m_started && !start())
        return false;
    switch (readRow(record)) {
    case Row::Fault:
        if (m_badBytes)
            fail(m_line, m_column, u"the bytes here are not UTF-8 text; name the file's encoding"_s);
        return false;
    case Row::End: return false;
    case Row::Record: break;
    }
    if (!m_options.headerRow) {
        // Without a header, columns are named "1", "2" and so on, growing to the widest record
        // seen so far; records are neither padded nor cut.
        for (qsizetype i = m_columns.size(); i < record.size(); ++i)
            m_columns << QString::number(i + 1);
        return true;
    }
    if (record.size() > m_columns.size()) {
        // Surplus fields are accepted only when empty, as after a trailing delimiter; the first
        // non-empty one is reported at its own column.
        for (qsizetype i = m_columns.size(); i < record.size(); ++i) {
            if (!record.at(i).isEmpty()) {
                fail(m_recordLine, m_fieldColumns.value(i),
                     u"the record has %1 fields, but the first line names only %2 columns"_s.arg(record.size()).arg(m_columns.size()));
                return false;
            }
        }
        record.resize(m_columns.size());
    }
    // Short records are padded with empty fields to the header's width.
    while (record.size() < m_columns.size())
        record << QString();
    return true;
}

DataFileSummary ScanDataFile(QIODevice &device, const DataFileOptions &options)
{
    DataFileSummary summary;
    DataFileReader reader(device, options);
    // If start() fails, no records are counted, but the columns, encoding and error are still
    // returned.
    if (reader.start()) {
        QStringList record;
        while (reader.next(record))
            ++summary.records;
    }
    summary.columns = reader.columns();
    summary.encoding = reader.encoding();
    summary.error = reader.error();
    return summary;
}

} // namespace lumenset
