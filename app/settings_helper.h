#pragma once

#include <memory>
#include <stdexcept>

#include <QString>
#include <QStringList>

#include "runtime/IniFile.h"
#include "runtime/RtlDate.h"

// A settings file that cannot be read or written. It reaches the caller, as the platform's file error would.
class StorageError : public std::runtime_error
{
public:
    explicit StorageError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// One settings store: an INI file whose scalar values live in the section "main", written to disk after every change.
// Without a file every read gives its default and every write does nothing.
class TStorage
{
public:
    TStorage();
    virtual ~TStorage(); // writes the file; an error there is dropped, since a destructor cannot report it
    TStorage(const TStorage &) = delete;
    TStorage &operator=(const TStorage &) = delete;

    void AssignFile(const QString &aFileName);
    QString FileName() const;
    QString StorageFolder() const;

    // A value with a line break cannot be one line of the file: such a write is refused and the old value stays.
    void WriteString(const QString &key, const QString &value);
    QString ReadString(const QString &key, const QString &value) const;
    void WriteInteger(const QString &key, int value);
    int ReadInteger(const QString &key, int value) const;
    void WriteBoolean(const QString &key, bool value);
    bool ReadBoolean(const QString &key, bool value) const;
    void WriteFloat(const QString &key, double value);
    double ReadFloat(const QString &key, double value) const;
    void WriteDate(const QString &key, TDate value);
    TDate ReadDate(const QString &key, TDate value) const;
    void WriteStringList(const QString &key, const QStringList &value);
    void ReadStringList(const QString &key, QStringList &value) const;
    void DeleteValue(const QString &key);
    bool ValueStored(const QString &key) const;

    void Flush();
    void Reload();

private:
    void ReleaseIni();
    void loadIni();

    QString FIniFileName;
    std::unique_ptr<TIniFile> FIni;
};

// Places Quorlin.ini and zantrel.ini in the per-user settings folder and assigns them to the two stores.
void InitStorage(const QString &appName);
TStorage &Storage();
TStorage &ZantrelStorage();

// Start and end of the settings module: both stores unassigned at start; at the end each writes its file once more
// and is freed, the application store first.
void initSettingsModule();
void finalizeSettingsModule();
