// Reads any number of made statements with new seeds and tells each class of failure: how many, the features it
// needs (the statement's features made plain one by one while it still fails the same way), and the path of one
// smallest example written beside its truth.
// usage: read_generated COUNT [SEED] [--write DIR] [--all] [--budget N] [--untolerated FILE] [--needed FILE]
//   --write DIR         the smallest example of each class, and with --all every failing statement, with their truths
//   --budget N          statements pinned down feature by feature at most (default 600); the rest join the class
//                       whose features they hold
//   --untolerated FILE  only the failures the tolerated list FILE does not cover (as the test judges them)
//   --needed FILE       for each line of the tolerated list FILE, how many statements fail without it: a line
//                       no statement needs can go (the test reads COUNT 2000, SEED 1)
#include <cstdio>
#include <map>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "Generator.h"
#include "Reading.h"

using namespace Qt::Literals::StringLiterals;
using namespace statementgen;

namespace {

struct FailureClass
{
    QString kind;
    QStringList needs; // the features the failure needs
    int count = 0;
    QString example; // path of the smallest example
    qsizetype exampleSize = -1;
    QString detail;
};

bool holdsAll(const QStringList &have, const QStringList &needs)
{
    return std::all_of(needs.begin(), needs.end(), [&](const QString &f) { return have.contains(f); });
}

// For each tolerated line, the statements that fail untolerated once it is gone.
int tellNeeded(qint64 count, quint64 seed, const QStringList &listed, const QDir &folder)
{
    struct Failing
    {
        Statement statement;
        Reading reading;
    };
    std::vector<Failing> failing;
    for (qint64 i = 0; i < count; ++i) {
        Statement st = makeStatement(randomShape(statementSeed(seed, quint64(i))));
        if (!st.undecidable.isEmpty())
            continue;
        Reading r = readStatement(st, folder);
        if (!r.ok())
            failing.push_back({std::move(st), std::move(r)});
    }
    int untolerated = 0;
    for (const Failing &f : failing)
        untolerated += isTolerated(f.statement, f.reading, listed, folder) ? 0 : 1;
    std::printf("seed %llu: %lld statements, %zu failing, %d of them untolerated with the whole list\n",
                (unsigned long long)seed, (long long)count, failing.size(), untolerated);
    for (const QString &line : listed) {
        QStringList without = listed;
        without.removeAll(line);
        int n = 0;
        for (const Failing &f : failing)
            if (f.statement.shape.seed != 0 && features(f.statement.shape).contains(line)
                && !isTolerated(f.statement, f.reading, without, folder))
                ++n;
        // a failure kind on the list is not a feature: every failing statement may need it
        if (!allFeatures().contains(line)) {
            n = 0;
            for (const Failing &f : failing)
                if (!isTolerated(f.statement, f.reading, without, folder))
                    ++n;
        }
        std::printf("%6d  %s\n", n, qPrintable(n == 0 ? line + u"  (not needed: take it out)"_s : line));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "usage: %s COUNT [SEED] [--write DIR] [--all] [--budget N] [--untolerated FILE] "
                     "[--needed FILE]\n",
                     argv[0]);
        return 2;
    }
    const qint64 count = args[1].toLongLong();
    quint64 seed = 0;
    QString writeTo;
    bool writeAll = false;
    int budget = 600;
    QString listFile;
    QString neededFile;
    for (qsizetype i = 2; i < args.size(); ++i) {
        if (args[i] == u"--write"_s && i + 1 < args.size())
            writeTo = args[++i];
        else if (args[i] == u"--all"_s)
            writeAll = true;
        else if (args[i] == u"--budget"_s && i + 1 < args.size())
            budget = args[++i].toInt();
        else if (args[i] == u"--untolerated"_s && i + 1 < args.size())
            listFile = args[++i];
        else if (args[i] == u"--needed"_s && i + 1 < args.size())
            neededFile = args[++i];
        else
            seed = args[i].toULongLong();
    }
    if (seed == 0)
        seed = quint64(QDateTime::currentMSecsSinceEpoch());

    QTemporaryDir work;
    const QDir folder(work.path());
    if (!neededFile.isEmpty())
        return tellNeeded(count, seed, readTolerated(neededFile), folder);
    const QDir out(writeTo.isEmpty() ? work.filePath(u"out"_s) : writeTo);
    if (!writeTo.isEmpty())
        out.mkpath(u"."_s);

    std::map<QString, int> undecidable;
    std::vector<FailureClass> classes;
    std::map<QString, int> unpinned; // failures left over once the budget is spent, by kind
    const QStringList listed = listFile.isEmpty() ? QStringList() : readTolerated(listFile);
    qint64 read = 0, failed = 0, tolerated = 0;
    QElapsedTimer clock;
    clock.start();
    for (qint64 i = 0; i < count; ++i) {
        const Statement st = makeStatement(randomShape(statementSeed(seed, quint64(i))));
        if (!st.undecidable.isEmpty()) {
            ++undecidable[st.undecidable];
            continue;
        }
        ++read;
        const Reading r = readStatement(st, folder);
        if (r.ok())
            continue;
        if (!listFile.isEmpty() && isTolerated(st, r, listed, folder)) {
            ++tolerated;
            continue;
        }
        ++failed;
        if (writeAll)
            writeStatement(st, QDir(out.filePath(u"all"_s)),
                           u"# failed: "_s + r.failures.join(u' ') + u'\n' + r.detail);
        const QString kind = r.failures.first();
        const QStringList have = features(st.shape);
        FailureClass *home = nullptr;
        for (FailureClass &c : classes)
            if (c.kind == kind && !c.needs.isEmpty() && holdsAll(have, c.needs) && (!home || c.count > home->count))
                home = &c;
        Statement example = st;
        if (!home && budget > 0) {
            --budget;
            example = makeStatement(smallestFailingShape(st.shape, r.failures, folder));
            const QStringList needs = features(example.shape);
            for (FailureClass &c : classes)
                if (c.kind == kind && c.needs == needs)
                    home = &c;
            if (!home) {
                classes.push_back({kind, needs, 0, QString(), -1, QString()});
                home = &classes.back();
            }
        }
        if (!home) {
            ++unpinned[kind];
            continue;
        }
        ++home->count;
        if (home->exampleSize < 0 || example.bytes.size() < home->exampleSize) {
            const Reading again = readStatement(example, folder);
            if (!again.failures.contains(kind))
                continue;
            home->exampleSize = example.bytes.size();
            home->detail = again.detail.section(u'\n', 0, 0);
            const QString name = kind + u'-' + QString::number(qsizetype(home - classes.data()));
            home->example = writeStatement(example, QDir(out.filePath(name)),
                                           u"# failed: "_s + again.failures.join(u' ') + u'\n' + again.detail + u'\n');
        }
    }
    std::sort(classes.begin(), classes.end(),
              [](const FailureClass &a, const FailureClass &b) { return a.count > b.count; });

    std::printf("seed %llu: %lld statements, %lld read, %lld failed%s, %.1f s\n", (unsigned long long)seed,
                (long long)count, (long long)read, (long long)failed,
                listFile.isEmpty() ? ""
                                   : qPrintable(u" untolerated ("_s + QString::number(tolerated) + u" tolerated)"_s),
                double(clock.elapsed()) / 1000.0);
    for (const auto &[reason, n] : undecidable)
        std::printf("undecidable %6d  %s\n", n, qPrintable(reason));
    for (const FailureClass &c : classes) {
        if (c.count == 0)
            continue;
        std::printf("%7d  %-20s needs: %s\n         e.g. %s\n         %s\n", c.count, qPrintable(c.kind),
                    c.needs.isEmpty() ? "(nothing: the plainest statement)" : qPrintable(c.needs.join(u' ')),
                    writeTo.isEmpty() ? "(--write DIR keeps it)" : qPrintable(c.example), qPrintable(c.detail));
    }
    for (const auto &[kind, n] : unpinned)
        std::printf("%7d  %-20s (not pinned down: raise --budget)\n", n, qPrintable(kind));
    return failed == 0 ? 0 : 1;
}
