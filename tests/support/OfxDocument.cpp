/*
 * Builds OFX lines for a parsed list through the writer's static helpers: the header, a pass over
 * bank rows, a pass over card rows, then the footer. Each pass that keeps any row gets one
 * account-type wrapper around a statement for each run of one account's rows.
 */
#include "OfxDocument.h"

#include "formats/OFXParser.h"
#include "runtime/FormatSettings.h"

namespace testsupport {

namespace {

void writePass(QStringList &lines, const TParsedTransactionList &list, bool cards)
{
    TParsedAccount *current = nullptr;
    for (const auto &t : list) {
        if (t->AmountIn() == 0 && t->AmountOut() == 0)
            continue;
        TParsedAccount *a = t->Account();
        if ((a->AccountType() == TParsedAccount::CreditCard) != cards)
            continue;
        if (!current)
            TOFXParser::AddAccountTypeHeader(lines, *a);
        // Runs are of consecutive rows, so rows of accounts A, B, A give three statements.
        if (a != current) {
            if (current)
                TOFXParser::AddAccountFooter(lines, *current);
            TOFXParser::AddAccountHeader(lines, *a);
            current = a;
        }
        TOFXParser::AddTransaction(lines, *t);
    }
    if (current) {
        TOFXParser::AddAccountFooter(lines, *current);
        TOFXParser::AddAccountTypeFooter(lines, *current);
    }
}

} // namespace

QStringList writeOfxDocument(const TParsedTransactionList &list, const QString &intuBid)
{
    // Held until return so that every amount written below uses a dot.
    const DecimalSeparatorScope dot(u'.');
    QStringList lines;
    TOFXParser::AddOFXHeader(lines, intuBid);
    writePass(lines, list, false);
    writePass(lines, list, true);
    TOFXParser::AddOFXFooter(lines);
    return lines;
}

} // namespace testsupport
