/*
 * Runs the update check window: fetches a version file over the network, keeps at most
 * VERSION_FILE_READ_LIMIT bytes of it, and shows EvaluateVersionFile's verdict in a coloured
 * status box. Open clears the status and starts a single-shot delay whose timeout, like the Check
 * now button, calls actCheckNowExecute. That sends the request and arms a deadline timer;
 * OnReadyRead gathers the body, OnFinished settles the outcome and ShowOutcome turns it into text,
 * colours, the latest version and the download button. FReply is set only while a request is under
 * way, and each of its handlers checks it first.
 */
#include "auxwindows/form_check_update.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "components/labels.h"
#include "components/platform_dialogs.h"
#include "components/report_text.h"
#include "ui/app_strings.h"
#include "ui/message_text.h"
#include "ui/style_names.h"

namespace sonarvo {

namespace {

// Background and font colours for a failed check; a found update has its own pair. These stay
// fixed in every style.
const TStatusColors kStatusFailed{QColor(250, 218, 218), QColor(79, 11, 11)};
const TStatusColors kStatusUpdateAvailable{QColor(230, 240, 227), QColor(29, 47, 26)};
// Used only under the platform's own look.
const QColor kPlatformBackground(230, 230, 230);

}  // namespace

TFormCheckUpdate::TFormCheckUpdate(QWidget* parent, IPlatformDialogs& dialogs, const QString& iniName)
    : TSecondaryForm(parent), FDialogs(dialogs), FIniName(iniName) {
  setObjectName(QStringLiteral("FormCheckUpdate"));
  setMinimumSize(420, 260);
  resize(480, 300);

  // The version file is fetched through the desktop's proxy settings.
  QNetworkProxyFactory::setUseSystemConfiguration(true);
  FNetwork = new QNetworkAccessManager(this);
  // Redirects are followed, but not from https to http.
  FNetwork->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);

  tmCheck = new QTimer(this);
  tmCheck->setSingleShot(true);
  // The automatic check after Open waits this long, so the window shows first.
  tmCheck->setInterval(UPDATE_CHECK_START_DELAY_MS);
  connect(tmCheck, &QTimer::timeout, this, &TFormCheckUpdate::actCheckNowExecute);
  // The transfer time-out restarts with every byte, so a server that trickles its answer would
  // hold the check open for ever; this one ends it after the time-out whatever comes in.
  tmDeadline = new QTimer(this);
  tmDeadline->setSingleShot(true);
  connect(tmDeadline, &QTimer::timeout, this, [this] {
    // The request may already have finished.
    if (!FReply) return;
    // abort makes the reply finish with an error; the flag lets OnFinished report it as a failure.
    bTimedOut = true;
    FReply->abort();
  });

  lblUserVersionValue = new QLabel(AppVersionText(), this);
  lblUserVersionValue->setObjectName(QStringLiteral("lblUserVersionValue"));
  lblUserVersionValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblLatestVersionValue = new QLabel(this);
  lblLatestVersionValue->setObjectName(QStringLiteral("lblLatestVersionValue"));
  lblLatestVersionValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont bold = lblUserVersionValue->font();
  bold.setBold(true);
  lblUserVersionValue->setFont(bold);
  lblLatestVersionValue->setFont(bold);
  lblUserVersion = MakeLabel(QString(), lblUserVersionValue, this);
  lblLatestVersion = MakeLabel(QString(), lblLatestVersionValue, this);

  mmoStatus = new QPlainTextEdit(this);
  mmoStatus->setObjectName(QStringLiteral("mmoStatus"));
  mmoStatus->setReadOnly(true);
  mmoStatus->setFont(MonospaceFont());
  mmoStatus->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);

  lnBar = new QFrame(this);
  lnBar->setFrameShape(QFrame::HLine);
  lnBar->setFrameShadow(QFrame::Sunken);
  btnCheckNow = new QPushButton(this);
  btnCheckNow->setObjectName(QStringLiteral("btnCheckNow"));
  btnDownload = new QPushButton(this);
  btnDownload->setObjectName(QStringLiteral("btnDownload"));
  // Hidden until a check finds an update.
  btnDownload->setVisible(false);
  btnClose = new QPushButton(this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  connect(btnCheckNow, &QPushButton::clicked, this, &TFormCheckUpdate::actCheckNowExecute);
  connect(btnDownload, &QPushButton::clicked, this, &TFormCheckUpdate::actGoToDownloadPageExecute);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

  auto* versions = new QGridLayout;
  versions->setContentsMargins(12, 12, 12, 6);
  versions->setHorizontalSpacing(12);
  versions->addWidget(lblUserVersion, 0, 0);
  versions->addWidget(lblUserVersionValue, 0, 1);
  versions->addWidget(lblLatestVersion, 1, 0);
  versions->addWidget(lblLatestVersionValue, 1, 1);
  versions->setColumnStretch(1, 1);
  auto* view = new QVBoxLayout;
  view->setContentsMargins(12, 0, 12, 10);
  view->addWidget(mmoStatus);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(12, 8, 12, 10);
  bar->addWidget(btnCheckNow);
  bar->addWidget(btnDownload);
  bar->addStretch(1);
  bar->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(versions);
  layout->addLayout(view, 1);
  layout->addWidget(lnBar);
  layout->addLayout(bar);
  ResetStatus();
}

void TFormCheckUpdate::SetLang(const TAppStrings& strings) {
  const TCheckUpdateModuleStrings& s = strings.CheckUpdate;
  setWindowTitle(s.Caption);
  SetLabelCaption(lblUserVersion, s.lblUserVersion);
  SetLabelCaption(lblLatestVersion, s.lblLatestVersion);
  btnCheckNow->setText(s.CheckNow);
  btnDownload->setText(s.btnDownload);
  btnDownload->setToolTip(s.GoToDownloadPage);
  btnClose->setText(s.actClose);
  mmoStatus->setAccessibleName(s.Caption);
  FTexts.NoUpdates = s.NoUpdates;
  FTexts.UpdatesAvailable = s.UpdatesAvailable;
  FTexts.ConnectionFailed = s.ConnectionFailed;
  FTexts.CannotCheck = s.CannotCheck;
  FCheckingText = s.CheckingUpdates;
}

void TFormCheckUpdate::SetStyleColors(const QString& styleName) {
  const bool bPlatform = IsWindowsStyle(styleName);
  // A default-constructed palette is the application's, which other styles use unchanged.
  QPalette pal;
  if (bPlatform) {
    pal = palette();
    pal.setColor(QPalette::Window, kPlatformBackground);
    pal.setColor(QPalette::WindowText, Qt::black);
  }
  setPalette(pal);
  // Without automatic fill the Window colour set above would not be painted.
  setAutoFillBackground(bPlatform);
  lnBar->setVisible(bPlatform);
  mmoStatus->setFrameShape(bPlatform ? QFrame::NoFrame : QFrame::Box);
  // Neutral colours come from the palette, so they are worked out again after it changes; the
  // failure and update colours are fixed and stay.
  if (bNeutral) SetStatus(mmoStatus->toPlainText(), NeutralColors());
}

TStatusColors TFormCheckUpdate::NeutralColors() const {
  // Button colour as the background, so the box follows the current style.
  return TStatusColors{palette().color(QPalette::Button), palette().color(QPalette::WindowText)};
}

void TFormCheckUpdate::SetStatus(const QString& text, const TStatusColors& colors) {
  FColors = colors;
  mmoStatus->setPlainText(text);
  // Colours go through a style sheet, with the object name limiting it to this box.
  mmoStatus->setStyleSheet(QStringLiteral("QPlainTextEdit#mmoStatus { background: %1; color: %2; }")
                               .arg(colors.Background.name(), colors.Font.name()));
}

void TFormCheckUpdate::ResetStatus() {
  bNeutral = true;
  SetStatus(QString(), NeutralColors());
  btnDownload->setVisible(false);
}

void TFormCheckUpdate::Open() {
  ResetStatus();
  tmCheck->start();
  show();
  raise();
  activateWindow();
}

void TFormCheckUpdate::actCheckNowExecute() {
  tmCheck->stop();
  tmDeadline->stop();
  if (FReply) {
    // A check still under way gives way to the new one; its answer is not used.
    QNetworkReply* old = FReply;
    FReply = nullptr;
    old->disconnect(this);
    old->abort();
    old->deleteLater();
  }
  bNeutral = true;
  SetStatus(FormatMessageText(FCheckingText), NeutralColors());
  // Stays disabled until ShowOutcome runs.
  btnCheckNow->setEnabled(false);
  btnDownload->setVisible(false);
  lblLatestVersionValue->clear();

  // The address is read through ReadUpdateUrl on every check, so a change to the file takes effect
  // on the next check.
  QNetworkRequest request{QUrl(ReadUpdateUrl(FIniName))};
  request.setHeader(QNetworkRequest::UserAgentHeader, UPDATE_CHECK_USER_AGENT);
  request.setRawHeader("Accept", "*/*");
  // The cache is bypassed both ways, so each check reaches the server.
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setTransferTimeout(FTimeoutMs);
  // Redirects stay on http or https (Qt refuses any other scheme) and end after a few hops.
  request.setMaximumRedirectsAllowed(UPDATE_CHECK_MAX_REDIRECTS);
  // Per-check state is reset before the new request starts.
  FBody.clear();
  bGotEnough = false;
  bTimedOut = false;
  FReply = FNetwork->get(request);
  // Qt buffers what has not been read without bound; a huge answer must not fill the memory
  // between two readyRead signals.
  FReply->setReadBufferSize(VERSION_FILE_READ_LIMIT);
  // Counted from the start of the request, whatever arrives later.
  tmDeadline->start(FTimeoutMs);
  connect(FReply, &QNetworkReply::readyRead, this, &TFormCheckUpdate::OnReadyRead);
  connect(FReply, &QNetworkReply::finished, this, &TFormCheckUpdate::OnFinished);
}

void TFormCheckUpdate::OnReadyRead() {
  if (!FReply || bGotEnough) return;
  // Reads only what is left below the limit: with a limit of 4096 and 4000 bytes held, at most 96
  // more.
  FBody += FReply->read(VERSION_FILE_READ_LIMIT - FBody.size());
  if (FBody.size() >= VERSION_FILE_READ_LIMIT) {
    // Only the head of the file is looked at; a longer answer is not waited for.
    bGotEnough = true;
    // abort makes the reply finish with a cancel error, which OnFinished ignores because
    // bGotEnough is set.
    FReply->abort();
  }
}

void TFormCheckUpdate::OnFinished() {
  QNetworkReply* reply = FReply;
  if (!reply) return;
  // Cleared first, so the deadline timer and later signals see no request under way.
  FReply = nullptr;
  tmDeadline->stop();
  // Deleted later, because this handler runs inside one of the reply's own signals.
  reply->deleteLater();
  // Bytes that arrived after the last readyRead are collected here, still under the limit; after
  // an abort the reply is closed and this is skipped.
  if (!bGotEnough && reply->isOpen()) FBody += reply->read(VERSION_FILE_READ_LIMIT - FBody.size());
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Without an HTTP answer the status attribute is empty and reads as 0, so it is not an HTTP
  // error.
  const bool bHttpError = status >= 400;
  // A certificate that does not verify is an error like any other here (no error is ignored).
  const bool bFailed = bTimedOut || (!bGotEnough && reply->error() != QNetworkReply::NoError && !bHttpError);
  // No server, a time-out, a refused redirect, a TLS failure or a broken connection: nothing
  // usable came back.
  ShowOutcome(EvaluateVersionFile(bFailed ? QByteArray() : FBody, bHttpError));
}

void TFormCheckUpdate::ShowOutcome(const TUpdateCheckOutcome& outcome) {
  FLastResult = outcome.Result;
  const QString text = UpdateCheckStatusText(outcome, FTexts);
  switch (outcome.Result) {
    case ucrConnectionFailed:
    case ucrCannotCheck:
      // Not neutral, so a style change keeps these fixed colours.
      bNeutral = false;
      SetStatus(text, kStatusFailed);
      break;
    case ucrUpToDate:
    case ucrNewerInstalled:
      bNeutral = true;
      SetStatus(text, NeutralColors());
      lblLatestVersionValue->setText(outcome.LastVersion);
      break;
    case ucrUpdateAvailable:
      bNeutral = false;
      SetStatus(text, kStatusUpdateAvailable);
      lblLatestVersionValue->setText(outcome.LastVersion);
      btnDownload->setVisible(true);
      break;
  }
  // Enabled again whatever the result.
  btnCheckNow->setEnabled(true);
  Q_EMIT CheckFinished();
}

void TFormCheckUpdate::actGoToDownloadPageExecute() { FDialogs.OpenUrl(QUrl(DOWNLOAD_PAGE_URL)); }

QString TFormCheckUpdate::StatusText() const { return mmoStatus->toPlainText(); }

QString TFormCheckUpdate::LatestVersionText() const { return lblLatestVersionValue->text(); }

}  // namespace sonarvo
