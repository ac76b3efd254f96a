/*
 * Adds a setup to the desktop's recent list by loading the list, changing it in memory and writing
 * it back. Nothing reaches the disk before the last step, so a failure to load, convert or
 * serialize leaves the file untouched. Each failure comes back as text, and an empty string means
 * nothing to report.
 */
#include "setups/qt/desktoprecent.h"

#include <glib.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>

#include "files/outputfile.h"

namespace {

constexpr const char setupType[] = "application/x-tamsevo-setup";
constexpr const char applicationName[] = "Tamsevo";
// %f: the program takes the file's path, as the desktop entry's Exec does.
constexpr const char command[] = "tamsevo %f";

struct BookmarksFree {
    void operator()(GBookmarkFile* bookmarks) const { g_bookmark_file_free(bookmarks); }
};
struct StringFree {
    void operator()(gchar* text) const { g_free(text); }
};

// Takes ownership of the error and frees it, so the caller must not use the pointer again.
QString said(GError* error)
{
    const QString text = QString::fromUtf8(error ? error->message : "failed");
    if (error) g_error_free(error);
    return text;
}

} // namespace

QString desktopRecentFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("recently-used.xbel"));
}

QString addDesktopRecent(const QString& path)
{
    const QString file = desktopRecentFile();
    if (!QFileInfo::exists(file)) return {};
    const QByteArray fileName = QFile::encodeName(file);
    std::unique_ptr<GBookmarkFile, BookmarksFree> bookmarks(g_bookmark_file_new());
    // One error serves the three GLib calls, which need it null on entry; that holds because each
    // failure returns at once.
    GError* error = nullptr;
    if (!g_bookmark_file_load_from_file(bookmarks.get(), fileName.constData(), &error))
        return QCoreApplication::translate("SetupActions", "%1 is left as it was: %2").arg(file, said(error));
    // A file URI needs an absolute path, so a relative one is resolved against the current folder
    // first.
    const std::unique_ptr<gchar, StringFree> uri(g_filename_to_uri(
        QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), nullptr, &error));
    if (!uri) return said(error);
    // GLib creates the entry if the list has none for this URI.
    g_bookmark_file_set_mime_type(bookmarks.get(), uri.get(), setupType);
    g_bookmark_file_add_application(bookmarks.get(), uri.get(), applicationName, command);
    gsize length = 0;
    const std::unique_ptr<gchar, StringFree> text(g_bookmark_file_to_data(bookmarks.get(), &length, &error));
    if (!text) return said(error);
    // Replaced whole, keeping the file's mode: the list is the user's alone.
    const WriteResult written = writeOutputFile(fileName.toStdString(), std::string(text.get(), length));
    return written.ok() ? QString() : QString::fromStdString(written.error);
}
