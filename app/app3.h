// The application identity (name, version with its origin suffix, machine id, stores) and the resources folder.
#pragma once

#include <QString>

#include "runtime/FileResult.h"

class TStorage;

// The application identity: name, version, machine id and the two settings stores, in one place for the window and
// the install report.
class TMyApp
{
public:
    TMyApp();
    virtual ~TMyApp();

    void InitStorage(TStorage *AppStorage, TStorage *CompanyStorage);
    QString Caption() const;
    // Loads the machine id from the maker-wide store, making a new one when there is none.
    FileResult LoadFromStorage();
    FileResult SetMachineID();

    TStorage *FAppStorage = nullptr;     // not owned
    TStorage *FCompanyStorage = nullptr; // not owned
    QString Name;
    QString MachineID;
    QString Version;
    QString Language;
    QString installReportUrl;
    QString onlineHelpUrl; // the maker's support page; empty: no Online Help
    QString AppPath;       // the resources folder, ending with "/"
};

TMyApp &MyApp();

// The resources folder: "../share/quorlin/" beside the executable's folder when it exists, else the executable's own
// folder (a build tree), with a trailing "/".
QString resourcesFolder();

// The version text with the suffix of origin.txt in the resources folder: "3.8.7-build42". Read once; later calls
// give the same text even when the file changes.
QString versionWithOriginSuffix();
// The same rule, uncached, for one origin.txt.
QString versionFromOriginFile(const QString &originPath);
void releaseVersionCache();

// The first start on this user account: opens the settings stores, binds them to the identity, sets the version and
// the language and loads the machine id, returning what the user is to be told about the settings (InitStorage);
// then records the first start and sends the install report when the application store shows no earlier one. No
// report goes out while the settings are not kept, or when the start cannot be recorded.
QString openIdentityAndSettings();
FileResult reportFirstStart();
