// Address lists and other data files for merge printing: CSV (quoted fields, doubled quotes,
// line breaks inside quotes) or TSV, in UTF-8 (with or without a byte order mark), UTF-16 with
// a byte order mark, or code page 932 (what Japanese spreadsheets write), read record by record
// so that a file of any length takes little memory.
#pragma once

#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

class QIODevice;

namespace lumenset {

enum class DataEncoding { Auto, Utf8, Utf16LE, Utf16BE, Cp932 };

// The encoding a user names ("utf-8", "utf-16", "utf-16le", "utf-16be", "cp932", "shift_jis",
// "sjis", "windows-31j", "auto"; case and "-"/"_" ignored); nothing for any other name.
std::optional<DataEncoding> DataEncodingNamed(const QString &name);
// The encoding's name as users see it ("UTF-8", "UTF-16LE", "UTF-16BE", "Shift_JIS (CP932)").
QString DataEncodingName(DataEncoding encoding);

struct DataFileOptions {
    DataEncoding encoding = DataEncoding::Auto;
    QChar delimiter = u',';   // u'\t' for TSV
    bool headerRow = true;    // false: the columns are numbered "1", "2", …
};

// Where reading stopped: the line and the column (characters from 1) of the fault.
struct DataFileError {
    qint64 line = 0;
    qint64 column = 0;
    QString message;
    // "line L, column C: message" (or the message alone for a fault without a place).
    QString text() const;
};

// Reads a data file from a device opened for reading. Blank lines are skipped; a record shorter
// than the header is filled with empty fields; a record longer than the header is a fault unless
// the extra fields are empty. Line breaks inside quoted fields are kept as they stand.
class DataFileReader {
public:
    DataFileReader(QIODevice &device, const DataFileOptions &options = {});

    // Settles the encoding and reads the column names (with a header row). False on a fault.
    bool start();
    // The next record (as many fields as there are columns, with a header row). False at the
    // end of the file or on a fault; error() tells which.
    bool next(QStringList &record);

    const QStringList &columns() const { return m_columns; }
    DataEncoding encoding() const { return m_encoding; }
    // The fault that stopped reading, if any.
    const std::optional<DataFileError> &error() const { return m_error; }
    // The line on which the last record returned by next() started.
    qint64 recordLine() const { return m_recordLine; }

private:
    enum class Row { Record, End, Fault };
    Row readRow(QStringList &fields);
    int peekChar();
    int takeChar();
    bool fill();
    void detectEncoding(QByteArray &bytes);
    QString decode(QByteArray &bytes, bool atEnd);
    void fail(qint64 line, qint64 column, const QString &message);

    QIODevice &m_device;
    DataFileOptions m_options;
    DataEncoding m_encoding = DataEncoding::Auto;
    QStringDecoder m_decoder;
    QByteArray m_pending;        // bytes of a character split by the end of a read
    QString m_text;              // decoded text not yet parsed
    qsizetype m_pos = 0;
    bool m_started = false;
    bool m_eof = false;
    bool m_badBytes = false;     // the bytes after m_text are not of the encoding
    qint64 m_line = 1;
    qint64 m_column = 1;
    qint64 m_recordLine = 0;
    QStringList m_columns;
    QList<qint64> m_fieldColumns; // where each field of the last row starts
    std::optional<DataFileError> m_error;
};

// A whole data file read once without keeping its records: the columns, the number of records
// and the fault, if any. Merge printing reads a file this way first, so that a fault anywhere
// is reported before anything is printed or written.
struct DataFileSummary {
    QStringList columns;
    qint64 records = 0;
    DataEncoding encoding = DataEncoding::Auto;
    std::optional<DataFileError> error;
};
DataFileSummary ScanDataFile(QIODevice &device, const DataFileOptions &options);

} // namespace lumenset
