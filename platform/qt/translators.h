#pragma once

#include <QStringList>
#include <QTranslator>

class QLocale;

// The program's own translation and Qt's, for one locale, installed on the
// application for as long as this object lives. Where none is installed
// for the locale (C, English), every text stays the program's own English.
class Translators {
public:
    // The program's tamsevo_<language>.qm from the first of folders that
    // holds one for the locale, Qt's qtbase_<language>.qm from Qt's own
    // folder; none under the C locale. Returns whether the program's
    // translation was installed.
    bool install(const QLocale& locale, const QStringList& folders = programFolders());

    // Where the program's translations lie, as the examples do: under the
    // program's prefix when installed; in the build tree beside the program
    // or, for the test programs a folder down, beside their folder.
    static QStringList programFolders();

private:
    QTranslator program;
    QTranslator qt;
};
