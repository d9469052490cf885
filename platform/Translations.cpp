#include "platform/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "platform/QtString.h"

namespace {

// Installs the translation name of locale from folder, which then stays with the
// application; none where the folder has none.
QTranslator* Install(const QLocale& locale, const QString& name, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, name, QStringLiteral("_"), folder))
        return nullptr;
    translator->setParent(QCoreApplication::instance());
    QCoreApplication::installTranslator(translator.get());
    return translator.release();
}

}  // namespace

CString AfxLoadTranslations(const CString& name, const std::vector<CString>& folders) {
    if (QCoreApplication::instance() == nullptr)
        return CString();
    const QLocale locale = QLocale::system();
    // The toolkit's: its widgets and standard dialogs, and the engine's Qt texts.
    const QString toolkit = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    Install(locale, QStringLiteral("qtbase"), toolkit);
    Install(locale, QStringLiteral("qtwebengine"), toolkit);
    for (const CString& folder : folders) {
        if (QTranslator* own = Install(locale, ToQString(name), ToQString(folder)))
            return ToU16String(own->language());
    }
    return CString();
}
