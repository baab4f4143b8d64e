#pragma once

// The main window under test: a temporary settings folder with the first start already recorded (so no install
// report goes out), a fixed clock, every module in its start state, and scripted dialogs and message boxes.
// Tests queue the answers; an open dialog with nothing queued is cancelled, so the window's first idle moment
// (which offers the open dialog by itself) finds Cancel unless the test queued files.

#include <deque>
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include "TestSupport.h"
#include "app3.h"
#include "fm_form_main.h"
#include "formats/CSVParser.h"
#include "formats/OFXParser.h"
#include "formats/ParsedTransactionView.h"
#include "formats/QIFParser.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "runtime/Clock.h"
#include "settings_helper.h"
#include "utils_fm.h"

namespace windowtest {

struct MessageShown
{
    QString text;
    QString caption;
    MesBoxButtons buttons;
    MesBoxIcon icon;
    QStringList choices = {}; // the buttons of a question of choices
};

// Stands in for the file dialogs and message boxes, answering from queues and recording what was asked.
class ScriptedDialogs final : public FileDialogPresenter, public MessageBoxPresenter
{
public:
    QStringList openFiles(const FileDialogRequest &request) override
    {
        openRequests.push_back(request);
        if (openAnswers.empty())
            return {};
        QStringList answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }

    QString saveFile(const FileDialogRequest &request) override
    {
        saveRequests.push_back(request);
        if (saveAnswers.empty())
            return {};
        QString answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

    // A message box answers from the queue; with nothing queued a Yes/No box says No and an OK box says OK.
    MesBoxAnswer show(const QString &text, const QString &caption, MesBoxButtons buttons, MesBoxIcon icon) override
    {
        messages.push_back({text, caption, buttons, icon});
        if (messageAnswers.empty())
            return buttons == MesBoxButtons::YesNo ? MesBoxAnswer::No : MesBoxAnswer::Ok;
        const MesBoxAnswer answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }

    // A question of choices answers from its queue; with nothing queued it is cancelled (the last choice).
    int choose(const QString &text, const QString &caption, const QStringList &choices, MesBoxIcon icon) override
    {
        messages.push_back({text, caption, MesBoxButtons::YesNo, icon, choices});
        if (choiceAnswers.empty())
            return int(choices.size()) - 1;
        const int answer = choiceAnswers.front();
        choiceAnswers.pop_front();
        return answer;
    }

    std::deque<QStringList> openAnswers; // an empty list cancels
    std::deque<QString> saveAnswers;     // an empty text cancels
    std::deque<MesBoxAnswer> messageAnswers;
    std::deque<int> choiceAnswers;
    std::vector<FileDialogRequest> openRequests;
    std::vector<FileDialogRequest> saveRequests;
    std::vector<MessageShown> messages;
};

class WindowFixture : public ::testing::Test
{
protected:
    // The fixed "now" of every window test: the year box then offers 2005 to 2025.
    static QDateTime fixedNow() { return QDateTime(QDate(2025, 6, 15), QTime(10, 30)); }

    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        saveEnv("XDG_CONFIG_HOME");
        saveEnv("QUORLIN_INSTALL_REPORT_URL");
        saveEnv("QUORLIN_ONLINE_HELP_URL");
        qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
        qputenv("QUORLIN_INSTALL_REPORT_URL", QByteArray());
        qputenv("QUORLIN_ONLINE_HELP_URL", QByteArray());
        QDir().mkpath(configHome());
        QDir().mkpath(downloads());
        QFile dirs(configHome() + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOWNLOAD_DIR=\"" + downloads().toUtf8() + "\"\n");
        dirs.close();
        seedSettings(QByteArray("[main]\ninstalled=45000\n"));

        Clock::setFixed(fixedNow(), 0);
        testsupport::useUsFormatSettings();
        startModules();
        setFileDialogPresenter(&dialogs);
        setMessageBoxPresenter(&dialogs);
    }

    void TearDown() override
    {
        window.reset();
        setFileDialogPresenter(nullptr);
        setMessageBoxPresenter(nullptr);
        finalizeSettingsModule();
        clearTransactionList(looseTransactions);
        finalizeTransactionModel();
        releaseVersionCache();
        resetIdentity();
        initSettingsModule();
        TOFXParser::initOptions();
        InitParsedTransactionView();
        initCSVParser();
        Clock::reset();
        TDateHelper::initialize();
        testsupport::useUsFormatSettings();
        for (const auto &[name, value] : m_savedEnv) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }

    // The folder of the settings files, as the settings module places them on a first start.
    QString configHome() const { return m_home.path() + QStringLiteral("/config"); }
    QString settingsFolder() const { return configHome() + QStringLiteral("/Zantrel"); }
    QString settingsFile() const { return settingsFolder() + QStringLiteral("/Quorlin.ini"); }
    QString downloads() const { return m_home.path() + QStringLiteral("/Downloads"); }
    // A folder the test may fill with statements and outputs.
    QString workFolder() const
    {
        const QString folder = m_home.path() + QStringLiteral("/work");
        QDir().mkpath(folder);
        return folder;
    }

    // Replaces Quorlin.ini before the window is made; the text should keep "installed" unless a test wants the
    // install report (whose address is empty, so nothing goes out).
    void seedSettings(const QByteArray &ini)
    {
        QDir().mkpath(settingsFolder());
        testsupport::writeFile(settingsFile(), ini);
    }

    // Quorlin.ini as text, without its byte-order mark.
    QString settingsText() const
    {
        QByteArray bytes = testsupport::readFile(settingsFile());
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        return QString::fromUtf8(bytes);
    }

    // Makes the window (its creation restores the options) without showing it.
    TfmMain &createWindow()
    {
        window = std::make_unique<TfmMain>();
        return *window;
    }

    // Shows the window and lets its first idle moment pass (the open dialog it offers gets the queued answer).
    TfmMain &showWindow()
    {
        if (!window)
            createWindow();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::processEvents();
        QApplication::processEvents();
        return *window;
    }

    // Closes the window as the user would (its close handler writes the options) and frees it.
    void closeWindow()
    {
        if (!window)
            return;
        window->close();
        QApplication::processEvents();
        window.reset();
        // The program's end: the stores are written once more and freed.
        finalizeSettingsModule();
        initSettingsModule();
        resetIdentity();
        releaseVersionCache();
    }

    // Closes the window and makes a new one on the same settings, as a second start of the program does.
    TfmMain &restartWindow()
    {
        closeWindow();
        return createWindow();
    }

    template <class T>
    T *control(const QString &name) const
    {
        T *found = window ? window->findChild<T *>(name) : nullptr;
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TfmMain> window;
    TParsedTransactionList looseTransactions; // for tests that build transactions outside the window

private:
    void startModules()
    {
        TDateHelper::initialize();
        AccountRegistry();
        TOFXParser::initOptions();
        InitQIFTargets();
        initSettingsModule();
        resetIdentity();
        InitParsedTransactionView();
        initCSVParser();
    }

    static void resetIdentity()
    {
        MyApp().InitStorage(nullptr, nullptr);
        MyApp().Name = QStringLiteral("Quorlin");
        MyApp().Version = QStringLiteral(QUORLIN_VERSION);
        MyApp().MachineID.clear();
        MyApp().Language.clear();
        MyApp().installReportUrl.clear();
        MyApp().onlineHelpUrl.clear();
    }

    void saveEnv(const char *name)
    {
        m_savedEnv.emplace_back(QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
    }

    QTemporaryDir m_home;
    std::vector<std::pair<QByteArray, QByteArray>> m_savedEnv;
};

} // namespace windowtest
