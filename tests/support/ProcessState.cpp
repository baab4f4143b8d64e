/*
 * Snapshots the process-wide format settings and environment once, then after each test winds
 * every module back to that start. Restorers registered by other layers run newest first. Then the
 * model, QIF, view, OFX and CSV modules are finalized or re-initialised, the environment is put
 * back, and the clock and format settings are restored. The date module is finalized last.
 */
#include "ProcessState.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/CSVParser.h"
#include "formats/OFXParser.h"
#include "formats/ParsedTransactionView.h"
#include "formats/QIFParser.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"

extern char **environ;

namespace testsupport {
namespace {

using Environment = std::map<std::string, std::string>;

// Splits each entry at its first '=', so a value may itself contain '='; entries without '=' are
// dropped.
Environment currentEnvironment()
{
    Environment env;
    for (char **e = environ; e && *e; ++e) {
        const std::string entry(*e);
        const auto eq = entry.find('=');
        if (eq != std::string::npos)
            env.emplace(entry.substr(0, eq), entry.substr(eq + 1));
    }
    return env;
}

// Unsets names added since the start, then sets only the names whose value is missing or differs.
void restoreEnvironment(const Environment &start)
{
    for (const auto &[name, value] : currentEnvironment()) {
        if (!start.count(name))
            unsetenv(name.c_str());
    }
    for (const auto &[name, value] : start) {
        const char *now = std::getenv(name.c_str());
        if (!now || value != now)
            setenv(name.c_str(), value.c_str(), 1);
    }
}

// Shared by install and restore; taken stays false until the snapshot, which keeps an early
// restore a no-op.
struct StartState
{
    bool taken = false;
    TFormatSettings formatSettings;
    Environment environment;
    std::vector<std::function<void()>> extra;
};

// A function-local static, so the state exists on first use whatever the order of static
// initialisation.
StartState &start()
{
    static StartState s;
    return s;
}

class Restorer : public ::testing::EmptyTestEventListener
{
    // After the fixture is gone, so what it owned is freed before the registries are emptied.
    void OnTestEnd(const ::testing::TestInfo &) override { restoreProcessState(); }
};

} // namespace

void installProcessStateRestorer()
{
    StartState &s = start();
    s.taken = true;
    s.formatSettings = FormatSettings();
    s.environment = currentEnvironment();
    ::testing::UnitTest::GetInstance()->listeners().Append(new Restorer); // gtest owns it
}

// Restorers run in reverse order of registration.
void addStateRestorer(std::function<void()> restore)
{
    start().extra.push_back(std::move(restore));
}

void restoreProcessState()
{
    StartState &s = start();
    if (!s.taken)
        return;
    // The program's layers last first, as the modules finalise.
    for (auto it = s.extra.rbegin(); it != s.extra.rend(); ++it)
        (*it)();
    finalizeTransactionModel();
    finalizeQIFTargets();
    finalizeParsedTransactionView();
    TOFXParser::initOptions();
    initCSVParser();
    restoreEnvironment(s.environment);
    Clock::reset();
    FormatSettings() = s.formatSettings;
    TDateHelper::finalize();
}

} // namespace testsupport
