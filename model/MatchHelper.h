#pragma once

#include <QString>
#include <QStringList>

// Tests texts against keyword lists ("\"JAN\",\"FEB\"") with case, blanks and most punctuation not counting.
class TMatchHelper final
{
public:
    TMatchHelper() = delete;

    // HasToBeExact: equality (HastoStartWith is ignored); otherwise the value contains an item, at its start
    // when HastoStartWith. ExtraValue is one more item, empty for none.
    static bool Match(const QString &sValue, const QString &MatchesAsString, bool HasToBeExact, bool HastoStartWith,
                      const QString &ExtraValue = QString());

    // The value as Match compares it: without blanks and most punctuation, upper-cased ("Trans. Date" gives
    // "TRANSDATE").
    static QString normalizedValue(const QString &sValue);

    // 0-based index of the first item of list that is not in ExcludeList, not ruled out by the keyword list
    // NegativeMatch (contains-test, starts-with when NegativeMatchStart) and matches; -1 when none. Unless dry,
    // the item found is added upper-cased to ExcludeList (nullptr: no exclusion and no adding).
    static int MatchList(const QStringList &list, const QString &MatchesAsString, bool HasToBeExact,
                         bool HastoStartWith, const QString &ExtraValue, QStringList *ExcludeList,
                         const QString &NegativeMatch = QString(), bool NegativeMatchStart = false, bool dry = false);
};
