// The command-line program's work on template packages (.qkm) and host database files (.qkb):
// listing and dumping them, and writing a template package from either.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace lumenset {

// `list` and `dump` of a file whose signature is "QKM" or "QKR" (the first six bytes given).
int ListTemplateFile(const QString &path, const QByteArray &signature);
int DumpTemplateFile(const QString &path, const QByteArray &signature, std::optional<int> number);

// template OUT.qkm (DB.qkb | PKG.qkm[:N]) ...
int RunTemplate(const QStringList &args);

// True for the signatures the template commands read.
inline bool IsTemplateFileSignature(const QByteArray &firstSix)
{
    return firstSix.startsWith("QKM") || firstSix.startsWith("QKR");
}

} // namespace lumenset
