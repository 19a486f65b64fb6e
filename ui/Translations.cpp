#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "ui/Core_Texts.h"

namespace Orvane {

namespace {

// Qt's own texts the window shows, in case Qt's translations are not installed.
[[maybe_unused]] const char* const Qt_Texts[] = {
    QT_TRANSLATE_NOOP("QPlatformTheme", "OK"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel"),
};

}  // namespace

bool Install_Translations(const QLocale& locale) {
  static QTranslator* qt = nullptr;
  static QTranslator* own = nullptr;
  for (QTranslator** translator : {&qt, &own}) {
    if (*translator != nullptr) {
      QCoreApplication::removeTranslator(*translator);
      delete *translator;
      *translator = nullptr;
    }
  }
  Translate_Core_Texts(false);
  if (locale.language() == QLocale::English || locale.language() == QLocale::C) return false;

  // Ours last: it is asked first, and so wins over Qt's for the texts in both.
  qt = new QTranslator();
  if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt);
  }
  own = new QTranslator();
  if (!own->load(locale, QStringLiteral("orvane"), QStringLiteral("_"), QStringLiteral(":/orvane/translations"))) {
    return false;
  }
  QCoreApplication::installTranslator(own);
  Translate_Core_Texts(true);
  return true;
}

}  // namespace Orvane
