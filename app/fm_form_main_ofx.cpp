#include "fm_form_main_ofx.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "formats/OFXParser.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlNumbers.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString ofxExtension = u".OFX"_s;
// Lines gathered before a drain takes them: large enough to encode in long pieces, small beside a whole document.
constexpr qsizetype drainLines = 4096;
// The same for a document written as one text, in UTF-16 units.
constexpr qsizetype drainUnits = 64 * 1024;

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

qsizetype WrittenTransactionCount(const TParsedTransactionList &transactions)
{
    return std::count_if(transactions.cbegin(), transactions.cend(), [](const auto &T) { return IsWrittenToOFX(*T); });
}

qsizetype TransactionsLosingLetters(const TParsedTransactionList &transactions, const TTextEncoding &encoding)
{
    TEncodingFit fit(encoding);
    if (!fit.isValid())
        return 0;
    return std::count_if(transactions.cbegin(), transactions.cend(), [&fit](const auto &T) {
        return IsWrittenToOFX(*T) && !(fit.holds(T->MappedPayee()) && fit.holds(T->Memo()));
    });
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

namespace {

// The grid shows a written transaction's check number as the file has it: "<12>" becomes "12" once converted. A split
// parent is written as its parts, which the grid does not show. Markup alone ("<br>") stays: emptied, it would make
// the row a debit instead of a check at the next Convert.
void showWrittenCheckNumber(TParsedTransaction &T, const TOFXWriterOptions &options)
{
    if (T.CheckNum().isEmpty() || (T.SplitParent() && options.SplitTransactionsSeparate))
        return;
    const QString written = StripOFXMarkup(T.CheckNum());
    if (!written.isEmpty() && written != T.CheckNum())
        T.SetCheckNum(written);
}

// The bank or credit-card pass into any line target; drain runs after every transaction. Whether an account the
// pass met has one of laterTypes, which a later pass writes: every account with a transaction is met, its target
// type applied.
template <typename Drain>
bool prepareAccounts(TOFXWriter &writer, TOFXLines OFXLines, const TParsedTransactionList &transactions,
                     std::span<const quint8> types, const Drain &drain, std::span<const quint8> laterTypes = {})
{
    TParsedAccount *current = nullptr;
    bool messageSetOpen = false;
    bool statementOpen = false;
    int lastType = -1;
    const TSecurityList securities;
    const TParsedAccount *applied = nullptr;
    bool inPass = false;
    bool laterMet = false;

    for (const auto &T : transactions) {
        if (!IsWrittenToOFX(*T))
            continue;
        TParsedAccount *A = T->Account();
        if (!A)
            continue;
        // applied again to the same account, the target type and number change nothing
        if (A != applied) {
            if (!A->TargetAccountRawType().isEmpty())
                A->SetAccountType(TParsedAccount::GetAccountType(A->TargetAccountRawType()));
            if (!A->TargetAccountID().isEmpty())
                A->SetAccountID(A->TargetAccountID());
            applied = A;
            inPass = std::find(types.begin(), types.end(), A->AccountType()) != types.end();
            laterMet = laterMet
                       || std::find(laterTypes.begin(), laterTypes.end(), A->AccountType()) != laterTypes.end();
        }
        lastType = A->AccountType();
        if (!inPass)
            continue;
        if (!messageSetOpen) {
            writer.AddAccountTypeHeader(OFXLines, *A);
            messageSetOpen = true;
        }
        if (A != current) {
            if (statementOpen)
                writer.AddAccountFooter(OFXLines, *current);
            writer.AddAccountHeader(OFXLines, *A);
            current = A;
            statementOpen = true;
        }
        writer.AddTransaction(OFXLines, *T);
        showWrittenCheckNumber(*T, writer.options());
        drain();
    }
    if (statementOpen)
        writer.AddAccountFooter(OFXLines, *current);
    if (messageSetOpen) {
        writer.AddAccountTypeFooter(OFXLines, *current);
        if (lastType == TParsedAccount::Investment)
            writer.OFXSecurities(OFXLines, securities);
    }
    return laterMet;
}

template <typename Drain>
void buildDocument(TOFXLines OFXLines, const TParsedTransactionList &transactions, const TOFXSaveOptions &options,
                   const Drain &drain)
{
    const DecimalSeparatorScope dot(u'.'); // OFX amounts and the balance text use "." whatever the locale says
    ApplyOFXWriterOptions(options);
    // the options as this save set them, whatever changes them while it writes
    const TOFXWriterOptions writerOptions = TOFXParser::options();
    TOFXWriter writer(writerOptions);
    writer.AddOFXHeader(OFXLines, options.intuBid);
    // without a card account the card pass would write nothing and apply the same target types again
    if (prepareAccounts(writer, OFXLines, transactions, BankPassTypes, drain, CreditCardPassTypes))
        prepareAccounts(writer, OFXLines, transactions, CreditCardPassTypes, drain);
    writer.AddOFXFooter(OFXLines);
}

// The document as one text (LF after every line) handed to encode in pieces of about drainUnits; the last piece
// is left in text.
template <typename Encode>
void buildDocumentText(QString &text, const TParsedTransactionList &transactions, const TOFXSaveOptions &options,
                       const Encode &encode)
{
    text.reserve(drainUnits + 4096);
    buildDocument(text, transactions, options, [&]() {
        if (text.size() >= drainUnits)
            encode(text);
    });
}

} // namespace

void PrepareOFXAccountType(QStringList &OFXLines, const TParsedTransactionList &transactions,
                           std::span<const quint8> types, const TOFXLineSink &drain)
{
    TOFXWriter writer(TOFXParser::options());
    prepareAccounts(writer, OFXLines, transactions, types, [&]() {
        if (drain && OFXLines.size() >= drainLines)
            drain(OFXLines);
    });
}

QStringList BuildOFXLines(const TParsedTransactionList &transactions, const TOFXSaveOptions &options,
                          const TOFXLineSink &drain)
{
    QStringList OFXLines;
    buildDocument(OFXLines, transactions, options, [&]() {
        if (drain && OFXLines.size() >= drainLines)
            drain(OFXLines);
    });
    return OFXLines;
}

std::optional<QByteArray> EncodeOFXDocument(const TParsedTransactionList &transactions, const TOFXSaveOptions &options)
{
    TLineEncoder encoder(OFXOutputEncoding(options.encoding));
    // the document is built even then: building applies the accounts' target types and numbers
    QString text;
    buildDocumentText(text, transactions, options, [&encoder](QString &piece) { encoder.addText(piece); });
    if (!encoder.isValid())
        return std::nullopt;
    encoder.addText(text);
    return encoder.take();
}

namespace {

// The pieces of a long document encoded and written on a second thread while the next ones are built. The thread
// starts with the first piece: a short document is written where it is built.
class PieceWriter
{
public:
    PieceWriter(TLineEncoder &encoder, TStreamedSave &file)
        : m_encoder(encoder)
        , m_file(file)
    {
    }
    PieceWriter(const PieceWriter &) = delete;
    PieceWriter &operator=(const PieceWriter &) = delete;
    ~PieceWriter() { stop(); }

    // Takes the piece, leaving an empty text with room in its place.
    void hand(QString &piece)
    {
        if (!m_started) {
            m_started = true;
            try {
                m_thread = std::thread(&PieceWriter::run, this);
            } catch (const std::system_error &) {
                m_inline = true;
            }
        }
        if (m_inline) {
            write(piece);
            return;
        }
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_full.size() < kInFlight || m_failure; });
        if (m_failure)
            std::rethrow_exception(m_failure);
        m_full.push_back(std::move(piece));
        if (!m_spare.empty()) {
            piece = std::move(m_spare.back());
            m_spare.pop_back();
        } else {
            piece = QString();
            piece.reserve(drainUnits + 4096);
        }
        m_changed.notify_all();
    }

    // Every piece handed is written once this returns.
    void finish()
    {
        stop();
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    static constexpr std::size_t kInFlight = 4;

    void write(QString &piece)
    {
        m_encoder.addText(piece);
        m_file.write(m_encoder.takeEncoded());
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        while (true) {
            m_changed.wait(lock, [this] { return !m_full.empty() || m_done; });
            if (m_full.empty())
                return;
            QString piece = std::move(m_full.front());
            lock.unlock();
            try {
                write(piece);
            } catch (...) {
                lock.lock();
                m_failure = std::current_exception();
                m_changed.notify_all();
                return;
            }
            lock.lock();
            m_full.pop_front();
            m_spare.push_back(std::move(piece));
            m_changed.notify_all();
        }
    }

    void stop()
    {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    TLineEncoder &m_encoder;
    TStreamedSave &m_file;
    bool m_started = false;
    bool m_inline = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QString> m_full; // the front one is being written
    std::vector<QString> m_spare;
    bool m_done = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

} // namespace

TSaveResult WriteOFXFile(const QString &path, const TParsedTransactionList &transactions,
                         const TOFXSaveOptions &options)
{
    TLineEncoder encoder(OFXOutputEncoding(options.encoding));
    QString text;
    if (!encoder.isValid()) {
        buildDocumentText(text, transactions, options, [](QString &piece) { piece.resize(0); });
        return {TSaveResult::Step::Write, u"unknown text encoding"_s};
    }
    // written as it is built: a statement of a million rows is never held whole, neither as text nor as bytes
    TStreamedSave file(path);
    PieceWriter writer(encoder, file);
    buildDocumentText(text, transactions, options, [&writer](QString &piece) { writer.hand(piece); });
    writer.finish();
    encoder.addText(text);
    file.write(encoder.take());
    return file.finish();
}
