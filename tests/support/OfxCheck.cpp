/*
 * Checks a generated OFX document with two outside tools. ofxdump's printed blocks are read back
 * into transactions and account ids. onsgmls validates the body from the <OFX> tag on against the
 * ofx160 DTD and counts its STMTTRN elements. Each run writes the bytes into a fresh temporary
 * directory and starts the tool through runTool, which reports a missing or overrunning tool as an
 * error text with exit code -2. encodeOfxLines picks the code page from the header's encoding
 * name, so the bytes are what a saved file would hold.
 */
#include "OfxCheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "runtime/TextEncode.h"

using namespace Qt::Literals::StringLiterals;

namespace testsupport {

namespace {

// A directory counts only when it holds both the DTD and the SGML declaration that onsgmls is
// given; the first such candidate wins, and an empty result makes runOnsgmls report exit code -3.
QString dtdDir()
{
    const QStringList candidates = {u"/usr/share/libofx7/libofx/dtd"_s, u"/usr/share/libofx/dtd"_s,
                                    u"/usr/local/share/libofx/dtd"_s};
    for (const QString &dir : candidates) {
        if (QFile::exists(dir + u"/ofx160.dtd"_s) && QFile::exists(dir + u"/opensp.dcl"_s))
            return dir;
    }
    return {};
}


// exitCode stays -2 when the tool is missing, does not finish in time or exits abnormally; err
// then holds the reason or whatever the tool wrote to stderr.
struct ProcessResult
{
    int exitCode = -2;
    QString out;
    QString err;
};

ProcessResult runTool(const QString &program, const QStringList &arguments)
{
    ProcessResult result;
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty()) {
        result.err = program + u" not found: run scripts/install-deps.sh"_s;
        return result;
    }
    QProcess p;
    p.start(exe, arguments);
    // The tool gets 30 s to start and 120 s to finish. On either timeout it is killed and reaped
    // for up to 5 s, and out stays empty.
    if (!p.waitForStarted(30000) || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        result.err = program + u" did not run to its end"_s;
        return result;
    }
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    result.out = QString::fromUtf8(p.readAllStandardOutput());
    result.err = QString::fromUtf8(p.readAllStandardError());
    return result;
}

// Callers pass only lines already checked to start with key, so indexOf finds it.
QString valueAfter(const QString &line, const QString &key)
{
    return line.mid(line.indexOf(key) + key.size()).trimmed();
}

// ofxdump prints an unindented header per callback, followed by indented field lines. A
// transaction header opens a new record that later indented lines fill, and an account header
// collects its Account # lines. Any other unindented non-blank line closes the block, while blank
// lines leave it open.
QList<OfxdumpTransaction> parseTransactions(const QString &output, QStringList &accountIds)
{
    QList<OfxdumpTransaction> list;
    enum class Block { Other, Transaction, Account } block = Block::Other;
    const QStringList lines = output.split(u'\n');
    for (const QString &line : lines) {
        if (line.startsWith(u"ofx_proc_transaction():"_s)) {
            list.append(OfxdumpTransaction());
            block = Block::Transaction;
            continue;
        }
        if (line.startsWith(u"ofx_proc_account():"_s)) {
            block = Block::Account;
            continue;
        }
        if (!line.startsWith(u' ')) {
            if (!line.trimmed().isEmpty())
                block = Block::Other;
            continue;
        }
        if (block == Block::Account && line.trimmed().startsWith(u"Account #:"_s)) {
            accountIds.append(valueAfter(line, u"Account #:"_s));
            continue;
        }
        if (block != Block::Transaction)
            continue;
        OfxdumpTransaction &t = list.last();
        const QString trimmed = line.trimmed();
        // Only the part before the first colon is kept, so a value such as "DEBIT: text" gives
        // "DEBIT".
        if (trimmed.startsWith(u"Transaction type:"_s))
            t.type = valueAfter(line, u"Transaction type:"_s).section(u':', 0, 0);
        else if (trimmed.startsWith(u"Date posted:"_s))
            t.datePosted = valueAfter(line, u"Date posted:"_s);
        else if (trimmed.startsWith(u"Total money amount:"_s))
            t.amount = valueAfter(line, u"Total money amount:"_s);
        else if (trimmed.startsWith(u"Financial institution's ID for this transaction:"_s))
            t.fitid = valueAfter(line, u"Financial institution's ID for this transaction:"_s);
        else if (trimmed.startsWith(u"Check number:"_s))
            t.checkNumber = valueAfter(line, u"Check number:"_s);
        else if (trimmed.startsWith(u"Reference number:"_s))
            t.refNumber = valueAfter(line, u"Reference number:"_s);
        else if (trimmed.startsWith(u"Name of payee or transaction description:"_s))
            t.name = valueAfter(line, u"Name of payee or transaction description:"_s);
        else if (trimmed.startsWith(u"Extra transaction information (memo):"_s))
            t.memo = valueAfter(line, u"Extra transaction information (memo):"_s);
    }
    return list;
}

} // namespace

QByteArray encodeOfxLines(const QStringList &lines, const QString &encoding)
{
    // Any other name, an empty one included, is written as windows-1252. A failed encoding yields
    // empty bytes through value_or.
    TTextEncoding target{u"windows-1252"_s, false};
    if (encoding == u"UTF8"_s || encoding == u"Unicode"_s)
        target = {u"UTF-8"_s, true};
    else if (encoding == u"Hebrew"_s)
        target = {u"windows-1255"_s, false};
    else if (encoding == u"Japanese"_s)
        target = {u"windows-31j"_s, false};
    // as the main window saves it: "?" for a character the code page lacks
    return encodeLines(lines, target).value_or(QByteArray());
}

OfxdumpRun runOfxdump(const QByteArray &document)
{
    OfxdumpRun run;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"check.ofx"_s);
    if (!dir.isValid() || !writeFile(path, document)) {
        run.errors.append(u"cannot write the temporary file"_s);
        return run;
    }
    const ProcessResult r = runTool(u"ofxdump"_s, {path});
    run.exitCode = r.exitCode;
    run.output = r.out;
    // Only lines starting with LibOFX ERROR count as errors, unless the tool did not run or ended
    // abnormally (-2). In that case every non-empty line is kept so the reason shows.
    for (const QString &line : r.err.split(u'\n')) {
        if (line.startsWith(u"LibOFX ERROR"_s) || (r.exitCode == -2 && !line.isEmpty()))
            run.errors.append(line);
    }
    run.transactions = parseTransactions(r.out, run.accountIds);
    return run;
}

OnsgmlsRun runOnsgmls(const QByteArray &document)
{
    OnsgmlsRun run;
    const QString dtd = dtdDir();
    // onsgmls gets only the bytes from <OFX> on, because the OFX header lines before it are not
    // SGML that the DTD describes.
    const qsizetype bodyStart = document.indexOf("<OFX>");
    if (dtd.isEmpty() || bodyStart < 0) {
        run.exitCode = -3;
        run.errors.append(dtd.isEmpty() ? u"ofx160.dtd not found: install libofx-dev"_s
                                        : u"no <OFX> line in the document"_s);
        return run;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(u"body.sgml"_s);
    if (!dir.isValid() || !writeFile(path, document.mid(bodyStart))) {
        run.errors.append(u"cannot write the temporary file"_s);
        return run;
    }
    const ProcessResult r = runTool(u"onsgmls"_s, {dtd + u"/opensp.dcl"_s, dtd + u"/ofx160.dtd"_s, path});
    run.exitCode = r.exitCode;
    for (const QString &line : r.err.split(u'\n')) {
        // Complaints about non SGML character numbers are dropped, so bytes outside the
        // declaration's character set do not count as errors.
        if (line.isEmpty() || line.contains(u"non SGML character number"_s))
            continue;
        run.errors.append(line);
    }
    for (const QString &line : r.out.split(u'\n')) {
        // In onsgmls output, a line "(STMTTRN" opens one STMTTRN element, so this count is the
        // number of transactions in the body.
        if (line == u"(STMTTRN"_s)
            ++run.transactionCount;
    }
    return run;
}

} // namespace testsupport
