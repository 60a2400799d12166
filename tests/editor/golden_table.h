// Reading the reference tables of tests/data/golden: UTF-8 lines of three tab-separated fields,
// "#" lines are comments, and the escapes \\ \t \n \r stand for a backslash, a tab, a line feed
// and a carriage return.
#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <ostream>

namespace lumenset::testing {

struct GoldenLine {
    int number = 0; // line number in the file, from 1
    QString fields[3];
    QString problem; // why the line could not be read, or empty
};

inline QString UnescapeGolden(const QString &field)
{
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == u'\\' && i + 1 < field.size()) {
            const QChar next = field.at(i + 1);
            const QChar plain = next == u't' ? QChar(u'\t') : next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
            out += plain;
            ++i;
        } else {
            out += field.at(i);
        }
    }
    return out;
}

// The lines of `name` in the golden folder; one line with a problem when the file cannot be read.
inline QList<GoldenLine> LoadGolden(const QString &name)
{
    QFile file(QStringLiteral(LUMENSET_GOLDEN_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {GoldenLine{0, {}, QStringLiteral("cannot open ") + file.fileName()}};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QList<GoldenLine> out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        GoldenLine g;
        g.number = int(i + 1);
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 3) {
            g.problem = QStringLiteral("expected 3 tab-separated fields, found %1").arg(fields.size());
        } else {
            for (int f = 0; f < 3; ++f)
                g.fields[f] = UnescapeGolden(fields.at(f));
        }
        out.append(g);
    }
    return out;
}

inline void PrintTo(const GoldenLine &line, std::ostream *os)
{
    *os << "line " << line.number << ": \"" << line.fields[0].toStdString() << "\" \""
        << line.fields[1].toStdString() << "\" -> \"" << line.fields[2].toStdString() << '"';
}

} // namespace lumenset::testing
