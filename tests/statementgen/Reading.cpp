/*
 * Puts one generated statement through the import path (file bytes read and decoded, CSV layout
 * detected, rows scanned and post-processed, OFX lines built) and checks the OFX's transactions
 * against the statement's truth rows. readStatement drives the path and hands the OFX lines to
 * transactionsOf and compare, which fill a Reading with sorted failure kinds and up to eight
 * detail lines. smallestFailingShape and isTolerated call readStatement again on plainer shapes,
 * readTolerated parses the list isTolerated consults, and writeStatement saves a statement with
 * its truth. readStatement sets the clock, format settings, date helper and parser options for
 * each statement and leaves them set.
 */
#include "Reading.h"

#include <algorithm>
#include <exception>

#include <QFile>
#include <QLocale>

#include "fm_form_main_load.h"
#include "fm_form_main_ofx.h"
#include "formats/CSVParser.h"
#include "formats/OFXParser.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"

using namespace Qt::Literals::StringLiterals;

namespace statementgen {
namespace {

// One STMTTRN read back from the OFX text; a tag that is absent leaves its field at the default
// here (invalid date, 0 cents, empty name and check).
struct Written
{
    // Any time of day after the eight date digits is dropped when this is filled.
    QDate date;
    // The amount in hundredths, signed as written.
    qint64 cents = 0;
    QString name;
    QString check;
};

QString unescaped(QString text)
{
    // &amp; is replaced last, so "&amp;lt;" becomes "&lt;" and is not decoded a second time into
    // "<".
    text.replace(u"&lt;"_s, u"<"_s);
    text.replace(u"&gt;"_s, u">"_s);
    text.replace(u"&amp;"_s, u"&"_s);
    return text;
}

// The transactions of an OFX document as a reader takes them: date, amount and name of every STMTTRN.
std::vector<Written> transactionsOf(const QStringList &ofx)
{
    // Works line by line and expects each tag and its value on one trimmed line. Lines outside a
    // STMTTRN block are ignored, a block with no closing tag is dropped, and a closing tag with no
    // opening one adds nothing.
    std::vector<Written> result;
    Written current;
    bool inside = false;
    for (const QString &raw : ofx) {
        const QString line = raw.trimmed();
        if (line == u"<STMTTRN>"_s) {
            // Resets the fields so nothing carries over from the previous transaction.
            current = Written();
            inside = true;
        } else if (line == u"</STMTTRN>"_s) {
            if (inside)
                result.push_back(current);
            inside = false;
        } else if (inside && line.startsWith(u"<DTPOSTED>"_s)) {
            // Skips the 10 characters of "<DTPOSTED>" and parses the next eight as yyyyMMdd; text
            // that is not such a date gives an invalid QDate.
            current.date = QDate::fromString(line.mid(10, 8), u"yyyyMMdd"_s);
        } else if (inside && line.startsWith(u"<TRNAMT>"_s)) {
            // The amount is parsed as text, not as a double: "-12.5" gives minus, parts "12" and
            // "5", 1200 + 50 ("5" padded to "50") = 1250, then -1250. A third decimal digit is
            // cut, not rounded.
            const QString amount = line.mid(8);
            const bool minus = amount.startsWith(u'-');
            const QStringList parts = amount.mid(minus ? 1 : 0).split(u'.');
            qint64 cents = parts.value(0).toLongLong() * 100;
            if (parts.size() > 1)
                cents += parts[1].left(2).leftJustified(2, u'0').toLongLong();
            current.cents = minus ? -cents : cents;
        } else if (inside && line.startsWith(u"<NAME>"_s)) {
            // The payee is unescaped so the comparison sees the characters the OFX encoded.
            current.name = unescaped(line.mid(6));
        } else if (inside && line.startsWith(u"<CHECKNUM>"_s)) {
            current.check = unescaped(line.mid(10));
        }
    }
    return result;
}

// Letters and digits only, in capitals: a payee's spacing, case and punctuation are the bank's.
QString bare(const QString &text)
{
    // NFKC runs before upper-casing so compatibility and fullwidth forms fold to plain letters:
    // "ＡＴＭ-1" becomes "ATM1".
    const QString folded = text.normalized(QString::NormalizationForm_KC).toUpper();
    QString out;
    out.reserve(folded.size());
    for (const QChar c : folded)
        if (c.isLetterOrNumber())
            out += c;
    return out;
}

constexpr int NameLimit = 32; // the OFX writer's cut

// The words of a text of three letters or more, in capitals.
QStringList words(const QString &text)
{
    QStringList result;
    // Splits on spaces before stripping, so "B.V." becomes "BV" and is dropped by the three-letter
    // minimum rather than joined to a neighbour.
    for (const QString &w : text.normalized(QString::NormalizationForm_KC).toUpper().split(u' ', Qt::SkipEmptyParts)) {
        const QString b = bare(w);
        if (b.size() >= 3)
            result << b;
    }
    return result;
}

bool payeeMatches(const QString &written, const TruthRow &row)
{
    const QString &truth = row.payee;
    // For a payee taken from a label, one shared word of three or more letters is enough; if none
    // is shared the bare comparisons below still apply.
    if (row.source == PayeeSource::Label) {
        const QStringList mine = words(written);
        const QStringList label = words(truth);
        if (std::any_of(mine.begin(), mine.end(), [&](const QString &w) { return label.contains(w); }))
            return true;
    }
    const QString w = bare(written), t = bare(truth);
    // A truth with no letters or digits accepts any written name, even an empty one.
    if (t.isEmpty())
        return true;
    if (w.isEmpty())
        return false;
    // Containment runs one way: a written name holding the whole truth plus extra text matches, a
    // written name that is only part of the truth does not, unless a rule below lets it.
    if (w.contains(t))
        return true;
    // "Musterfirma" of "Musterfirma GmbH": the name without its legal form
    if (w.size() >= 3 && t.startsWith(w) && w.size() * 2 >= t.size())
        return true;
    // cut at the writer's limit somewhere inside the name
    if (written.trimmed().size() >= NameLimit - 2) {
        // Looks for the longest tail of the written name equal to a head of the truth, down to
        // four characters (or the truth's length if shorter): written "...XYZNORDWE" against truth
        // "NORDWERK" matches at k = 6.
        for (qsizetype k = std::min(w.size(), t.size()); k >= std::min<qsizetype>(4, t.size()); --k)
            if (w.right(k) == t.left(k))
                return true;
    }
    return false;
}

QString money(qint64 cents)
{
    // The sign is taken off first so / and % work on a non-negative value: money(-1250) is
    // "-12.50" and money(5) is "0.05".
    const qint64 m = cents < 0 ? -cents : cents;
    return (cents < 0 ? u"-"_s : QString()) + QString::number(m / 100) + u'.'
           + QString::number(m % 100).rightJustified(2, u'0');
}

bool dateFits(const TruthRow &t, const QDate &d)
{
    // An invalid otherDate never matches, so a truth row without one accepts only its own date.
    return d == t.date || (t.otherDate.isValid() && d == t.otherDate);
}

void compare(const Statement &st, const std::vector<Written> &written, Reading &reading)
{
    const std::vector<TruthRow> &truth = st.truth;
    std::vector<int> byTruth(truth.size(), -1); // the written row each truth row met
    std::vector<bool> used(written.size(), false);
    QStringList kinds;
    QStringList details;
    // Records each kind once but keeps only the first eight detail lines, so later differences
    // still count in failures without a line of their own.
    const auto note = [&](const QString &kind, const QString &what) {
        if (!kinds.contains(kind))
            kinds << kind;
        if (details.size() < 8)
            details << kind + u": "_s + what;
    };
    // One matching pass: each truth row not yet matched takes the first unused written row that
    // fits, in truth order. Passes run strictest first, so a pair made by an earlier pass is never
    // broken by a looser one; an empty kind marks the exact pass and records nothing.
    const auto take = [&](const std::function<bool(const TruthRow &, const Written &)> &fits, const QString &kind) {
        for (size_t i = 0; i < truth.size(); ++i) {
            if (byTruth[i] >= 0)
                continue;
            for (size_t j = 0; j < written.size(); ++j) {
                if (used[j] || !fits(truth[i], written[j]))
                    continue;
                byTruth[i] = int(j);
                used[j] = true;
                if (!kind.isEmpty())
                    note(kind, u"row "_s + QString::number(i + 1) + u" "_s + truth[i].date.toString(Qt::ISODate)
                                   + u" "_s + money(truth[i].cents) + u" written as "_s
                                   + written[j].date.toString(Qt::ISODate) + u" "_s + money(written[j].cents));
                break;
            }
        }
    };
    take([](const TruthRow &t, const Written &w) { return w.cents == t.cents && dateFits(t, w.date); }, QString());
    // The looser passes, in order: flipped sign on a fitting date, right amount on another date,
    // flipped sign on any date, then a fitting date with a different amount. A truth row left
    // after all five counts as lost.
    take([](const TruthRow &t, const Written &w) { return w.cents == -t.cents && dateFits(t, w.date); },
         u"wrong-sign"_s);
    take([](const TruthRow &t, const Written &w) { return w.cents == t.cents; }, u"wrong-date"_s);
    take([](const TruthRow &t, const Written &w) { return w.cents == -t.cents; }, u"wrong-sign"_s);
    // Zero amounts on either side are kept out of this pass, so a zero truth row can only meet a
    // written row by amount in the passes above.
    take([](const TruthRow &t, const Written &w) { return dateFits(t, w.date) && t.cents != 0 && w.cents != 0; },
         u"wrong-amount"_s);

    for (size_t i = 0; i < truth.size(); ++i) {
        if (byTruth[i] < 0) {
            note(u"lost-rows"_s, u"row "_s + QString::number(i + 1) + u" "_s + truth[i].date.toString(Qt::ISODate)
                                     + u" "_s + money(truth[i].cents) + u" "_s + truth[i].payee);
            continue;
        }
        const Written &w = written[size_t(byTruth[i])];
        const QString kind = truth[i].source == PayeeSource::Column        ? u"wrong-payee"_s
                             : truth[i].source == PayeeSource::Description ? u"wrong-payee-in-text"_s
                                                                           : u"wrong-payee-label"_s;
        // Check and payee are compared only for matched pairs; a written row without CHECKNUM has
        // an empty check, which agrees only with an empty truth check.
        if (w.check != truth[i].check)
            note(u"wrong-check-number"_s, u"row "_s + QString::number(i + 1) + u" check \""_s + truth[i].check
                                              + u"\" written as \""_s + w.check + u'"');
        if (!payeeMatches(w.name, truth[i]))
            note(kind, u"row "_s + QString::number(i + 1) + u" \""_s + truth[i].payee + u"\" written as \""_s + w.name
                           + u'"');
    }
    for (size_t j = 0; j < written.size(); ++j) {
        if (used[j])
            continue;
        QString kind = u"extra-rows"_s;
        // A leftover written row is put down to a left-out row of the same amount in either sign.
        // A left-out row with no date or the same date decides it and ends the search; otherwise
        // the first amount-only match sets the kind, and later amount-only ones cannot change it
        // since kind is no longer "extra-rows".
        for (const LeftOutRow &r : st.leftOut) {
            const bool sameMoney = r.cents == written[j].cents || r.cents == -written[j].cents;
            if (sameMoney && (!r.date.isValid() || r.date == written[j].date || kind == u"extra-rows"_s)) {
                kind = r.why + u"-row-written"_s;
                if (!r.date.isValid() || r.date == written[j].date)
                    break;
            }
        }
        note(kind, written[j].date.toString(Qt::ISODate) + u" "_s + money(written[j].cents) + u" \""_s + written[j].name
                       + u'"');
    }
    // With nothing written, this single kind replaces lost-rows and every other kind noted.
    if (written.empty() && !truth.empty())
        kinds = QStringList{u"nothing-written"_s};
    // Sorts by place in allFailureKinds, gravest first; a kind missing from that list has index -1
    // and sorts ahead of all listed ones.
    const QStringList order = allFailureKinds();
    std::sort(kinds.begin(), kinds.end(),
              [&](const QString &a, const QString &b) { return order.indexOf(a) < order.indexOf(b); });
    reading.failures = kinds;
    reading.detail = details.join(u'\n');
}

} // namespace

QStringList allFailureKinds()
{
    // compare's ranking: a kind built from a left-out row's why falls into place only if the
    // resulting text is listed here.
    return {u"exception"_s,           u"not-read"_s,
            u"nothing-written"_s,     u"lost-rows"_s,
            u"opening-row-written"_s, u"closing-row-written"_s,
            u"total-row-written"_s,   u"pending-row-written"_s,
            u"extra-rows"_s,          u"wrong-sign"_s,
            u"wrong-amount"_s,        u"wrong-date"_s,
            u"wrong-payee"_s,         u"wrong-payee-in-text"_s,
            u"wrong-payee-label"_s,   u"wrong-check-number"_s};
}

Reading readStatement(const Statement &st, const QDir &folder)
{
    Reading reading;
    // the user's machine on the day the statement is read
    Clock::setFixed(st.clock, 0);
    // These set process-wide state so each statement is read under its own locale and clock;
    // nothing here restores it.
    InitFormatSettings(QLocale(st.userLocale));
    TDateHelper::initialize();
    initCSVParser();
    TOFXParser::initOptions();

    const QString path = folder.filePath(st.fileName);
    {
        QFile file(path);
        // A short write counts like a failed open: the statement is reported not-read and nothing
        // is parsed.
        if (!file.open(QIODevice::WriteOnly) || file.write(st.bytes) != st.bytes.size()) {
            reading.failures << u"not-read"_s;
            reading.detail = u"cannot write "_s + path;
            return reading;
        }
    }
    try {
        // Reading from a real file puts the bytes through the same decoding and line splitting as
        // an import.
        textfile::TextFileLines read = readTextStatement(path, inputEncodingName(st.windowEncoding));
        if (!read.ok()) {
            reading.failures << u"not-read"_s;
            reading.detail = openFailureMessage(read.failure);
            QFile::remove(path);
            return reading;
        }
        TLoadContext context = TLoadContext::fromDefaults();
        TCSVConfig config;
        // Layout detection gets the statement's windowOrder, and the detected config drives the
        // scan that fills list.
        DetectCSVConfig(context, read.lines, st.windowOrder, config);
        TParsedTransactionList list;
        QStringList header;
        ScanCSV(context, read.lines, config, &header, st.fileName, {}, {}, &list);
        PostParseTransactions(context, list, false);
        TOFXSaveOptions options;
        options.encoding = u"UTF8"_s; // letters as they are: the payee is compared, not the code page
        const QStringList ofx = BuildOFXLines(list, options);
        list.clear();
        finalizeTransactionModel();
        compare(st, transactionsOf(ofx), reading);
    } catch (const std::exception &e) {
        reading.failures = QStringList{u"exception"_s};
        reading.detail = QString::fromLocal8Bit(e.what());
    }
    QFile::remove(path);
    return reading;
}

Shape smallestFailingShape(const Shape &shape, const QStringList &failures, const QDir &folder)
{
    if (failures.isEmpty())
        return shape;
    // Only this first kind must persist in a trial; other kinds may come or go.
    const QString kind = failures.first();
    const auto stillFails = [&](const Shape &trial) {
        const Statement st = makeStatement(trial);
        // A shape the generator cannot decide on counts as not failing, so it is never kept.
        if (!st.undecidable.isEmpty())
            return false;
        return readStatement(st, folder).failures.contains(kind);
    };
    // The start is put through makeStatement so it is the shape the generator builds from the one
    // given.
    Shape best = makeStatement(shape).shape;
    // At most two passes: a feature made plain in the first can let another that did not reduce be
    // made plain in the second. A pass that changes nothing ends the loop.
    for (int pass = 0; pass < 2; ++pass) {
        bool changed = false;
        for (const QString &feature : features(best)) {
            Shape trial = best;
            if (!makePlain(trial, feature))
                continue;
            trial = makeStatement(trial).shape;
            if (stillFails(trial)) {
                best = trial;
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    // Tries the listed counts below the current one from small to large and keeps the first that
    // still fails: from 10 rows it tries 3, 4, 5, 6 and 8, or keeps 10.
    for (const int rows : {3, 4, 5, 6, 8, 10, 12, 16}) {
        if (rows >= best.rows)
            break;
        Shape trial = best;
        trial.rows = rows;
        if (stillFails(trial)) {
            best = trial;
            break;
        }
    }
    return best;
}

QStringList readTolerated(const QString &path)
{
    QStringList names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    // Each line keeps the text before '#', trimmed, and of that the first word before a space or
    // tab: "wrong-date  reason # note" yields "wrong-date". An unreadable file gives an empty
    // list.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString text = line.section(u'#', 0, 0).trimmed();
        if (!text.isEmpty())
            names << text.section(u' ', 0, 0).section(u'\t', 0, 0);
    }
    return names;
}

bool isTolerated(const Statement &st, const Reading &reading, const QStringList &listed, const QDir &folder)
{
    QStringList mine;
    // The list mixes feature names and failure kinds, so one lookup picks out the listed features
    // this statement has.
    for (const QString &f : features(st.shape))
        if (listed.contains(f))
            mine << f;
    const auto onlyListedKinds = [&](const Reading &r) {
        return std::all_of(r.failures.begin(), r.failures.end(), [&](const QString &k) { return listed.contains(k); });
    };
    // With no listed feature present, the statement is tolerated only if every failure kind is
    // listed; all_of over no failures is true.
    if (mine.isEmpty())
        return onlyListedKinds(reading);
    Shape plain = st.shape;
    for (const QString &f : mine)
        makePlain(plain, f);
    const Statement without = makeStatement(plain);
    // A plainer statement the generator cannot decide on is tolerated without being read.
    if (!without.undecidable.isEmpty())
        return true;
    return onlyListedKinds(readStatement(without, folder));
}

QString writeStatement(const Statement &st, const QDir &folder, const QString &extra)
{
    // Creates the folder if needed; open failures are not reported and the path is returned either
    // way.
    folder.mkpath(u"."_s);
    const QString path = folder.filePath(st.fileName);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(st.bytes);
    QFile truth(path + u".truth.txt"_s);
    // The truth file gets the statement's truth text with extra appended, written as UTF-8.
    if (truth.open(QIODevice::WriteOnly))
        truth.write((st.truthText() + extra).toUtf8());
    return path;
}

} // namespace statementgen
