#pragma once

#include <QString>

#include "model/LoadContext.h"

// "·" and "•" become "-", "‘" becomes "'"; every text the transaction record stores passes through here.
QString CleanupText(const QString &s);

// The memo without lead-in phrases ("Direct Debit to ACME LTD" -> "ACME LTD"), "^", "#" and a date at its front
// or end, read as dates are in the load's context (its dot switch and orders); the readings prove nothing.
QString CleanupMemoForPayee(const TLoadContext &context, const QString &memo);
QString CleanupMemoForPayee(const QString &memo);
// A payee name derived from a memo: bank phrases, reference numbers and dates removed
// ("POS PURCHASE 1234 WALMART" -> "WALMART"); empty only for an empty memo.
QString CleanupPayee(const TLoadContext &context, const QString &memo);
QString CleanupPayee(const QString &memo);
// The check number in a check, name or memo text ("CHQ NO. 0042" -> "0042"), empty when there is none.
QString ExtractCheckFromMemo(const QString &text);
// A check number without marker characters ("*1234 T" -> "1234").
QString CleanUpCheck(const QString &text);
