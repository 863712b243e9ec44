// The update check against version files served from 127.0.0.1: every answer ends in one of the
// window's texts and colours, and the window never waits for a server that does not answer.
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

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
  };
  QHash<QByteArray, TAnswer> Answers;
  int Requests = 0;
  QByteArray LastRequest;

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
    QByteArray& buf = FBuffers[s];
    buf += s->readAll();
    if (!buf.contains("\r\n\r\n")) return;
    ++Requests;
    LastRequest = buf;
    const QByteArray path = buf.split(' ').value(1);
    const TAnswer a = Answers.value(path, TAnswer{404, "<html><body>Not Found</body></html>", false});
    if (a.bSilent) return;
    s->write("HTTP/1.1 " + QByteArray::number(a.Status) + " X\r\nContent-Type: text/plain\r\nContent-Length: " +
             QByteArray::number(a.Body.size()) + "\r\nConnection: close\r\n\r\n" + a.Body);
    s->disconnectFromHost();
  }
  QTcpServer FServer;
  QHash<QTcpSocket*, QByteArray> FBuffers;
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
