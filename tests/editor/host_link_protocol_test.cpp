/*
 * Checks the host-link line format from three sides: ParseHostLinkLine turns one received line
 * into a verb with an optional item and text, FormatHostLinkLine writes a HostLinkLine back as
 * newline-ended bytes, and HostLineReader cuts a byte stream into lines. Parsing and writing are
 * tied together, so every line the parser accepts must format and parse back to the same value,
 * and the writer must refuse anything the parser would read differently. HostLinkSocketPath is
 * checked to escape a topic so the socket name stays a single file inside the runtime folder.
 */
#include "editor/frame/host_link_protocol.h"

#include <gtest/gtest.h>

using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

// One parser case: a label for the trace, the raw bytes as received without their newline, and the
// expected result, where std::nullopt means the line must be refused.
struct LineCase {
    const char *name;
    QByteArray bytes;
    std::optional<HostLinkLine> line;
};

TEST(HostLinkLine, ReadsEachVerbAndRefusesTheRest)
{
    // Per these cases, ADVISE, POKE and NOTIFY take one item word and put the rest in the text,
    // while EXECUTE and VALUE put everything after the single separating space into the text,
    // spaces included. The longest case is 8 bytes of "EXECUTE " plus kHostLinkMaxLine - 8 x's,
    // exactly kHostLinkMaxLine bytes; one more byte is refused.
    const std::vector<LineCase> cases = {
        {"execute", "EXECUTE [DdeOpen()]", HostLinkLine{u"EXECUTE"_s, {}, u"[DdeOpen()]"_s}},
        {"execute keeps spaces", "EXECUTE  a b ", HostLinkLine{u"EXECUTE"_s, {}, u" a b "_s}},
        {"carriage return dropped", "ADVISE State\r", HostLinkLine{u"ADVISE"_s, u"State"_s, {}}},
        {"poke", "POKE State OK", HostLinkLine{u"POKE"_s, u"State"_s, u"OK"_s}},
        {"poke of the empty text", "POKE State", HostLinkLine{u"POKE"_s, u"State"_s, {}}},
        {"notify in Japanese", "NOTIFY State 更新", HostLinkLine{u"NOTIFY"_s, u"State"_s, u"更新"_s}},
        {"value", "VALUE State Item", HostLinkLine{u"VALUE"_s, {}, u"State Item"_s}},
        {"accepted", "ACCEPTED", HostLinkLine{u"ACCEPTED"_s, {}, {}}},
        {"reply with an argument", "ACCEPTED yes", std::nullopt},
        {"unknown verb", "DELETE State", std::nullopt},
        {"lower-case verb", "execute [DdeOpen()]", std::nullopt},
        {"item missing", "ADVISE", std::nullopt},
        {"item of two words", "REQUEST State x", std::nullopt},
        {"empty line", "", std::nullopt},
        {"control character", "POKE State O\tK", std::nullopt},
        {"NUL", QByteArray("POKE State O\0K", 14), std::nullopt},
        {"bad UTF-8", "POKE State \xff", std::nullopt},
        {"longest line", "EXECUTE " + QByteArray(kHostLinkMaxLine - 8, 'x'),
         HostLinkLine{u"EXECUTE"_s, {}, QString(kHostLinkMaxLine - 8, u'x')}},
        {"one byte too long", "EXECUTE " + QByteArray(kHostLinkMaxLine - 7, 'x'), std::nullopt},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseHostLinkLine(c.bytes), c.line);
        if (c.line) {
            const std::optional<QByteArray> written = FormatHostLinkLine(*c.line);
            ASSERT_TRUE(written);
            // chopped(1) removes the newline the writer appends, so the written bytes reach the
            // parser exactly as a received line would.
            EXPECT_EQ(ParseHostLinkLine(written->chopped(1)), c.line);
        }
    }
}

TEST(HostLinkLine, WritesOnlyWhatReadsBack)
{
    // An empty text still gets its separating space, so a line with an item keeps three fields; a
    // verb alone, as with REFUSED, gets no trailing space.
    EXPECT_EQ(FormatHostLinkLine({u"NOTIFY"_s, u"State"_s, QString()}), QByteArray("NOTIFY State \n"));
    EXPECT_EQ(FormatHostLinkLine({u"REFUSED"_s, {}, {}}), QByteArray("REFUSED\n"));
    EXPECT_FALSE(FormatHostLinkLine({u"VALUE"_s, {}, u"a\nREFUSED"_s})); // no forged second line
    // An item containing a space would be split into two words by the parser, so the writer
    // refuses it.
    EXPECT_FALSE(FormatHostLinkLine({u"POKE"_s, u"St ate"_s, u"OK"_s}));
    EXPECT_FALSE(FormatHostLinkLine({u"POKE"_s, QString(), u"OK"_s}));
    EXPECT_FALSE(FormatHostLinkLine({u"HELLO"_s, {}, {}}));
    // The verb and separator push this line past kHostLinkMaxLine, so the writer refuses rather
    // than emit a line the parser would reject.
    EXPECT_FALSE(FormatHostLinkLine({u"EXECUTE"_s, {}, QString(kHostLinkMaxLine, u'x')}));
}

TEST(HostLineReader, CutsLinesAcrossChunksAndSkipsOverlongOnes)
{
    HostLineReader reader;
    EXPECT_TRUE(reader.feed("ADVISE St").isEmpty());
    // Only completed lines are returned: the trailing REQ stays buffered for the next feed, and
    // the carriage return is left on for the parser to drop.
    QList<HostLineReader::Line> lines = reader.feed("ate\nPOKE State OK\r\nREQ");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].bytes, "ADVISE State");
    EXPECT_EQ(lines[1].bytes, "POKE State OK\r");

    // An overlong line, fed in pieces, comes out once, empty, and the next line reads whole.
    EXPECT_TRUE(reader.feed(QByteArray(kHostLinkMaxLine, 'x')).isEmpty());
    EXPECT_TRUE(reader.feed(QByteArray(100000, 'y')).isEmpty());
    // The REQ still buffered from the earlier feed became the start of the overlong line, so
    // REQUEST State here comes out whole and on its own.
    lines = reader.feed("z\nREQUEST State\n");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].overlong);
    EXPECT_TRUE(lines[0].bytes.isEmpty());
    EXPECT_FALSE(lines[1].overlong);
    EXPECT_EQ(lines[1].bytes, "REQUEST State");

    // The longest line and its carriage return still fit.
    const QByteArray longest = "EXECUTE " + QByteArray(kHostLinkMaxLine - 8, 'x') + '\r';
    lines = reader.feed(longest + '\n');
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines[0].overlong);
    // The parser drops the carriage return, leaving kHostLinkMaxLine bytes, which pass its length
    // check.
    EXPECT_TRUE(ParseHostLinkLine(lines[0].bytes));
}

TEST(HostLinkSocketPath, KeepsEveryTopicInsideTheRuntimeFolder)
{
    const QString folder = u"/run/user/1000"_s;
    // The name is the prefix, a dot, then the percent-encoded topic.
    EXPECT_EQ(HostLinkSocketPath(folder, u"pellin"_s, u"System"_s), u"/run/user/1000/pellin.System"_s);
    // Slashes become %2F, so the topic cannot name a parent folder; dots are kept as they are.
    EXPECT_EQ(HostLinkSocketPath(folder, u"pellin"_s, u"../../etc/x"_s), u"/run/user/1000/pellin...%2F..%2Fetc%2Fx"_s);
    // Non-ASCII text is encoded byte by byte in UTF-8, and the space becomes %20.
    EXPECT_EQ(HostLinkSocketPath(folder, u"pellin"_s, u"顧客 1"_s), u"/run/user/1000/pellin.%E9%A1%A7%E5%AE%A2%201"_s);
    // A percent sign is itself encoded as %25, so a topic that already looks encoded cannot
    // produce the same name as another topic.
    EXPECT_EQ(HostLinkSocketPath(folder, u"pellin"_s, u"%41"_s), u"/run/user/1000/pellin.%2541"_s);
}

} // namespace
