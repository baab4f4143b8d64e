#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "runtime/FileResult.h"
#include "runtime/IniFile.h"
#include "runtime/RtlDate.h"

// One settings store: an INI file whose scalar values live in the section "main", written to disk after every change.
// Without a file every read gives its default and every write does nothing. A file that cannot be read or written
// comes back as the result of the operation, its detail the text the window shows ("Cannot write the settings
// file ..."). A store may keep its changes in memory only: it then writes nothing, at the end neither.
class TStorage
{
public:
    TStorage();
    virtual ~TStorage(); // writes the file; an error there is dropped, since a destructor cannot report it
    TStorage(const TStorage &) = delete;
    TStorage &operator=(const TStorage &) = delete;

    // openFile, then the file is written at once so that it exists from then on. A file that cannot be read, or
    // whose bytes are no settings, is never written over: the store starts empty and keeps its changes in memory.
    FileResult AssignFile(const QString &aFileName);
    // Writes the file assigned before, then loads aFileName without writing it. When it cannot be read, or its bytes
    // are no settings (Damaged), the content is empty and changes stay in memory.
    FileResult openFile(const QString &aFileName);
    // Whether the assigned file could be written now; nothing is written.
    FileResult checkWritable() const;
    bool keepsChanges() const { return m_keepsChanges; }
    void setKeepsChanges(bool keep) { m_keepsChanges = keep; }
    QString FileName() const;
    QString StorageFolder() const;

    // A value with a line break cannot be one line of the file: such a write is refused and the old value stays.
    FileResult WriteString(const QString &key, const QString &value);
    QString ReadString(const QString &key, const QString &value) const;
    FileResult WriteInteger(const QString &key, int value);
    int ReadInteger(const QString &key, int value) const;
    FileResult WriteBoolean(const QString &key, bool value);
    bool ReadBoolean(const QString &key, bool value) const;
    FileResult WriteFloat(const QString &key, double value);
    double ReadFloat(const QString &key, double value) const;
    FileResult WriteDate(const QString &key, TDate value);
    TDate ReadDate(const QString &key, TDate value) const;
    FileResult WriteStringList(const QString &key, const QStringList &value);
    void ReadStringList(const QString &key, QStringList &value) const;
    FileResult DeleteValue(const QString &key);
    bool ValueStored(const QString &key) const;

    FileResult Flush();
    FileResult Reload();

private:
    FileResult ReleaseIni();
    FileResult loadIni();
    FileResult written(FileResult result) const;

    QString FIniFileName;
    std::unique_ptr<TIniFile> FIni;
    bool m_keepsChanges = true;
};

// Places Quorlin.ini and zantrel.ini in the per-user settings folder and assigns them to the two stores. Both keep
// their changes, or neither does and nothing is written: the settings of one run are never half kept, and no empty
// file is left. A file whose bytes are no settings is moved aside ("Quorlin.ini.unreadable-2026-12-17") and its
// store starts anew. Returns what the user is to be told about it once the window is up; empty when all went well.
QString InitStorage(const QString &appName);
// Both stores keep their changes in memory from now on; returns what the user is to be told about it.
QString stopKeepingSettings(const FileResult &why);
TStorage &Storage();
TStorage &ZantrelStorage();

// Start and end of the settings module: both stores unassigned at start; at the end each writes its file once more
// and is freed, the application store first.
void initSettingsModule();
void finalizeSettingsModule();
