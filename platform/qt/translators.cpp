/*
 * Finds translation files for a locale and installs them on the application. The application
 * object must exist first, as the folder search starts from the executable's directory.
 */
#include "platform/qt/translators.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>

bool Translators::install(const QLocale& locale, const QStringList& folders)
{
    // As gettext does, the C locale means the program's own texts, whatever
    // LANGUAGE lists (Qt would take its languages).
    if (locale.language() == QLocale::C) return false;
    // A failure here does not stop the search below or affect the result, which reports on the
    // program's texts alone.
    if (qt.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt);
    for (const QString& folder : folders)
        if (program.load(locale, QStringLiteral("tamsevo"), QStringLiteral("_"), folder))
            return QCoreApplication::installTranslator(&program);
    return false;
}

QStringList Translators::programFolders()
{
    const QString here = QCoreApplication::applicationDirPath();
    QStringList folders;
    // The order sets the precedence in install. Missing folders are dropped first, because
    // canonicalPath gives an empty string for them.
    for (const QString& folder :
         {here + QStringLiteral("/../share/tamsevo/translations"), here + QStringLiteral("/translations"),
          here + QStringLiteral("/../translations")})
        if (QDir(folder).exists()) folders << QDir(folder).canonicalPath();
    return folders;
}
