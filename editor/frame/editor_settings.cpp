/*
 * Ten editor slots of the document record are tied to keys of the settings store.
 * DefineSettingKeys names the key of each slot. LoadSettings fills the slots with typed defaults,
 * then replaces each one with the stored text, using the default's text when nothing is stored.
 * SaveSettings writes every slot back as text, together with the install folder, the version and
 * the recent files. SettingText gives the one text form used both for the defaults on load and for
 * the values on save.
 */
#include "editor/frame/editor_settings.h"

#include "common/settings_store.h"

#include <QDir>

namespace lumenset {

using namespace Qt::StringLiterals;

QString SettingsApplication() { return u"Orvane"_s; }
QString EditorSection() { return u"Card Editor"_s; }
QString InstalledVersionText() { return u"33.24"_s; }

SettingKeyTable DefineSettingKeys()
{
    SettingKeyTable keys;
    // A slot without a put keeps an empty key, which the load and save loops skip.
    const auto put = [&keys](int slot, const QString &key) { keys[slot] = SettingKey{EditorSection(), key}; };
    put(EditorSlot::WinShowProp, u"WinShowProp"_s);
    put(EditorSlot::WinShowItem, u"WinShowItem"_s);
    put(EditorSlot::SelectionBox, u"SelectionBox"_s);
    put(EditorSlot::GridBox, u"GridBox"_s);
    put(EditorSlot::DirCard, u"DirCard"_s);
    put(EditorSlot::DirGraph, u"DirGraph"_s);
    put(EditorSlot::WinPosMain, u"WinPosMain"_s);
    put(EditorSlot::WinPosProp, u"WinPosProp"_s);
    put(EditorSlot::WinPosItem, u"WinPosItem"_s);
    put(EditorSlot::Zoom, u"Zoom"_s);
    return keys;
}

QString SettingText(const Value &value)
{
    switch (value.kind()) {
    case ValueKind::Boolean:
        return value.toBool() ? u"-1"_s : u"0"_s;
    case ValueKind::Single:
        // A single-precision value in its shortest decimal form (56.7, not 56.70000076).
        return QString::number(double(value.toDouble()), 'g', 7);
    default:
        return value.toText();
    }
}

void LoadSettings(DocState &doc)
{
    const SettingKeyTable keys = DefineSettingKeys();
    const QString placement = u"0,0,0,0,0"_s;
    doc.editor(EditorSlot::WinShowProp) = Value::boolean(true);
    doc.editor(EditorSlot::WinShowItem) = Value::boolean(true);
    doc.editor(EditorSlot::SelectionBox) = Value::int16(100);
    doc.editor(EditorSlot::GridBox) = Value::real(56.7);
    doc.editor(EditorSlot::DirCard) = Value();
    doc.editor(EditorSlot::DirGraph) = Value();
    doc.editor(EditorSlot::WinPosMain) = Value::text(placement);
    doc.editor(EditorSlot::WinPosProp) = Value::text(placement);
    doc.editor(EditorSlot::WinPosItem) = Value::text(placement);
    doc.editor(EditorSlot::Zoom) = Value::int16(100);

    // Slot 0 is never a setting. After this loop every setting slot holds a text value, whatever
    // type its default had.
    for (int slot = 1; slot < DocState::kSlots; ++slot) {
        if (keys[slot].key.isEmpty())
            continue;
        const QString defaultText = SettingText(doc.editor(slot));
        doc.editor(slot) = Value::text(GetSetting(SettingsApplication(), keys[slot].section, keys[slot].key, defaultText));
    }
}

bool SaveSettings(DocState &doc, const std::optional<WindowPlacements> &placements,
                  const QString &programFolder, const QStringList &recentEntries)
{
    // Without placements, the window slots keep whatever texts they hold, as loaded or last set.
    if (placements) {
        doc.editor(EditorSlot::WinPosMain) = Value::text(placements->main);
        doc.editor(EditorSlot::WinPosProp) = Value::text(placements->prop);
        doc.editor(EditorSlot::WinPosItem) = Value::text(placements->item);
    }
    const QString app = SettingsApplication();
    const SettingKeyTable keys = DefineSettingKeys();
    for (int slot = 1; slot < DocState::kSlots; ++slot) {
        if (keys[slot].key.isEmpty())
            continue;
        // A failed write stops here, so later keys are not written while earlier ones stay stored.
        if (!SaveSetting(app, keys[slot].section, keys[slot].key, SettingText(doc.editor(slot))))
            return false;
    }
    if (!SaveInstalledDirectory(programFolder))
        return false;
    if (!SaveSetting(app, EditorSection(), u"InstalledVersion"_s, InstalledVersionText()))
        return false;
    for (int i = 0; i < recentEntries.size(); ++i) {
        // Recent entries are numbered from 1 in list order; stored File keys beyond the list's
        // length are not touched.
        if (!SaveSetting(app, EditorSection(), u"File"_s + QString::number(i + 1), recentEntries.at(i)))
            return false;
    }
    return true;
}

bool SaveInstalledDirectory(const QString &programFolder)
{
    return SaveSetting(SettingsApplication(), EditorSection(), u"InstalledDirectory"_s,
                       InstalledDirectoryText(programFolder));
}

QString InstalledDirectoryText(const QString &folder)
{
    // The path is cleaned, then given native separators. Trailing separators are chopped except
    // for a one-character root or a drive root, so "C:\Cards\" gives "C:\Cards" but "C:\" stays.
    QString native = QDir::toNativeSeparators(QDir::cleanPath(folder));
    const QString sep = QDir::separator();
    while (native.size() > 1 && native.endsWith(sep) && !native.endsWith(u":\\"_s))
        native.chop(1);
    return native;
}

} // namespace lumenset
