/*
 * Turns an ordered list of "name=value" texts into an HTML form post and sends it, waiting for the
 * answer. setNameValue edits the list, formBody splits each item at its first '=' and encodes both
 * sides with formUrlEncode, and DoHTTPPostResponse posts the result while a local event loop
 * waits. That loop ends when the reply finishes or when the shared time-out aborts the reply.
 * DoHTTPPost and DoFirstTimePost are wrappers over it. The time-out is the only state shared
 * between calls.
 */
#include "utils_www.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Read once when a post starts its timer, so setHttpPostTimeout affects later posts only.
int postTimeoutMs = 5000;

// Takes unsigned bytes, so UTF-8 bytes of 0x80 and above never match and are always
// percent-encoded.
bool isFormSafe(uchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-'
           || c == '.' || c == '_';
}

// Splits at the first '=' only: "a=b=c" gives name "a" and value "b=c". An item with no '=' is all
// name, with an empty value.
void splitPair(const QString &item, QString &name, QString &value)
{
    const qsizetype eq = item.indexOf(u'=');
    name = eq < 0 ? item : item.first(eq);
    value = eq < 0 ? QString() : item.sliced(eq + 1);
}

} // namespace

QByteArray formUrlEncode(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto c = static_cast<uchar>(ch);
        if (isFormSafe(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High nibble, then low nibble: "é" (UTF-8 C3 A9) becomes "%C3%A9".
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

QByteArray formBody(const QStringList &list)
{
    QByteArray body;
    for (const QString &item : list) {
        QString name;
        QString value;
        splitPair(item, name, value);
        // Every pair ends with '&', the last one too: ["a=1", "b=x y"] gives "a=1&b=x+y&". An
        // empty list gives an empty body.
        body += formUrlEncode(name) + '=' + formUrlEncode(value) + '&';
    }
    return body;
}

void setNameValue(QStringList &list, const QString &name, const QString &value)
{
    qsizetype index = -1;
    // Stops at the first match, ignoring case; any later duplicates are left as they are.
    for (qsizetype i = 0; i < list.size() && index < 0; ++i) {
        QString itemName;
        QString itemValue;
        splitPair(list.at(i), itemName, itemValue);
        if (itemName.compare(name, Qt::CaseInsensitive) == 0)
            index = i;
    }
    if (value.isEmpty()) {
        if (index >= 0)
            list.removeAt(index);
    } else if (index >= 0) {
        list[index] = name + u'=' + value;
    } else {
        list.append(name + u'=' + value);
    }
}

QString targetOsName()
{
#if defined(Q_OS_MACOS)
    return u"mac"_s;
#elif defined(Q_OS_WIN)
    return u"windows"_s;
#else
    return u"linux"_s;
#endif
}

void setHttpPostTimeout(int milliseconds)
{
    postTimeoutMs = milliseconds;
}

int httpPostTimeout()
{
    return postTimeoutMs;
}

bool DoHTTPPostResponse(const QString &address, const QStringList &list, QString &answer)
{
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid() || url.host().isEmpty()
        || (url.scheme() != u"http"_s && url.scheme() != u"https"_s))
        return false;

    // A client of its own for this one call, as every post gets.
    QNetworkAccessManager client;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("application/x-www-form-urlencoded; charset=UTF-8"));
    request.setRawHeader("Accept-Charset", "UTF-8");
    // Redirects are not followed. A 3xx status falls outside 200–299, so the post counts as
    // failed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply *reply = client.post(request, formBody(list)); // owned by the client
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    // A reply ends the loop by emitting finished, and so does an abort from the timer. The
    // isFinished check skips the loop when finished has already been emitted. Only user input is
    // held back while the loop waits.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(postTimeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    // The status is 0 when no HTTP status arrived, as after an abort, and that also fails the
    // range check.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        return false;
    answer = QString::fromUtf8(reply->readAll());
    return true;
}

bool DoHTTPPost(const QString &address, const QStringList &list)
{
    QString answer;
    return DoHTTPPostResponse(address, list, answer);
}

void DoFirstTimePost(const QString &address, const QString &app, const QString &version, const QString &machineId)
{
    try {
        QStringList list;
        setNameValue(list, u"app"_s, app);
        setNameValue(list, u"version"_s, version);
        // Empty values leave the list through setNameValue, so an empty app, version or trimmed
        // machine id drops its pair. "installed" and "os" are always sent.
        setNameValue(list, u"cin"_s, rtl::trim(rtl::upperAscii(machineId)));
        setNameValue(list, u"installed"_s, u"1"_s);
        setNameValue(list, u"os"_s, targetOsName());
        DoHTTPPost(address, list);
    } catch (...) {
        // the report is silent, whatever happens
    }
}
