// Qt's own texts (the standard buttons of message boxes, the edit boxes' context
// menus, the scroll bars' menus) in the program's language (res::CurrentLanguage),
// whatever the desktop's locale: Chinese from Qt's translations, English as Qt
// writes them. User-interface thread, after the application object exists and
// the language is chosen.
#pragma once

class QCoreApplication;

namespace vantelsor::ui {

// False when the language is Chinese and Qt's Chinese translations are not
// installed: Qt's texts then stay English.
bool InstallQtTranslations(QCoreApplication* app);

}  // namespace vantelsor::ui
