// The card editor's command line: "/C:<card number>", "/T:<host link topic>" and a package
// path as the last of at most three tokens.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace lumenset {

struct CommandLineRequest {
    std::optional<int> cardNumber; // from "/C:"; a switch without a number gives 1
    std::optional<QString> topic;  // from "/T:"
    QString packagePath;           // empty when no package is to be opened

    bool opensPackage() const { return !packagePath.isEmpty(); }
    int cardToOpen() const { return cardNumber.value_or(1); }
};

// Rebuilds the one argument text of the Windows program from argv (without the program
// name): arguments joined by spaces, those holding a space or a quote enclosed in quotes with
// inner quotes doubled.
QString JoinArguments(const QStringList &arguments);

// Reads the argument text: at most three space-separated tokens (quoted tokens may hold
// spaces); the count stops at the first empty token; switches apply from every counted token,
// and the last counted token is the package path unless it is a switch. A switch is "/" and a
// letter, alone or followed by ":", so absolute paths such as "/tmp/c.qkx" are never switches.
CommandLineRequest ParseCommandLine(const QString &argumentText);

} // namespace lumenset
