// The lumenset program run as a process, with what it wrote.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace lumenset::testing {

struct ProcessRun {
    int status = -1; // the exit code, or -1 when the program crashed or did not finish
    QString out;
    QString err;
};

inline ProcessRun Lumenset(const QStringList &args, int timeoutMs = 60000)
{
    QProcess process;
    process.start(QStringLiteral(LUMENSET_PROGRAM), args);
    const bool finished = process.waitForFinished(timeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    return ProcessRun{finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                      QString::fromUtf8(process.readAllStandardOutput()),
                      QString::fromUtf8(process.readAllStandardError())};
}

} // namespace lumenset::testing
