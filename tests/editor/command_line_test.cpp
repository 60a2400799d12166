/*
 * Checks two command-line helpers. JoinArguments joins arguments into one string, quoting each
 * argument that holds a space or a quote and doubling any quote inside it. ParseCommandLine reads
 * that text back into a CommandLineRequest, whose fields are a package path, a /C: card number and
 * a /T: topic. The parse cases sit in one table, and each case's name is attached to any failure
 * it causes.
 */
#include "editor/frame/command_line.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

TEST(JoinArguments, QuotesWhatHoldsSpacesOrQuotes)
{
    EXPECT_EQ(JoinArguments({u"/C:3"_s, u"/home/aki/my cards.qkx"_s}), u"/C:3 \"/home/aki/my cards.qkx\""_s);
    // A quote inside an argument is doubled and the whole argument is wrapped, so a"b.qkx becomes
    // "a""b.qkx".
    EXPECT_EQ(JoinArguments({u"a\"b.qkx"_s}), u"\"a\"\"b.qkx\""_s);
    EXPECT_EQ(JoinArguments({}), QString());
    // Round trip: a joined list must parse back to the same package path.
    EXPECT_EQ(ParseCommandLine(JoinArguments({u"a"_s})).packagePath, u"a"_s);
}

// One parse case: the input text and the expected path, card number from cardToOpen() and topic,
// where an empty optional means no /T: switch.
struct CommandCase {
    const char *name;
    QString text;
    QString packagePath;
    int card;
    std::optional<QString> topic;
};

TEST(ParseCommandLine, SwitchesAndThePackagePath)
{
    // Rules the table pins down. A switch after the path clears the path. Two spaces in a row end
    // the reading, so a path after them is lost. A fourth token is ignored. A /C: with no digits
    // leaves card 1. Paths that begin like /C or /T are still paths.
    const std::vector<CommandCase> cases = {
        {"card and quoted path with a space", u"/C:3 \"/home/aki/my cards.qkx\""_s, u"/home/aki/my cards.qkx"_s, 3, {}},
        {"argv rebuilt the same way", JoinArguments({u"/c:2"_s, u"/tmp/a b/\"x\".qkx"_s}), u"/tmp/a b/\"x\".qkx"_s, 2, {}},
        {"path alone opens card 1", u"/tmp/cards.qkx"_s, u"/tmp/cards.qkx"_s, 1, {}},
        {"path then switch opens nothing", u"/tmp/cards.qkx /C:3"_s, QString(), 3, {}},
        {"two spaces stop the count", u"/C:2  /tmp/cards.qkx"_s, QString(), 2, {}},
        {"host topic", u"/T:Topic1"_s, QString(), 1, u"Topic1"_s},
        {"topic, card and path", u"/T:X /C:4 /tmp/c.qkx"_s, u"/tmp/c.qkx"_s, 4, u"X"_s},
        {"fourth token dropped", u"/C:1 /T:Y /tmp/c.qkx extra"_s, u"/tmp/c.qkx"_s, 1, u"Y"_s},
        {"card switch without a number", u"/C: /tmp/c.qkx"_s, u"/tmp/c.qkx"_s, 1, {}},
        {"empty text", QString(), QString(), 1, {}},
        {"paths starting like switches", u"/Cards/x.qkx"_s, u"/Cards/x.qkx"_s, 1, {}},
        {"a path under /tmp is not a topic", u"/c:2 /tmp/x.qkx"_s, u"/tmp/x.qkx"_s, 2, {}},
    };
    for (const CommandCase &c : cases) {
        // SCOPED_TRACE adds the case name to every failure inside this iteration, so a failing row
        // can be found in the table.
        SCOPED_TRACE(c.name);
        const CommandLineRequest r = ParseCommandLine(c.text);
        EXPECT_EQ(r.packagePath, c.packagePath);
        EXPECT_EQ(r.cardToOpen(), c.card);
        EXPECT_EQ(r.topic, c.topic);
    }
}

} // namespace
