/*
 * Implements the settings stores. Each TStorage wraps one TIniFile and keeps scalar values in one
 * section and each list in a section named after its key. It writes the file after every change,
 * unless the store keeps its changes in memory only. Reads parse the stored text with the current
 * decimal separator and short date order, and fall back to the caller's default on any failure.
 * InitStorage opens both stores and checks that both can be written. It then moves damaged files
 * aside and only after that flushes, so either both files are kept or neither store writes.
 * Storage and ZantrelStorage create the two module-wide stores on first use; the init and finalize
 * functions reset them.
 */
#include "settings_helper.h"

#include <map>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlNumbers.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString mainSection = u"main"_s;

// Created on first access by Storage() and ZantrelStorage(). Resetting one runs the TStorage
// destructor, which writes its file a last time when it keeps changes.
std::unique_ptr<TStorage> appStore;
std::unique_ptr<TStorage> companyStore;

bool hasLineBreak(const QString &s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

// The order of day, month and year in the short date format: "M/d/yyyy" gives "mdy", "dd.mm.yyyy" "dmy".
QString dateOrder(const QString &shortDateFormat)
{
    QString order;
    // Only the first occurrence of each letter counts, so "dd" or "yyyy" adds one letter. A format
    // that lacks one of the three letters falls back to month, day, year.
    for (const QChar c : shortDateFormat.toLower()) {
        if ((c == u'd' || c == u'm' || c == u'y') && !order.contains(c))
            order += c;
    }
    return order.size() == 3 ? order : u"mdy"_s;
}

// Reads a date written in the short date form: "3/14/2024", "3/14/24" (the year within 50 years of now) or "3/14"
// (this year).
bool tryReadShortDate(const QString &text, TDate &date)
{
    const TFormatSettings &fs = FormatSettings();
    const QStringList parts = rtl::trim(text).split(fs.DateSeparator);
    if (parts.size() != 2 && parts.size() != 3)
        return false;
    QString order = dateOrder(fs.ShortDateFormat);
    // With two parts the year drops out of the order, so "3/14" under "mdy" is read as month then
    // day, and the year stays the current one.
    if (parts.size() == 2)
        order.remove(u'y');
    const int currentYear = Clock::now().date().year();
    int day = 0;
    int month = 0;
    int year = currentYear;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        // An empty part, more than four characters, or any sign, blank or non-ASCII digit rejects
        // the whole text before toInt sees it.
        if (part.isEmpty() || part.size() > 4)
            return false;
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return false;
        }
        const int n = part.toInt();
        switch (order.at(i).unicode()) {
        case u'd':
            day = n;
            break;
        case u'm':
            month = n;
            break;
        default:
            year = n;
            // A one- or two-digit year is moved into the window from 50 years before to 49 after
            // the current year. With a current year of 2024, "80" first becomes 2080, which is
            // more than 49 ahead, so it ends as 1980; "24" stays 2024.
            if (part.size() <= 2) {
                year += currentYear / 100 * 100;
                if (year < currentYear - 50)
                    year += 100;
                else if (year > currentYear + 49)
                    year -= 100;
            }
            break;
        }
    }
    // Day and month get no range check here; any combination that is impossible is left to
    // tryEncodeDate to accept or refuse.
    return rtl::tryEncodeDate(year, month, day, date);
}

// "Quorlin.ini" -> "Quorlin.ini.unreadable-2026-12-17", or "...-2026-12-17-2" when that name is taken.
FileResult moveAside(const QString &path, QString &movedTo)
{
    const QString stem = path + u".unreadable-"_s + Clock::now().date().toString(u"yyyy-MM-dd"_s);
    QString reason;
    // Tries the stem, then "-2" up to "-100". A name that is already present, even as a dangling
    // link, is skipped and never overwritten.
    for (int n = 1; n <= 100; ++n) {
        const QString candidate = n == 1 ? stem : stem + u'-' + QString::number(n);
        const QFileInfo taken(candidate);
        if (taken.exists() || taken.isSymLink())
            continue;
        QFile file(path);
        if (file.rename(candidate)) {
            movedTo = candidate;
            return {};
        }
        reason = file.errorString();
        // If the rename failed and the candidate still does not exist, any other name would fail
        // the same way, so the loop stops. If the candidate appeared meanwhile, the next number is
        // tried.
        if (!QFileInfo(candidate).exists())
            break; // refused, not taken meanwhile
    }
    if (reason.isEmpty())
        reason = u"every name for it is taken"_s;
    return FileResult::fail(FileFailure::CannotWrite,
                            u"Cannot move the settings file %1 aside: %2"_s.arg(QDir::toNativeSeparators(path),
                                                                                reason));
}

QString movedAsideNotice(const QString &path, const QString &movedTo)
{
    return u"The settings file %1 could not be read as settings. It was moved to %2, and Quorlin starts with its "
           u"default settings."_s.arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(movedTo));
}

QString leftAsItIsNotice(const QString &path)
{
    return u"The settings file %1 could not be read as settings. It is left as it is, and Quorlin starts with its "
           u"default settings."_s.arg(QDir::toNativeSeparators(path));
}

// A file already lying directly in the base folder is used where it is. Otherwise the file goes
// into a subfolder, which is created here when needed.
QString placeFile(const QString &baseFolder, const QString &name)
{
    if (QFileInfo(baseFolder + name).isFile())
        return baseFolder + name;
    const QString folder = baseFolder + u"Zantrel/"_s;
    QDir().mkpath(folder); // a failure shows as the write error of the store that follows
    return folder + name;
}

} // namespace

TStorage::TStorage() = default;

TStorage::~TStorage()
{
    (void)ReleaseIni(); // a destructor has nobody to tell
}

FileResult TStorage::AssignFile(const QString &aFileName)
{
    // The flush right after loading makes the file exist. After a failed load m_keepsChanges is
    // false, so the flush writes nothing.
    if (FileResult opened = openFile(aFileName); !opened.ok())
        return opened;
    return Flush();
}

FileResult TStorage::openFile(const QString &aFileName)
{
    // The previous file is released, and so written, before the name changes. If that write fails,
    // the store keeps its old name and is left with no ini at all.
    if (FileResult released = ReleaseIni(); !released.ok())
        return released;
    FIniFileName = aFileName;
    // Each new file starts out keeping changes; loadIni turns this off when the file cannot be
    // read.
    m_keepsChanges = true;
    return loadIni();
}

FileResult TStorage::checkWritable() const
{
    if (!FIni)
        return {};
    return written(FIni->checkWritable());
}

QString TStorage::FileName() const
{
    return FIniFileName;
}

QString TStorage::StorageFolder() const
{
    if (FIniFileName.isEmpty())
        return QString();
    return QFileInfo(FIniFileName).path() + u'/';
}

FileResult TStorage::WriteString(const QString &key, const QString &value)
{
    // With no file, or when the ini refuses the value, the result is success and nothing is
    // flushed, so a caller cannot tell a refused write from a kept one.
    if (!FIni || !FIni->writeString(mainSection, key, value))
        return {};
    return Flush();
}

QString TStorage::ReadString(const QString &key, const QString &value) const
{
    return FIni ? FIni->readString(mainSection, key, value) : value;
}

FileResult TStorage::WriteInteger(const QString &key, int value)
{
    return WriteString(key, QString::number(value));
}

int TStorage::ReadInteger(const QString &key, int value) const
{
    QString text;
    if (!FIni || !FIni->tryReadString(mainSection, key, text))
        return value;
    int result = 0;
    // "0x10" is 16, "010" is ten: never octal
    return rtl::tryReadInt(text, result, true) ? result : value;
}

FileResult TStorage::WriteBoolean(const QString &key, bool value)
{
    return WriteString(key, value ? u"1"_s : u"0"_s);
}

bool TStorage::ReadBoolean(const QString &key, bool value) const
{
    return ReadInteger(key, value ? 1 : 0) != 0; // "2" is true, "yes" gives the default
}

FileResult TStorage::WriteFloat(const QString &key, double value)
{
    return WriteString(key, rtl::floatToStr(value));
}

double TStorage::ReadFloat(const QString &key, double value) const
{
    QString text;
    if (!FIni || !FIni->tryReadString(mainSection, key, text))
        return value;
    double result = 0;
    // Parsed with the current decimal separator; any text that does not parse gives the caller's
    // default.
    return rtl::tryReadFloat(text, result, FormatSettings().DecimalSeparator, rtl::FloatExponent) ? result : value;
}

FileResult TStorage::WriteDate(const QString &key, TDate value)
{
    // Written with "ddddd" and read back by tryReadShortDate, so both rely on the short date
    // format in effect at the time.
    return WriteString(key, rtl::formatDateTime(u"ddddd"_s, value));
}

TDate TStorage::ReadDate(const QString &key, TDate value) const
{
    QString text;
    if (!FIni || !FIni->tryReadString(mainSection, key, text))
        return value;
    TDate result = 0;
    return tryReadShortDate(text, result) ? result : value;
}

FileResult TStorage::WriteStringList(const QString &key, const QStringList &value)
{
    // A list is a count under the key in the main section plus one entry per index in the section
    // "main_<key>". A line break in the key or in any item refuses the whole list and leaves the
    // stored one untouched.
    if (!FIni || hasLineBreak(key))
        return {};
    for (const QString &item : value) {
        if (hasLineBreak(item))
            return {};
    }
    const QString listSection = mainSection + u'_' + key;
    // An empty list removes the count instead of writing 0. Old entries are erased either way, so
    // a shorter list leaves no stale indices behind.
    if (value.isEmpty())
        FIni->deleteKey(mainSection, key);
    else
        FIni->writeString(mainSection, key, QString::number(value.size()));
    FIni->eraseSection(listSection);
    for (qsizetype i = 0; i < value.size(); ++i)
        FIni->writeString(listSection, QString::number(i), value.at(i));
    return Flush();
}

void TStorage::ReadStringList(const QString &key, QStringList &value) const
{
    if (!FIni)
        return;
    // Without a file the caller's list is left as it is. With one it is cleared first, so a
    // missing or non-positive count yields an empty list.
    value.clear();
    const int count = ReadInteger(key, 0);
    if (count <= 0)
        return;
    // Walks the entries that are there rather than every number up to the count, so a damaged count such as
    // "2147483647" costs nothing; the first entry of a number wins, as a look-up by key would find it.
    const QString listSection = mainSection + u'_' + key;
    std::map<int, QString> items;
    for (const QString &itemKey : FIni->keys(listSection)) {
        bool ok = false;
        const int n = itemKey.toInt(&ok);
        // Only canonical numerals below the count are taken, so "01", "-1", or "5" with a count of
        // 3 are ignored. The map orders the entries, and empty ones are dropped, so the list can
        // be shorter than the count.
        if (ok && n >= 0 && n < count && QString::number(n) == itemKey && !items.count(n))
            items.emplace(n, FIni->readString(listSection, itemKey, QString()));
    }
    for (const auto &[n, text] : items) {
        if (!text.isEmpty())
            value.append(text);
    }
}

FileResult TStorage::DeleteValue(const QString &key)
{
    if (!FIni)
        return {};
    FIni->deleteKey(mainSection, key);
    return Flush();
}

bool TStorage::ValueStored(const QString &key) const
{
    return FIni && FIni->valueExists(mainSection, key);
}

FileResult TStorage::Flush()
{
    // Without a file, or when changes stay in memory, nothing is written and the result is
    // success.
    if (!FIni || !m_keepsChanges)
        return {};
    return written(FIni->updateFile());
}

FileResult TStorage::Reload()
{
    if (!FIni || !m_keepsChanges)
        return {}; // the changes are in memory only: reading the file again would drop them
    if (FileResult released = ReleaseIni(); !released.ok())
        return released;
    return loadIni();
}

FileResult TStorage::ReleaseIni()
{
    // The ini is moved out first, so the store has none afterwards even when the final write
    // fails.
    const std::unique_ptr<TIniFile> ini = std::move(FIni);
    if (!ini || !m_keepsChanges)
        return {};
    return written(ini->updateFile());
}

FileResult TStorage::written(FileResult result) const
{
    // Only a failure gets the file name put in front of its detail; a success comes back
    // unchanged.
    if (!result.ok())
        result.detail = u"Cannot write the settings file %1: %2"_s.arg(FIniFileName, result.detail);
    return result;
}

FileResult TStorage::loadIni()
{
    FIni = std::make_unique<TIniFile>(FIniFileName);
    FileResult loaded = FIni->load();
    if (!loaded.ok()) {
        m_keepsChanges = false; // what could not be read is never written over
        loaded.detail = u"Cannot read the settings file %1: %2"_s.arg(FIniFileName, loaded.detail);
    }
    return loaded;
}

QString InitStorage(const QString &appName)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!base.endsWith(u'/'))
        base += u'/';
    TStorage *const stores[] = {&Storage(), &ZantrelStorage()};
    const QString files[] = {placeFile(base, appName + u".ini"_s), placeFile(base, u"zantrel.ini"_s)};

    // Both files are read, and both found writable, before either is written.
    FileResult unkept;
    // A damaged file counts as readable here: its store is checked for writing, since the file
    // will be replaced. Any other read failure becomes the reason nothing is kept.
    bool damaged[] = {false, false};
    for (int i = 0; i < 2; ++i) {
        const FileResult opened = stores[i]->openFile(files[i]);
        damaged[i] = opened.failure == FileFailure::Damaged;
        if (opened.ok() || damaged[i])
            unkept.keepFirst(stores[i]->checkWritable());
        else
            unkept.keepFirst(opened);
    }

    QStringList notices;
    // Files are moved aside only when both stores passed the writability check, so any earlier
    // failure leaves damaged files in place.
    for (int i = 0; i < 2 && unkept.ok(); ++i) {
        if (!damaged[i])
            continue;
        QString movedTo;
        const FileResult moved = moveAside(files[i], movedTo);
        if (!moved.ok()) {
            unkept.keepFirst(moved);
            break;
        }
        damaged[i] = false;
        stores[i]->setKeepsChanges(true); // starts anew in the file's place
        notices.append(movedAsideNotice(files[i], movedTo));
    }
    // Both stores are flushed only once every move has succeeded; the first failing flush stops
    // the loop and becomes the reason given.
    for (int i = 0; i < 2 && unkept.ok(); ++i)
        unkept.keepFirst(stores[i]->Flush()); // from here on both files exist

    // Any failure puts both stores in memory-only mode. Each damaged file still in place gets its
    // own notice before the general one.
    if (!unkept.ok()) {
        for (int i = 0; i < 2; ++i) {
            if (damaged[i])
                notices.append(leftAsItIsNotice(files[i]));
        }
        notices.append(stopKeepingSettings(unkept));
    }
    // Notices are separated by a blank line; an empty string means there is nothing to tell.
    return notices.join(u"\n\n"_s);
}

QString stopKeepingSettings(const FileResult &why)
{
    Storage().setKeepsChanges(false);
    ZantrelStorage().setKeepsChanges(false);
    return u"Quorlin starts with the settings it could read, but changes to them will not be kept.\n"_s + why.detail;
}

TStorage &Storage()
{
    if (!appStore)
        appStore = std::make_unique<TStorage>();
    return *appStore;
}

TStorage &ZantrelStorage()
{
    if (!companyStore)
        companyStore = std::make_unique<TStorage>();
    return *companyStore;
}

void initSettingsModule()
{
    // Resetting drops any earlier store, whose destructor writes it when it keeps changes, so the
    // next Storage() call builds a fresh, unassigned one.
    appStore.reset();
    companyStore.reset();
}

void finalizeSettingsModule()
{
    appStore.reset();
    companyStore.reset();
}
