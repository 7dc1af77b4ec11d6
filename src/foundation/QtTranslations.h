#pragma once

#include <QString>

#include <memory>

class QTranslator;

// Qt's own texts (file choosers, standard buttons, context menus of edits) in the program's
// language: Qt's translation catalogues of the installation (Debian's qt6-translations-l10n)
// installed on the application. Every change sends QEvent::LanguageChange to every window, so
// that the windows fetch their language texts again.
class CQtTranslations
{
public:
    CQtTranslations();
    ~CQtTranslations();

    // Installs the catalogue of language index 0, 1 or 2 (simplified Chinese, English,
    // traditional Chinese) in place of the previous one; English is Qt's own. False when the
    // catalogue is missing (Qt then speaks English). Needs the application object.
    bool Apply(int languageIndex);

    // The catalogue's locale name for a language index ("zh_CN", "en", "zh_TW").
    static QString LocaleName(int languageIndex);

    // The language index that the desktop's locale asks for: 2 for traditional Chinese (its
    // script, or Taiwan, Hong Kong or Macao), 0 for other Chinese, otherwise 1 (English).
    static int IndexForSystemLocale();

private:
    std::unique_ptr<QTranslator> m_translator;
};
