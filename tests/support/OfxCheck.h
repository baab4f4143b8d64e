#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Independent readers of OFX 1.x SGML documents, run as importers run them: `ofxdump` (libofx, package ofx) and
// `onsgmls` (package opensp) against the OFX 1.6 DTD that libofx ships.
namespace testsupport {

// The lines as the main window saves them: every line ends with LF; "UTF8" and "Unicode" give UTF-8 with a
// byte-order mark, "Hebrew" code page 1255, "Japanese" code page 932, anything else code page 1252.
QByteArray encodeOfxLines(const QStringList &lines, const QString &encoding);

// One `ofx_proc_transaction():` block of ofxdump's output; fields it did not print stay empty.
struct OfxdumpTransaction
{
    QString type;       // "CHECK", "CREDIT", "DEBIT", ... (the word before the colon)
    QString datePosted; // as ofxdump prints it
    QString amount;     // "Total money amount"
    QString fitid;
    QString checkNumber;
    QString refNumber;
    QString name;
    QString memo;
};

struct OfxdumpRun
{
    int exitCode = -1;  // -2 when ofxdump could not be started
    QString output;     // standard output
    QStringList errors; // "LibOFX ERROR" lines of standard error
    QList<OfxdumpTransaction> transactions;
    QStringList accountIds; // "Account ID:" of every ofx_proc_account() block
};

// Writes the document to a temporary file and runs ofxdump on it.
OfxdumpRun runOfxdump(const QByteArray &document);

struct OnsgmlsRun
{
    int exitCode = -1;        // -2 when onsgmls could not be started, -3 when the DTD or the "<OFX>" line is missing
    QStringList errors;       // error messages other than "non SGML character number" (the DTD's character set is
                              // 7-bit ASCII; libofx ignores those for the same reason)
    int transactionCount = 0; // STMTTRN elements the parser saw
};

// Validates the body (from "<OFX>" on) against ofx160.dtd.
OnsgmlsRun runOnsgmls(const QByteArray &document);

} // namespace testsupport
