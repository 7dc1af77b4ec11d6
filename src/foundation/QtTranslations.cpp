/*
 * Swaps the Qt catalogue installed on the application and derives a language index from the
 * default locale. Apply takes the previous translator off before it tries the next, so a failed
 * load leaves none installed. The object owns the translator for as long as it is installed.
 */
#include "foundation/QtTranslations.h"

#include "foundation/Log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Defined here, where QTranslator is a complete type, because the unique_ptr member has to be able
// to delete it.
CQtTranslations::CQtTranslations() = default;

CQtTranslations::~CQtTranslations() = default;

QString CQtTranslations::LocaleName(int languageIndex)
{
    switch (languageIndex) {
    case 0:
        return QStringLiteral("zh_CN");
    case 2:
        return QStringLiteral("zh_TW");
    default:
        return QStringLiteral("en");
    }
}

int CQtTranslations::IndexForSystemLocale()
{
    // The default locale is the desktop's unless the program (or a test) set another.
    const QLocale locale;
    if (locale.language() != QLocale::Chinese)
        return 1;
    if (locale.script() == QLocale::TraditionalChineseScript)
        return 2;
    switch (locale.territory()) {
    case QLocale::Taiwan:
    case QLocale::HongKong:
    case QLocale::Macao:
        // Reached when the script is not traditional; a simplified script outweighs the territory,
        // so simplified Chinese in Hong Kong gives 0.
        return locale.script() == QLocale::SimplifiedChineseScript ? 0 : 2;
    default:
        return 0;
    }
}

bool CQtTranslations::Apply(int languageIndex)
{
    if (!QCoreApplication::instance())
        return false;
    const bool hadTranslator = m_translator != nullptr;
    if (m_translator) {
        // The application keeps a plain pointer, so the translator is removed before it is
        // deleted.
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    bool loaded = false;
    if (languageIndex != 1) {
        auto translator = std::make_unique<QTranslator>();
        const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        const QString file = QStringLiteral("qt_") + LocaleName(languageIndex);
        if (translator->load(file, dir)) {
            QCoreApplication::installTranslator(translator.get());
            // Moving the unique_ptr does not move the translator, so the installed pointer stays
            // valid.
            m_translator = std::move(translator);
            loaded = true;
        } else {
            QV_LOG_WARN("Qt's translations %s are missing in %s", qPrintable(file),
                        qPrintable(dir));
        }
    }
    // Installing or removing a catalogue already told every window; otherwise tell them here.
    if (!loaded && !hadTranslator) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    }
    return loaded || languageIndex == 1;
}
