#pragma once

#include <QString>
#include <QStringList>

#include "model/ParsedTransaction.h"

namespace testsupport {

// The list written as the window's Convert writes it: the header, one pass over bank accounts and one over card
// accounts (a statement per run of one account's transactions, rows without amounts left out), the footer, under
// "." as decimal separator.
QStringList writeOfxDocument(const TParsedTransactionList &list, const QString &intuBid = QStringLiteral("3000"));

} // namespace testsupport
