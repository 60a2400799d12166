/*
 * Writes a card package from the cards of other packages, for the compose command. Each argument
 * after OUT is split into a path and an optional card number, and its cards are appended to a
 * single CardComposition in argument order. write is called only after every source has been
 * added, so a failing source ends the command first. Any failure shows the composer's message and
 * gives 1.
 */
#include "compose_command.h"

#include "common/composer_messages.h"
#include "composer/model/card_composition.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace lumenset {

using namespace Qt::StringLiterals;

namespace {

// card is empty when no ":N" was given, which means every card of the file.
struct CardSource {
    QString path;
    std::optional<int> card;
};

// "IN" or "IN:N". A file that exists under the whole name is taken whole, so a name that itself
// ends in ":2" still names its file.
CardSource ParseSource(const QString &arg)
{
    // Greedy matching splits at the last colon followed only by one to five digits: "a.qkx:12"
    // gives the path a.qkx and card 12, unless a file named "a.qkx:12" exists.
    static const QRegularExpression withCard(u"^(.+):([0-9]{1,5})$"_s);
    const QRegularExpressionMatch m = withCard.match(arg);
    if (!m.hasMatch() || QFileInfo::exists(arg))
        return CardSource{arg, std::nullopt};
    // Five digits always fit an int; a card of 0 is passed on to addCards as it is.
    return CardSource{m.captured(1), m.captured(2).toInt()};
}

int Report(const ComposerMessage &message)
{
    ShowComposerMessage(u"lumenset compose"_s, message);
    return 1;
}

} // namespace

int RunCompose(const QStringList &args)
{
    // An OUT that begins with '-' is treated as a misplaced option rather than a file name.
    if (args.size() < 2 || args.first().startsWith(u'-')) {
        std::fputs("usage: lumenset compose OUT.qkx IN.qkx[:N] ...\n", stderr);
        return 2;
    }
    CardComposition cards;
    cards.setPackagePath(args.first());
    for (const QString &arg : args.mid(1)) {
        const CardSource source = ParseSource(arg);
        ComposerMessage failure;
        if (!cards.addCards(source.path, source.card, EntryPlace::AtEnd, &failure))
            return Report(failure);
    }
    ComposerMessage failure;
    if (!cards.write(&failure))
        return Report(failure);
    return 0;
}

} // namespace lumenset
