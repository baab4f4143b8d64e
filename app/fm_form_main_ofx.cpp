#include "fm_form_main_ofx.h"

#include <algorithm>

#include "formats/OFXParser.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlNumbers.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString ofxExtension = u".OFX"_s;
// Lines gathered before a drain takes them: large enough to encode in long pieces, small beside a whole document.
constexpr qsizetype drainLines = 4096;

} // namespace

QString ProposedOFXFileName(const QString &inputPath)
{
    const QString name = inputPath.mid(inputPath.lastIndexOf(u'/') + 1);
    QString proposed = rtl::changeFileExt(name, QString());
    if (rtl::extractFileExt(inputPath).toUpper() == ofxExtension)
        proposed += u"-new"_s;
    return rtl::changeFileExt(proposed, ofxExtension);
}

QString OFXTargetPath(const QString &confirmedPath)
{
    // Names are case-sensitive here: "result.ofx" as typed is the file the user meant.
    if (rtl::extractFileExt(confirmedPath).compare(ofxExtension, Qt::CaseInsensitive) == 0)
        return confirmedPath;
    return rtl::changeFileExt(confirmedPath, ofxExtension);
}

TTextEncoding OFXOutputEncoding(const QString &encodingText)
{
    if (encodingText == u"Japanese"_s)
        return {u"windows-31j"_s, false};
    if (encodingText == u"Hebrew"_s)
        return {u"windows-1255"_s, false};
    if (encodingText == u"Unicode"_s || encodingText == u"UTF8"_s)
        return {u"UTF-8"_s, true};
    return ansiTextEncoding();
}

QString NormalizeINTUBID(const QString &text)
{
    QString s = text.trimmed();
    s.remove(u' ');
    int value = 0;
    if (!rtl::tryReadInt(s, value) || value == 0)
        return u"3000"_s;
    return s;
}

double OFXBalanceValue(const QString &text)
{
    double value = 0;
    return rtl::tryReadFloat(text, value, u'.', rtl::FloatExponent) ? value : 0;
}

void ApplyOFXWriterOptions(const TOFXSaveOptions &options)
{
    TOFXParser::SetNonNumericChecks(true);
    TOFXParser::SetDeterministicReference(options.deterministicReference);
    if (options.currency)
        TOFXParser::SetDefaultCurrency(*options.currency);
    TOFXParser::SetOFXVersion(options.ofxVersion);
    TOFXParser::SetDefaultAccountID(u"1"_s);
    TOFXParser::SetDefaultBankID(options.bankID);
    TOFXParser::SetBranchID(options.branchID);
    TOFXParser::SetEncoding(options.encoding);
    TOFXParser::SetBalance(OFXBalanceValue(options.balance));
}

void PrepareOFXAccountType(QStringList &OFXLines, const TParsedTransactionList &transactions,
                           std::span<const quint8> types, const TOFXLineSink &drain)
{
    TParsedAccount *current = nullptr;
    bool messageSetOpen = false;
    bool statementOpen = false;
    int lastType = -1;
    const TSecurityList securities;

    for (const auto &T : transactions) {
        if (T->AmountIn() == 0 && T->AmountOut() == 0)
            continue;
        TParsedAccount *A = T->Account();
        if (!A)
            continue;
        if (!A->TargetAccountRawType().isEmpty())
            A->SetAccountType(TParsedAccount::GetAccountType(A->TargetAccountRawType()));
        if (!A->TargetAccountID().isEmpty())
            A->SetAccountID(A->TargetAccountID());
        lastType = A->AccountType();
        if (std::find(types.begin(), types.end(), A->AccountType()) == types.end())
            continue;
        if (!messageSetOpen) {
            TOFXParser::AddAccountTypeHeader(OFXLines, *A);
            messageSetOpen = true;
        }
        if (A != current) {
            if (statementOpen)
                TOFXParser::AddAccountFooter(OFXLines, *current);
            TOFXParser::AddAccountHeader(OFXLines, *A);
            current = A;
            statementOpen = true;
        }
        TOFXParser::AddTransaction(OFXLines, *T);
        if (drain && OFXLines.size() >= drainLines)
            drain(OFXLines);
    }
    if (statementOpen)
        TOFXParser::AddAccountFooter(OFXLines, *current);
    if (messageSetOpen) {
        TOFXParser::AddAccountTypeFooter(OFXLines, *current);
        if (lastType == TParsedAccount::Investment)
            TOFXParser::OFXSecurities(OFXLines, securities);
    }
}

QStringList BuildOFXLines(const TParsedTransactionList &transactions, const TOFXSaveOptions &options,
                          const TOFXLineSink &drain)
{
    const DecimalSeparatorScope dot(u'.'); // OFX amounts and the balance text use "." whatever the locale says
    ApplyOFXWriterOptions(options);
    QStringList OFXLines;
    TOFXParser::AddOFXHeader(OFXLines, options.intuBid);
    PrepareOFXAccountType(OFXLines, transactions, BankPassTypes, drain);
    PrepareOFXAccountType(OFXLines, transactions, CreditCardPassTypes, drain);
    TOFXParser::AddOFXFooter(OFXLines);
    return OFXLines;
}

std::optional<QByteArray> EncodeOFXDocument(const TParsedTransactionList &transactions, const TOFXSaveOptions &options)
{
    TLineEncoder encoder(OFXOutputEncoding(options.encoding));
    // the document is built even then: building applies the accounts' target types and numbers
    QStringList rest = BuildOFXLines(transactions, options, [&encoder](QStringList &lines) { encoder.add(lines); });
    if (!encoder.isValid())
        return std::nullopt;
    encoder.add(rest);
    return encoder.take();
}

TSaveResult WriteOFXFile(const QString &path, const TParsedTransactionList &transactions,
                         const TOFXSaveOptions &options)
{
    TLineEncoder encoder(OFXOutputEncoding(options.encoding));
    if (!encoder.isValid()) {
        BuildOFXLines(transactions, options, [](QStringList &lines) { lines.clear(); });
        return {TSaveResult::Step::Write, u"unknown text encoding"_s};
    }
    // written as it is built: a statement of a million rows is never held whole, neither as text nor as bytes
    TStreamedSave file(path);
    QStringList rest = BuildOFXLines(transactions, options, [&](QStringList &lines) {
        encoder.add(lines);
        file.write(encoder.takeEncoded());
    });
    encoder.add(rest);
    file.write(encoder.take());
    return file.finish();
}
