#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// Points the settings of this process, and of every program it starts, at a
// folder of its own that goes when the process ends: a test never reads what
// a user chose (the workspace at start, recent setups) and never leaves a
// choice behind, nor an entry in the desktop's recent files. Built before
// the application, so QSettings sees it first.
class PrivateSettings {
public:
    PrivateSettings()
    {
        qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
        // The desktop's recent files live in the data folder.
        qputenv("XDG_DATA_HOME", (folder.path() + QStringLiteral("/data")).toLocal8Bit());
    }
    PrivateSettings(const PrivateSettings&) = delete;
    PrivateSettings& operator=(const PrivateSettings&) = delete;

private:
    QTemporaryDir folder;
};
