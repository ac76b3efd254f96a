#pragma once

#include <QString>

// The desktop's own list of recently used files, the XBEL file
// recently-used.xbel in the user's data folder ($XDG_DATA_HOME, by default
// ~/.local/share) that GTK's file dialogs and most desktops' "recent" views
// read. Written with GLib's bookmark file, the reader and writer of that
// format, so every other program's entries stay as they were.
//
// Only where a desktop keeps the list: a missing file is not made (a machine
// without a desktop, a test's private folder), and a file that cannot be
// read as XBEL is left alone rather than replaced.

// The list's file: recently-used.xbel in the data folder.
QString desktopRecentFile();

// Notes that the program used the setup at path, an absolute path, now:
// its entry gets the setup type, the program and the time, and a count of
// uses. Empty on success or when there is no list; otherwise why not.
QString addDesktopRecent(const QString& path);
