#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <QTemporaryDir>

#include "Generator.h"
#include "Reading.h"

using namespace Qt::Literals::StringLiterals;
using namespace statementgen;

// A fixed set of made statements, each read as the window reads it and held against its truth. A statement whose
// shape nothing decides is skipped and counted. A failing statement passes only while tolerated-failures.txt names
// a feature of it or its kind of failure, and only when the same statement with every such feature made plain
// reads right or fails in listed kinds alone: a class taken off the list is checked from then on.

namespace {

constexpr quint64 RunSeed = 1;
constexpr int Parts = 4;
constexpr int PerPart = 500;

// The whole-shuffled run checks that the parts leave nothing behind for each other, not the statements again: it
// reads a few of each part.
int perPart()
{
    const int asked = qEnvironmentVariableIntValue("QUORLIN_GENERATED_PER_PART");
    return asked > 0 ? std::min(asked, PerPart) : PerPart;
}

QStringList tolerated()
{
    return readTolerated(QStringLiteral(QUORLIN_TOLERATED_FAILURES));
}

std::string shown(const Statement &st, const Reading &r)
{
    QString text = st.text;
    if (text.size() > 4000)
        text = text.left(4000) + u"\n..."_s;
    return (st.fileName + u" ("_s + r.failures.join(u", "_s) + u")\n"_s + r.detail + u"\n--- statement\n"_s + text
            + u"--- truth\n"_s + st.truthText())
        .toStdString();
}

class GeneratedStatements : public ::testing::TestWithParam<int>
{
};

} // namespace

TEST_P(GeneratedStatements, ReadAsTheirTruthSays)
{
    const QStringList listed = tolerated();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QDir folder(work.path());
    std::map<QString, int> skipped;
    int read = 0, passed = 0, toleratedCount = 0;
    const int count = perPart();
    const int first = GetParam() * PerPart;
    for (int i = first; i < first + count; ++i) {
        const Statement st = makeStatement(randomShape(statementSeed(RunSeed, quint64(i))));
        if (!st.undecidable.isEmpty()) {
            ++skipped[st.undecidable];
            continue;
        }
        ++read;
        const Reading r = readStatement(st, folder);
        if (r.ok()) {
            ++passed;
            continue;
        }
        if (isTolerated(st, r, listed, folder)) {
            ++toleratedCount;
            continue;
        }
        ADD_FAILURE() << "statement " << i << ", features " << features(st.shape).join(u' ').toStdString() << ": "
                      << shown(st, r);
    }
    EXPECT_GT(read, count / 2);
    std::cout << read << " statements: " << passed << " read right, " << toleratedCount
              << " failed in tolerated ways\n";
    for (const auto &[reason, n] : skipped)
        std::cout << "skipped " << n << ": " << reason.toStdString() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedStatements, ::testing::Range(0, Parts));

TEST(GeneratedStatementsList, NamesOnlyFeaturesAndFailureKinds)
{
    const QStringList known = allFeatures() + allFailureKinds();
    for (const QString &name : tolerated())
        EXPECT_TRUE(known.contains(name)) << name.toStdString();
}

// The same seed makes the same bytes and truth; a feature made plain changes what it names and leaves the rest.
TEST(GeneratedStatementsList, SeedsMakeTheSameStatementAgain)
{
    for (quint64 i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const Shape shape = randomShape(statementSeed(7, i));
        const Statement a = makeStatement(shape);
        const Statement b = makeStatement(shape);
        EXPECT_EQ(a.bytes, b.bytes);
        EXPECT_EQ(a.truthText(), b.truthText());
        for (const QString &f : features(a.shape)) {
            Shape plain = a.shape;
            ASSERT_TRUE(makePlain(plain, f)) << f.toStdString();
            EXPECT_FALSE(features(makeStatement(plain).shape).contains(f)) << f.toStdString();
        }
    }
}
