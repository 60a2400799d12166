/*
 * Tests how editor settings are loaded from and saved to a settings store kept in a temporary
 * folder. Before each test, the fixture points the store at a fresh folder and resets the
 * document, so every test starts with no stored keys. LoadSettings fills editor slots from the
 * store or from defaults. SaveSettings writes the document's slots, the window placements, the
 * install directory and the recent files back as text. The tests read what was written through
 * stored(), which goes straight to the store.
 */
#include "editor/frame/editor_settings.h"

#include "common/settings_store.h"
#include "editor/document/doc_state.h"
#include "editor/items/item_table.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>


using namespace lumenset;
using namespace Qt::StringLiterals;

namespace {

class EditorSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // This must run before any LoadSettings or SaveSettings, so that both use the empty
        // temporary folder and no earlier store.
        SetSettingsFolder(m_folder.path());
        ResetDocState(m_doc, m_items);
    }

    QString stored(const QString &key) const
    {
        // Reads the store directly, bypassing the document, so tests see the exact text that was
        // saved; the "<missing>" default tells an absent key apart from an empty one.
        return GetSetting(u"Orvane"_s, u"Card Editor"_s, key, u"<missing>"_s);
    }

    QTemporaryDir m_folder;
    DocState m_doc;
    ItemTable m_items;
};

TEST_F(EditorSettingsTest, FirstRunLoadsTheDefaultsAsText)
{
    LoadSettings(m_doc);
    // Defaults arrive as text values, not typed ones; slots 17 and 18 hold empty text, which is a
    // different value from the unset slot checked below.
    const std::vector<std::pair<int, QString>> expected = {
        {13, u"-1"_s}, {14, u"-1"_s}, {15, u"100"_s}, {16, u"56.7"_s}, {17, u""_s}, {18, u""_s},
        {19, u"0,0,0,0,0"_s}, {20, u"0,0,0,0,0"_s}, {21, u"0,0,0,0,0"_s}, {22, u"100"_s},
    };
    for (const auto &[slot, text] : expected) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(m_doc.editor(slot), Value::text(text));
    }
    // Slot 23 lies past the last loaded setting, so loading leaves it unset.
    EXPECT_TRUE(m_doc.editor(23).isEmpty());
}

TEST_F(EditorSettingsTest, TypedChangesAreWrittenAsTextAndReadBack)
{
    LoadSettings(m_doc);
    // The next four values are a boolean, a single, an int16 and a text; each must end up stored
    // as plain text.
    m_doc.editor(EditorSlot::WinShowProp) = Value::boolean(false);
    m_doc.editor(EditorSlot::GridBox) = Value::single(113.4f);
    m_doc.editor(EditorSlot::Zoom) = Value::int16(0);
    m_doc.editor(EditorSlot::DirCard) = Value::text(u"/home/aki/カード"_s);
    const WindowPlacements placements{u"100,200,9000,6000,0"_s, u"1,2,3,4,0"_s, u"5,6,7,8,0"_s};
    // SaveSettings takes the three window placements, the install directory with its trailing
    // slash and a list with one recent file.
    ASSERT_TRUE(SaveSettings(m_doc, placements, u"/opt/lumenset/bin/"_s, {u"/a/b.qkx :2"_s}));

    EXPECT_EQ(stored(u"WinShowProp"_s), u"0"_s);
    // The single 113.4f is stored as its short text "113.4", not as the longer decimal form of the
    // float.
    EXPECT_EQ(stored(u"GridBox"_s), u"113.4"_s);
    EXPECT_EQ(stored(u"Zoom"_s), u"0"_s);
    EXPECT_EQ(stored(u"WinPosMain"_s), u"100,200,9000,6000,0"_s);
    EXPECT_EQ(stored(u"InstalledDirectory"_s), u"/opt/lumenset/bin"_s);
    EXPECT_EQ(stored(u"InstalledVersion"_s), u"33.24"_s);
    EXPECT_EQ(stored(u"File1"_s), u"/a/b.qkx :2"_s);
    // Only one recent file was given, so the second key is never written.
    EXPECT_EQ(stored(u"File2"_s), u"<missing>"_s);

    // A new document clears the editor column; the settings come back from the store.
    ResetDocState(m_doc, m_items);
    LoadSettings(m_doc);
    // After a reload the boolean comes back as the text "0": loading does not restore the type it
    // was saved with.
    EXPECT_EQ(m_doc.editor(EditorSlot::WinShowProp), Value::text(u"0"_s));
    EXPECT_EQ(m_doc.editor(EditorSlot::DirCard), Value::text(u"/home/aki/カード"_s));
    EXPECT_EQ(m_doc.editor(EditorSlot::WinPosItem), Value::text(u"5,6,7,8,0"_s));
}

TEST_F(EditorSettingsTest, MaximisedWindowKeepsThePreviousPlacements)
{
    LoadSettings(m_doc);
    ASSERT_TRUE(SaveSettings(m_doc, WindowPlacements{u"1,1,1,1,0"_s, u"2,2,2,2,0"_s, u"3,3,3,3,0"_s}, u"/x"_s, {}));
    LoadSettings(m_doc);
    // A null placement set, used for a maximised window, leaves the three stored positions from
    // the first save untouched.
    ASSERT_TRUE(SaveSettings(m_doc, std::nullopt, u"/x"_s, {}));
    EXPECT_EQ(stored(u"WinPosMain"_s), u"1,1,1,1,0"_s);
    EXPECT_EQ(stored(u"WinPosProp"_s), u"2,2,2,2,0"_s);
    EXPECT_EQ(stored(u"WinPosItem"_s), u"3,3,3,3,0"_s);
}

TEST_F(EditorSettingsTest, UnwritableStoreReportsFailure)
{
    // A plain file where the store's folder belongs: nothing can be written, even by root.
    QFile blocker(QDir(m_folder.path()).filePath(u"Orvane"_s));
    // An empty plain file now takes the name the store needs for its folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LoadSettings(m_doc);
    // Loading still falls back to the default "100" when the store cannot be used.
    EXPECT_EQ(m_doc.editor(EditorSlot::Zoom), Value::text(u"100"_s));
    EXPECT_FALSE(SaveSettings(m_doc, std::nullopt, u"/x"_s, {}));
}

TEST(InstalledDirectory, DropsTheTrailingSeparatorButNotTheRoot)
{
    EXPECT_EQ(InstalledDirectoryText(u"/opt/lumenset/"_s), u"/opt/lumenset"_s);
    // The root keeps its single separator, because dropping it would leave an empty path.
    EXPECT_EQ(InstalledDirectoryText(u"/"_s), u"/"_s);
}

} // namespace
