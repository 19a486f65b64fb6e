#pragma once
// The window in the language of the user interface (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG): the program's own translations, built into it, and Qt's
// for its standard buttons and menus. English needs none.

#include <QLocale>

namespace Orvane {

// Loads the translations for `locale` into the application; true when the
// program's own were found for its language. Call before the first window.
bool Install_Translations(const QLocale& locale = QLocale());

}  // namespace Orvane
