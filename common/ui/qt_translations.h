// Qt's own texts (standard buttons, file and colour dialogs) in the user's language.
#pragma once

class QLocale;

namespace lumenset {

// Loads Qt's translation catalogue for `locale` from Qt's translations folder (Debian's
// qt6-translations-l10n) and installs it in the application, replacing one installed before.
// A Japanese locale gives Japanese buttons and dialogs. False when there is no catalogue for
// the locale (Qt then speaks English).
bool InstallQtTranslations(const QLocale &locale);

} // namespace lumenset
