/*
 * Tests the form-encoding and HTTP POST helpers and the install report sent on a first start.
 * Responder runs a minimal HTTP/1.1 server on a loopback port inside the test process, so it only
 * answers while the client's blocking wait pumps events. It parses each request into a
 * ReceivedRequest and replies according to its Mode. The InstallReport fixture gives each test
 * fresh settings and resources folders. simulateStart and simulateEnd repeat a launch's module
 * calls, so tests can count which starts send a report and inspect what is stored on disk.
 */
#include "utils_www.h"

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "app3.h"
#include "business_model.h"
#include "settings_helper.h"

using namespace Qt::Literals::StringLiterals;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

struct ReceivedRequest
{
    QByteArray method;
    QByteArray path;
    QList<std::pair<QByteArray, QByteArray>> headers; // names lower-cased
    QByteArray body;
    QByteArray installedOnDisk; // the settings file as it was when the request arrived

    // Linear search that returns the first match. The name must be passed lower-cased, because
    // headers are stored that way, and a missing header gives an empty array, which toLongLong
    // turns into 0.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[n, v] : headers) {
            if (n == name)
                return v;
        }
        return QByteArray();
    }
};

// An HTTP responder on 127.0.0.1 in this process; the client's wait runs its events.
class Responder
{
public:
    // Silent reads the request but never replies, so the client runs into its timeout.
    enum class Mode { Ok, ServerError, Redirect, Silent };

    explicit Responder(Mode mode)
        : m_mode(mode)
    {
        // Port 0 lets the system pick a free port, which url() reads back.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }

    QString url(const QString &path = u"/report"_s) const
    {
        return u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path);
    }

    std::function<QByteArray()> snapshot; // taken as each request arrives
    std::vector<ReceivedRequest> requests;

private:
    void accept()
    {
        // Drains every pending connection, because one newConnection signal can stand for several.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // The lambda shares the buffer, so partial reads on this socket accumulate across
            // readyRead signals.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                tryAnswer(socket, *buffer);
            });
        }
    }

    // Runs after every read and returns without effect until the blank line and the whole body
    // announced by Content-Length have arrived.
    void tryAnswer(QTcpSocket *socket, QByteArray &buffer)
    {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        ReceivedRequest request;
        // Lines are split on LF only, so each keeps its CR, which trimmed() removes.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.append({lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed()});
        }
        // Without Content-Length the length is 0, so a bodiless request is complete once the blank
        // line arrives.
        const qsizetype length = request.header("content-length").toLongLong();
        // end + 4 skips CRLFCRLF; headers ending at 100 with a length of 9 need 113 bytes.
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        buffer.clear();
        // The snapshot is taken before any reply is written, so it captures the disk as it was
        // when the request arrived.
        if (snapshot)
            request.installedOnDisk = snapshot();
        requests.push_back(request);
        switch (m_mode) {
        case Mode::Ok:
            // Content-Length 7 counts the five letters plus the two UTF-8 bytes of ü, which the
            // client has to decode as UTF-8.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 7\r\n"
                          "Connection: close\r\n\r\nthank\xC3\xBC");
            break;
        case Mode::ServerError:
            socket->write("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            break;
        case Mode::Redirect:
            // Location points to /moved on the same server; the tests expect no request there.
            socket->write(("HTTP/1.1 302 Found\r\nLocation: " + url(u"/moved"_s).toUtf8()
                           + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
            break;
        case Mode::Silent:
            // Returns before disconnecting, leaving the socket open and unanswered.
            return;
        }
        // Closing the connection ends the exchange, so the client does not wait for more data.
        socket->disconnectFromHost();
    }

    Mode m_mode;
    QTcpServer m_server;
};


// One start of the program as far as the report goes: modules, stores, identity, first-start check.
void simulateStart()
{
    initSettingsModule();
    releaseVersionCache();
    initBusinessModel();
    openIdentityAndSettings();
    // Runs last; the tests check that the settings file already holds the installed mark when the
    // request arrives.
    reportFirstStart();
}

void simulateEnd()
{
    // Only the settings module is finalized; the next simulateStart initializes it again.
    finalizeSettingsModule();
}

// Every test gets its own settings folder and resources folder, and a short wait.
class InstallReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        // AppPath ends in a slash. An origin.txt placed in this folder adds a version suffix.
        MyApp().AppPath = m_resources.path() + u'/';
        // Keeps failing posts short.
        setHttpPostTimeout(1000);
    }

    QString appFile() const { return m_home.filePath(u"Zantrel/Quorlin.ini"_s); }

    QTemporaryDir m_home;
    QTemporaryDir m_resources;
};

} // namespace

TEST(FormPost, EncodesAsFormsRequire)
{
    // Letters, digits and *-._ stay as they are and a blank becomes +. Everything else is
    // percent-encoded from its UTF-8 bytes: é becomes %C3%A9, and the emoji's surrogate pair
    // becomes one four-byte sequence.
    const struct
    {
        QString text;
        QByteArray expected;
    } cases[] = {
        {u"Quorlin"_s, "Quorlin"},
        {u"a b"_s, "a+b"},
        {u"*-._"_s, "*-._"},
        {u"~!'()"_s, "%7E%21%27%28%29"}, // QUrl would keep these
        {u"&=+%/?#"_s, "%26%3D%2B%25%2F%3F%23"},
        {u"\u00E9\u20AC"_s, "%C3%A9%E2%82%AC"},
        {u"\U0001F600"_s, "%F0%9F%98%80"},
        {u"\n\t"_s, "%0A%09"},
        {QString(), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(formUrlEncode(c.text), c.expected);
    }
}

TEST(FormPost, NameValueListKeepsOrderAndDropsEmptyValues)
{
    QStringList list;
    setNameValue(list, u"app"_s, u"Quorlin"_s);
    setNameValue(list, u"version"_s, u"3.8.7 x&y=z"_s);
    setNameValue(list, u"cin"_s, QString()); // an empty value is not sent
    setNameValue(list, u"os"_s, u"linux"_s);
    setNameValue(list, u"APP"_s, u"Other"_s); // replaced in its place
    // Names match without regard to case: APP replaces app in its place and takes the new
    // spelling.
    EXPECT_EQ(list, (QStringList{u"APP=Other"_s, u"version=3.8.7 x&y=z"_s, u"os=linux"_s}));
    // formBody encodes each value but keeps the = between name and value, and ends every pair with
    // &, so the body has a trailing &. An empty list gives an empty body.
    EXPECT_EQ(formBody(list), QByteArray("APP=Other&version=3.8.7+x%26y%3Dz&os=linux&"));
    // Setting an empty value removes the existing pair.
    setNameValue(list, u"version"_s, QString());
    EXPECT_EQ(formBody(list), QByteArray("APP=Other&os=linux&"));
    EXPECT_EQ(formBody({}), QByteArray());
}

TEST(FormPost, SuccessGivesTheAnswerAndFailureLeavesItAlone)
{
    setHttpPostTimeout(1000);
    Responder ok(Responder::Mode::Ok);
    QString answer = u"before"_s;
    // A 200 reply counts as success, and its body is decoded as UTF-8 into answer.
    EXPECT_TRUE(DoHTTPPostResponse(ok.url(), {u"a=1"_s}, answer));
    EXPECT_EQ(answer, u"thank\u00FC"_s);
    ASSERT_EQ(ok.requests.size(), 1u);
    EXPECT_EQ(ok.requests[0].method, "POST");
    EXPECT_EQ(ok.requests[0].path, "/report");
    EXPECT_EQ(ok.requests[0].header("accept-charset"), "UTF-8");

    Responder failing(Responder::Mode::ServerError);
    answer = u"before"_s;
    EXPECT_FALSE(DoHTTPPostResponse(failing.url(), {u"a=1"_s}, answer));
    // On failure, answer keeps its old value.
    EXPECT_EQ(answer, u"before"_s);

    // An empty address, an unparsable one and non-http schemes all return false.
    for (const QString &address : {QString(), u"not a url"_s, u"ftp://127.0.0.1/x"_s, u"file:///etc/passwd"_s}) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_FALSE(DoHTTPPostResponse(address, {u"a=1"_s}, answer));
    }
}

TEST(FormPost, RedirectIsNotFollowed)
{
    setHttpPostTimeout(1000);
    Responder redirecting(Responder::Mode::Redirect);
    // A 302 reply counts as failure.
    EXPECT_FALSE(DoHTTPPost(redirecting.url(), {u"a=1"_s}));
    ASSERT_EQ(redirecting.requests.size(), 1u);
    // The redirect's target got no request; only the original path arrived.
    EXPECT_EQ(redirecting.requests[0].path, "/report");
}

TEST(FormPost, FailuresEndWithinTheBoundedWait)
{
    // Each case must fail within 3 s, although the timeout is 500 ms.
    setHttpPostTimeout(500);
    Responder silent(Responder::Mode::Silent);
    Responder serverError(Responder::Mode::ServerError);
    QString closedPort;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = u"http://127.0.0.1:%1/report"_s.arg(probe.serverPort());
    }
    const struct
    {
        const char *name;
        QString url;
    } cases[] = {
        {"silent server", silent.url()},
        {"status 500", serverError.url()},
        {"closed port", closedPort},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer timer;
        timer.start();
        // The failure has to come back as the return value, not as an exception.
        EXPECT_NO_THROW(EXPECT_FALSE(DoHTTPPost(c.url, {u"a=1"_s})));
        EXPECT_LT(timer.elapsed(), 3000);
    }
    // The silent server did receive the request; the failure came from the missing reply.
    EXPECT_EQ(silent.requests.size(), 1u);
}

TEST_F(InstallReport, FirstStartSendsOneReportAfterRecordingTheStart)
{
    Responder responder(Responder::Mode::Ok);
    responder.snapshot = [this] { return readFile(appFile()); };
    // The report address is read from this environment variable.
    qputenv("QUORLIN_INSTALL_REPORT_URL", responder.url().toUtf8());

    simulateStart();
    ASSERT_EQ(responder.requests.size(), 1u);
    const ReceivedRequest &request = responder.requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded; charset=UTF-8");
    const QString body = QString::fromUtf8(request.body);
    // Five pairs in a fixed order, each followed by &. cin is 32 uppercase hex digits and must
    // equal MachineID.
    static const QRegularExpression pattern(u"^app=Quorlin&version="_s
                                            + QRegularExpression::escape(QStringLiteral(QUORLIN_VERSION))
                                            + u"&cin=([0-9A-F]{32})&installed=1&os=linux&$"_s);
    const QRegularExpressionMatch match = pattern.match(body);
    ASSERT_TRUE(match.hasMatch()) << body.toStdString();
    EXPECT_EQ(match.captured(1), MyApp().MachineID);
    // Read from the snapshot: the installed mark was already on disk when the request arrived.
    EXPECT_TRUE(request.installedOnDisk.contains("\ninstalled=")) << request.installedOnDisk.toStdString();
    const QString installed = Storage().ReadString(u"installed"_s, QString());
    // The mark was stored as a day number.
    EXPECT_GT(installed.toInt(), 40000); // a day number of this century
    const QString machineId = MyApp().MachineID;
    simulateEnd();

    simulateStart(); // the second start sends nothing
    EXPECT_EQ(responder.requests.size(), 1u);
    EXPECT_EQ(Storage().ReadString(u"installed"_s, QString()), installed);
    // A second start keeps the stored mark and the machine id.
    EXPECT_EQ(MyApp().MachineID, machineId);

    Storage().DeleteValue(u"installed"_s); // removing the mark sends again, with the same machine id
    simulateEnd();
    simulateStart();
    ASSERT_EQ(responder.requests.size(), 2u);
    EXPECT_TRUE(responder.requests[1].body.contains("&cin=" + machineId.toUtf8() + "&"));
    simulateEnd();
}

TEST_F(InstallReport, SuffixWithBlankAndAmpersandStillGivesFivePairs)
{
    Responder responder(Responder::Mode::Ok);
    qputenv("QUORLIN_INSTALL_REPORT_URL", responder.url().toUtf8());
    // Blanks and the newline around the text are trimmed, and the rest is added to the version
    // after a hyphen. Its &, blanks and = are encoded, so the body still has exactly five & and
    // five =.
    writeFile(m_resources.filePath(u"origin.txt"_s), " beta & more=1 \n");
    simulateStart();
    ASSERT_EQ(responder.requests.size(), 1u);
    const QByteArray body = responder.requests[0].body;
    EXPECT_TRUE(body.startsWith("app=Quorlin&version=" QUORLIN_VERSION "-beta+%26+more%3D1&cin="))
        << body.toStdString();
    EXPECT_EQ(body.count('&'), 5);
    EXPECT_EQ(body.count('='), 5);
    simulateEnd();
}

TEST_F(InstallReport, FailedReportIsSilentAndNotRepeated)
{
    // Keeps the unanswered post short.
    setHttpPostTimeout(300);
    Responder silent(Responder::Mode::Silent);
    qputenv("QUORLIN_INSTALL_REPORT_URL", silent.url().toUtf8());
    EXPECT_NO_THROW(simulateStart());
    // One request got no reply.
    EXPECT_EQ(silent.requests.size(), 1u);
    simulateEnd();
    EXPECT_NO_THROW(simulateStart());
    // The second start sends nothing, so the start is recorded even when the report fails.
    EXPECT_EQ(silent.requests.size(), 1u);
    simulateEnd();
}

TEST_F(InstallReport, EmptyEndpointSendsNothingButRecordsTheStart)
{
    Responder responder(Responder::Mode::Ok);
    // An empty address disables sending, yet the installed mark is still written.
    qputenv("QUORLIN_INSTALL_REPORT_URL", "");
    simulateStart();
    EXPECT_FALSE(Storage().ReadString(u"installed"_s, QString()).isEmpty());
    // Pumps events, so any request already started would reach the responder before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(responder.requests.empty());
    simulateEnd();
}

TEST_F(InstallReport, SettingsThatCannotBeKeptSendNothing)
{
    Responder responder(Responder::Mode::Ok);
    qputenv("QUORLIN_INSTALL_REPORT_URL", responder.url().toUtf8());
    // mkpath creates a directory where the ini file is expected.
    ASSERT_TRUE(QDir().mkpath(m_home.filePath(u"Zantrel/zantrel.ini"_s))); // nothing can be kept
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        simulateStart();
        QCoreApplication::processEvents();
        EXPECT_TRUE(responder.requests.empty()) << "unrecorded, it would go out at every start";
        simulateEnd();
    }
    // The application's settings file is never created either.
    EXPECT_FALSE(QFileInfo::exists(appFile()));
}
