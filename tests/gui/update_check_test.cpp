// The update check against version files served from 127.0.0.1: every answer ends in one of the
// window's texts and colours, and the window never waits for a server that does not answer.
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <iostream>
#include <memory>

#include "auxwindows/form_check_update.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

// A very small HTTP server: one canned answer per path. An answer without a status line is
// never sent (the connection stays open, silent).
class TVersionServer : public QObject {
 public:
  struct TAnswer {
    int Status = 200;
    QByteArray Body;
    bool bSilent = false;
    QByteArray Location;     // a redirect's target
    qint64 StreamBytes = 0;  // a body this long, made up while it is sent and never held
    bool bTrickle = false;   // one byte of the body every 100 ms, for ever
  };
  QHash<QByteArray, TAnswer> Answers;
  int Requests = 0;
  QByteArray LastRequest;
  qint64 StreamedBytes = 0;  // of the streamed bodies, what the client took before it hung up

  TVersionServer() {
    FServer.listen(QHostAddress::LocalHost, 0);
    connect(&FServer, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = FServer.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] { Serve(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  QString Url(const char* path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(QLatin1String(path));
  }

 private:
  void Serve(QTcpSocket* s) {
    FBuffers[s] += s->readAll();
    if (!FBuffers[s].contains("\r\n\r\n")) return;
    // Taken out: a later connection may get this socket's address.
    const QByteArray buf = FBuffers.take(s);
    ++Requests;
    LastRequest = buf;
    const QByteArray path = buf.split(' ').value(1);
    const TAnswer a = Answers.value(path, TAnswer{404, "<html><body>Not Found</body></html>", false});
    if (a.bSilent) return;
    if (!a.Location.isEmpty()) {
      s->write("HTTP/1.1 " + QByteArray::number(a.Status) + " Moved\r\nLocation: " + a.Location +
               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      s->disconnectFromHost();
      return;
    }
    if (a.StreamBytes > 0 || a.bTrickle) {
      const qint64 total = a.bTrickle ? qint64(1) << 40 : a.StreamBytes;
      s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(total) +
               "\r\n\r\n");
      if (a.bTrickle) {
        auto* tick = new QTimer(s);
        connect(tick, &QTimer::timeout, s, [s] { s->write("-"); });
        tick->start(100);
        return;
      }
      // Refilled only when the socket has drained, so the server holds a megabyte at most.
      auto left = std::make_shared<qint64>(total);
      auto refill = [this, s, left] {
        static const QByteArray chunk(256 * 1024, 'x');
        while (*left > 0 && s->bytesToWrite() < 1024 * 1024) {
          const qint64 n = qMin<qint64>(chunk.size(), *left);
          s->write(chunk.constData(), n);
          *left -= n;
          StreamedBytes += n;
        }
      };
      connect(s, &QTcpSocket::bytesWritten, s, refill);
      refill();
      return;
    }
    s->write("HTTP/1.1 " + QByteArray::number(a.Status) + " X\r\nContent-Type: text/plain\r\nContent-Length: " +
             QByteArray::number(a.Body.size()) + "\r\nConnection: close\r\n\r\n" + a.Body);
    s->disconnectFromHost();
  }
  QTcpServer FServer;
  QHash<QTcpSocket*, QByteArray> FBuffers;
};

// The resident memory of this process in kB.
qint64 ResidentKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return 0;
}

// A TLS server on 127.0.0.1 with a self-signed certificate made by openssl for this run; it
// answers nothing (the handshake is what is tested). Not listening when openssl is missing.
class TSelfSignedServer {
 public:
  explicit TSelfSignedServer(const QString& dir) {
    const QString key = dir + QStringLiteral("/key.pem"), cert = dir + QStringLiteral("/cert.pem");
    QProcess p;
    p.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                         "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", cert});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return;
    QFile k(key), c(cert);
    if (!k.open(QIODevice::ReadOnly) || !c.open(QIODevice::ReadOnly)) return;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setPrivateKey(QSslKey(k.readAll(), QSsl::Ec));
    conf.setLocalCertificate(QSslCertificate(c.readAll()));
    FServer.setSslConfiguration(conf);
    FServer.listen(QHostAddress::LocalHost, 0);
  }
  bool IsListening() const { return FServer.isListening(); }
  QString Url() const { return QStringLiteral("https://127.0.0.1:%1/v.ini").arg(FServer.serverPort()); }

 private:
  QSslServer FServer;
};

struct TCheckCase {
  const char* name;
  TVersionServer::TAnswer answer;
  TUpdateCheckResult result;
  const char* textStart;
  const char* latest;
};

class UpdateCheck : public ::testing::Test {
 protected:
  UpdateCheck() {
    // The check uses the desktop's proxy settings; the local server is reached directly.
    for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      qunsetenv(v);
  }
  void Point(const QString& url) {
    ASSERT_TRUE(layout.WriteSettings("[MAIN]\nLanguageIni=English.ini\nUpdateURL=" + url.toUtf8() + "\n"));
  }
  // Runs one check and waits for its verdict.
  void Check(TFormCheckUpdate* w) {
    QSignalSpy done(w, &TFormCheckUpdate::CheckFinished);
    w->actCheckNowExecute();
    EXPECT_TRUE(w->IsChecking());
    EXPECT_FALSE(w->CheckNowButton()->isEnabled());
    ASSERT_TRUE(done.wait(10000));
    EXPECT_FALSE(w->IsChecking());
    EXPECT_TRUE(w->CheckNowButton()->isEnabled());
  }
  TPortableLayout layout;
  TRecordingDialogs dialogs;
  TVersionServer server;
};

TEST_F(UpdateCheck, EveryAnswerOfTheServerEndsInTheWindowsTexts) {
  const QByteArray late = "[VersionInfo]\n;" + QByteArray(2000, '-') + "\nLastVersion=1.5\n";
  const TCheckCase cases[] = {
      {"1.4", {200, "[VersionInfo]\nLastVersion=1.4\n"}, ucrUpToDate, "No updates available.\nYou have the latest version.", "1.4"},
      {"1.5", {200, "[VersionInfo]\nLastVersion=1.5\n"}, ucrUpdateAvailable, "A new version is available.\n\nLatestVersion=1.5\nReleaseDate=", "1.5"},
      {"1.5 dated", {200, "[VersionInfo]\r\nLastVersion=1.5\r\nReleaseDate=2020.03.14\r\n"}, ucrUpdateAvailable,
       "A new version is available.\n\nLatestVersion=1.5\nReleaseDate=2020.03.14", "1.5"},
      {"1,5", {200, "[VersionInfo]\nLastVersion=1,5\n"}, ucrUpdateAvailable, "A new version is available.", "1,5"},
      {"1.4.2", {200, "[VersionInfo]\nLastVersion=1.4.2\n"}, ucrCannotCheck, "Unable to retrieve version information.", ""},
      {"late key", {200, late}, ucrCannotCheck, "Unable to retrieve version information.", ""},
      {"html error page", {404, "<html><body><h1>Not Found</h1></body></html>"}, ucrCannotCheck,
       "Unable to retrieve version information.", ""},
      {"server error", {500, "[VersionInfo]\nLastVersion=1.5\n"}, ucrCannotCheck, "Unable to retrieve version information.", ""},
      {"empty body", {200, ""}, ucrConnectionFailed, "Can not connect to the server.", ""},
  };
  const auto windows = StartProgram(layout, dialogs);
  TFormCheckUpdate* w = windows->Forms().FormCheckUpdate;
  int n = 0;
  for (const TCheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray path = "/v" + QByteArray::number(++n) + ".ini";
    server.Answers[path] = c.answer;
    Point(server.Url(path.constData()));
    Check(w);
    EXPECT_EQ(w->LastResult(), c.result);
    EXPECT_TRUE(w->StatusText().startsWith(QString::fromUtf8(c.textStart))) << w->StatusText().toStdString();
    EXPECT_EQ(w->LatestVersionText(), QString::fromUtf8(c.latest));
    EXPECT_EQ(w->DownloadButton()->isVisibleTo(w), c.result == ucrUpdateAvailable);
    const TStatusColors colors = w->StatusColors();
    switch (c.result) {
      case ucrUpdateAvailable:
        EXPECT_EQ(colors.Background, QColor(230, 240, 227));
        EXPECT_EQ(colors.Font, QColor(29, 47, 26));
        break;
      case ucrCannotCheck:
      case ucrConnectionFailed:
        EXPECT_EQ(colors.Background, QColor(250, 218, 218));
        EXPECT_EQ(colors.Font, QColor(79, 11, 11));
        break;
      default:
        EXPECT_EQ(colors.Background, w->palette().color(QPalette::Button));
        break;
    }
  }
  // The request asks for a fresh copy of anything.
  EXPECT_TRUE(server.LastRequest.contains("Accept: */*"));
  EXPECT_TRUE(server.LastRequest.contains("User-Agent: "));

  // "Download..." opens the download page in the browser.
  w->actGoToDownloadPageExecute();
  ASSERT_EQ(dialogs.Opened.size(), 1);
  EXPECT_EQ(dialogs.Opened.first(), QUrl(DOWNLOAD_PAGE_URL));
}

TEST_F(UpdateCheck, NoServerOrASilentOneFailsWithoutHangingTheWindow) {
  const auto windows = StartProgram(layout, dialogs);
  TFormCheckUpdate* w = windows->Forms().FormCheckUpdate;
  {
    SCOPED_TRACE("no server");
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    Point(QStringLiteral("http://127.0.0.1:%1/v.ini").arg(port));
    Check(w);
    EXPECT_EQ(w->LastResult(), ucrConnectionFailed);
    EXPECT_TRUE(w->StatusText().startsWith(QStringLiteral("Can not connect to the server.\n")));
    EXPECT_EQ(w->StatusColors().Background, QColor(250, 218, 218));
  }
  {
    SCOPED_TRACE("time-out");
    server.Answers["/silent.ini"] = {200, {}, true};
    Point(server.Url("/silent.ini"));
    w->SetTimeout(700);
    QElapsedTimer t;
    t.start();
    Check(w);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(w->LastResult(), ucrConnectionFailed);
  }
}

// Servers that try to hold, flood or mislead the check: each ends in a failed connection (or,
// for the flood, in the head of the answer alone) within the time-out, and the window's event
// loop turns all along.
TEST_F(UpdateCheck, HostileServersEndCalmlyWithoutBlockingTheWindow) {
  server.Answers["/v.ini"] = {200, "[VersionInfo]\nLastVersion=1.5\n"};
  server.Answers["/silent.ini"] = {200, {}, true};
  server.Answers["/trickle.ini"] = {200, {}, false, {}, 0, true};
  server.Answers["/huge.ini"] = {200, {}, false, {}, qint64(1) << 30};
  server.Answers["/to-file"] = {302, {}, false, "file:///etc/passwd"};
  server.Answers["/to-ftp"] = {301, {}, false, "ftp://127.0.0.1/v.ini"};
  // /hop1 -> /hop2 -> /hop3 -> /hop4 -> /v.ini
  for (int i = 1; i <= 4; ++i) {
    const QByteArray next = i == 4 ? QByteArray("/v.ini") : "/hop" + QByteArray::number(i + 1);
    server.Answers["/hop" + QByteArray::number(i)] = {302, {}, false, server.Url(next.constData()).toUtf8()};
  }
  QTemporaryDir certDir;
  TSelfSignedServer tls(certDir.path());
  const QString plainAsTls = server.Url("/v.ini").replace(QStringLiteral("http:"), QStringLiteral("https:"));

  struct TCase {
    const char* name;
    QString url;
    TUpdateCheckResult result;
  };
  const TCase cases[] = {
      {"accepts and sends nothing", server.Url("/silent.ini"), ucrConnectionFailed},
      {"trickles a byte at a time", server.Url("/trickle.ini"), ucrConnectionFailed},
      {"a 1 GB answer", server.Url("/huge.ini"), ucrCannotCheck},
      {"redirect to file:", server.Url("/to-file"), ucrConnectionFailed},
      {"redirect to ftp:", server.Url("/to-ftp"), ucrConnectionFailed},
      {"four redirects", server.Url("/hop1"), ucrConnectionFailed},
      {"three redirects are followed", server.Url("/hop2"), ucrUpdateAvailable},
      {"plain HTTP on an https address", plainAsTls, ucrConnectionFailed},
      {"self-signed certificate", tls.Url(), ucrConnectionFailed},
  };
  const auto windows = StartProgram(layout, dialogs);
  TFormCheckUpdate* w = windows->Forms().FormCheckUpdate;
  w->SetTimeout(1500);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.url == tls.Url() && !(tls.IsListening() && QSslSocket::supportsSsl())) {
      std::cerr << "no openssl or TLS backend: self-signed case skipped\n";
      continue;
    }
    Point(c.url);
    const qint64 rssBefore = ResidentKb();
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(20);
    QElapsedTimer t;
    t.start();
    Check(w);
    tick.stop();
    EXPECT_EQ(w->LastResult(), c.result) << w->StatusText().toStdString();
    // Nothing waits longer than the time-out (with room for a loaded machine).
    EXPECT_LT(t.elapsed(), 8000);
    // The window kept handling events while a check that took a while ran.
    if (t.elapsed() >= 500) {
      EXPECT_GE(ticks, 5) << t.elapsed() << " ms";
    }
    if (c.result == ucrConnectionFailed) {
      EXPECT_TRUE(w->StatusText().startsWith(QStringLiteral("Can not connect to the server.")));
      EXPECT_EQ(w->StatusColors().Background, QColor(250, 218, 218));
    }
    if (c.url.endsWith(QStringLiteral("/huge.ini"))) {
      // Cut at the head: far from the gigabyte sent, and nothing like it kept in memory.
      EXPECT_LT(server.StreamedBytes, qint64(64) << 20);
      EXPECT_LT(ResidentKb() - rssBefore, 64 * 1024);
    }
  }
}

TEST_F(UpdateCheck, OpeningStartsACheckASecondLater) {
  server.Answers["/v.ini"] = {200, "[VersionInfo]\nLastVersion=1.5\n"};
  Point(server.Url("/v.ini"));
  const auto windows = StartProgram(layout, dialogs);
  TFormCheckUpdate* w = windows->Forms().FormCheckUpdate;
  QSignalSpy done(w, &TFormCheckUpdate::CheckFinished);
  windows->FormMain()->Actions().actCheckUpdate->trigger();
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->StatusText().isEmpty());
  EXPECT_EQ(server.Requests, 0);
  ASSERT_TRUE(done.wait(10000));
  EXPECT_EQ(server.Requests, 1);
  EXPECT_EQ(w->LastResult(), ucrUpdateAvailable);
  // Opening again starts from a clean window.
  windows->FormMain()->Actions().actCheckUpdate->trigger();
  EXPECT_TRUE(w->StatusText().isEmpty());
  EXPECT_FALSE(w->DownloadButton()->isVisibleTo(w));
  ASSERT_TRUE(done.wait(10000));
}

}  // namespace
}  // namespace sonarvo::test
