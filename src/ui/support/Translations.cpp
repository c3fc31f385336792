#include "ui/support/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "res/Strings.h"

namespace vantelsor::ui {

bool InstallQtTranslations(QCoreApplication* app) {
    // Qt's texts are English already.
    if (res::CurrentLanguage() == res::Language::kEnglish) return true;
    // Owned by the application, which keeps it for its lifetime.
    auto* translator = new QTranslator(app);
    const bool loaded =
        translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

}  // namespace vantelsor::ui
