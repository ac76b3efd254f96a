/*
 * Saves and opens setups through the program's own SetupActions, then inspects the desktop's list
 * of recent files, with fresh temporary directories for each test. The list is met in three
 * states: begun by another program, absent, and broken off in the middle. The fixture replaces the
 * dialogs' handlers, so failures are collected as text for the tests to check.
 */
#include <glib.h>
#include <sys/stat.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

#include "setups/qt/desktoprecent.h"
#include "setups/qt/setupactions.h"
#include "support/qt/labprogram.h"
#include "support/scriptedwindowsystem.h"
#include "views/qt/mainform.h"

// Setups saved and opened join the desktop's recent files, read back here
// with GLib's own reader as GTK's dialogs read them.
namespace {

class DesktopRecent : public ::testing::Test {
protected:
    DesktopRecent()
    {
        // The members are built before this body runs, so the variable is in force for the test's
        // saves and opens but not yet while program is constructed.
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        SetupDialogs& dialogs = setups().dialogs;
        dialogs.reportFailure = [this](QWidget*, const QString& caption, const QString& message) {
            failures.push_back(caption + ": " + message);
        };
        // Does nothing, so opening a setup puts no description window on the screen.
        dialogs.showDescription = [](QWidget*, const QString&, const QString&) {};
    }

    SetupActions& setups() { return *program.form.setupActions(); }
    QString path(const QString& name) const { return folder.filePath(name); }
    static std::string uriOf(const QString& file)
    {
        // GLib hands over a newly allocated string; it is copied before g_free releases it.
        gchar* uri = g_filename_to_uri(QFile::encodeName(file).constData(), nullptr, nullptr);
        const std::string text = uri;
        g_free(uri);
        return text;
    }
    // A list another program has begun.
    void startList()
    {
        GBookmarkFile* bookmarks = g_bookmark_file_new();
        g_bookmark_file_set_mime_type(bookmarks, "file:///home/someone/notes.txt", "text/plain");
        g_bookmark_file_add_application(bookmarks, "file:///home/someone/notes.txt", "Editor", "editor %u");
        // A failed ASSERT returns from this helper only; the calling test would run on.
        ASSERT_TRUE(
            g_bookmark_file_to_file(bookmarks, QFile::encodeName(desktopRecentFile()).constData(), nullptr));
        g_bookmark_file_free(bookmarks);
        // Fixes the starting mode whatever the umask, so the first test can tell whether a save or
        // an open changed it.
        ASSERT_EQ(chmod(QFile::encodeName(desktopRecentFile()).constData(), 0600), 0);
    }

    // Declared before program and so destroyed after it: the directories outlast the form that
    // uses them.
    QTemporaryDir data, folder;
    LabProgram<ScriptedWindowSystem> program;
    std::vector<QString> failures;
};

TEST_F(DesktopRecent, SavedAndOpenedSetupsJoinTheListBesideOthers)
{
    // The list has to exist before the first save, since saving does not create one.
    startList();
    const QString file = path("slab.tamsevo.json");
    ASSERT_TRUE(setups().saveSetup(file));
    ASSERT_TRUE(setups().openSetup(file));
    EXPECT_TRUE(failures.empty());

    GBookmarkFile* bookmarks = g_bookmark_file_new();
    ASSERT_TRUE(g_bookmark_file_load_from_file(bookmarks, QFile::encodeName(desktopRecentFile()).constData(),
                                               nullptr));
    EXPECT_TRUE(
        g_bookmark_file_has_application(bookmarks, "file:///home/someone/notes.txt", "Editor", nullptr))
        << "another program's entry is kept";
    const std::string uri = uriOf(file);
    ASSERT_TRUE(g_bookmark_file_has_item(bookmarks, uri.c_str()));
    gchar* type = g_bookmark_file_get_mime_type(bookmarks, uri.c_str(), nullptr);
    EXPECT_STREQ(type, "application/x-tamsevo-setup");
    g_free(type);
    gchar* exec = nullptr;
    guint count = 0;
    ASSERT_TRUE(g_bookmark_file_get_application_info(bookmarks, uri.c_str(), "Tamsevo", &exec, &count,
                                                     nullptr, nullptr));
    // The command a desktop runs to open it again: the program and the path.
    EXPECT_NE(std::string(exec).find("tamsevo"), std::string::npos) << exec;
    EXPECT_NE(std::string(exec).find(file.toStdString()), std::string::npos) << exec;
    EXPECT_EQ(count, 2u) << "saved, then opened";
    g_free(exec);
    g_bookmark_file_free(bookmarks);

    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(desktopRecentFile()).constData(), &status), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "the list stays the user's alone";
}

TEST_F(DesktopRecent, NoListIsMadeWhereTheDesktopKeepsNone)
{
    ASSERT_TRUE(setups().saveSetup(path("slab.tamsevo.json")));
    EXPECT_FALSE(QFile::exists(desktopRecentFile()));
}

TEST_F(DesktopRecent, AListThatIsNotXbelIsLeftAsItWas)
{
    // Breaks off inside a tag, so it is not well-formed XML and GLib cannot parse it.
    const QByteArray broken = "<xbel version=\"1.0\"><bookmark href=";
    {
        // The inner block closes the file, which flushes it, before the save looks at the list.
        QFile list(desktopRecentFile());
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(broken);
    }
    ASSERT_TRUE(setups().saveSetup(path("slab.tamsevo.json")));
    QFile list(desktopRecentFile());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // Compared byte for byte: neither emptied, repaired nor replaced by a new list.
    EXPECT_EQ(list.readAll(), broken);
    EXPECT_TRUE(failures.empty()) << "no box for the desktop's list";
}

} // namespace
