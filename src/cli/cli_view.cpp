#include "cli_view.h"

#include <QFileInfo>
#include <cstdio>

#include "conversion/conversion_run.h"

namespace sonarvo {

volatile int g_InterruptCount = 0;

QString EscapeField(const QString& text) {
  QString s;
  s.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '\\':
        s += QLatin1String("\\\\");
        break;
      case '\t':
        s += QLatin1String("\\t");
        break;
      case '\n':
        s += QLatin1String("\\n");
        break;
      case '\r':
        s += QLatin1String("\\r");
        break;
      default:
        s += c;
    }
  }
  return s;
}

TCliView::TCliView(bool bLiveProgress, bool bQuiet) : FLive(bLiveProgress), FQuiet(bQuiet), FErr(stderr), FOut(stdout) {}

void TCliView::EndLiveLine() {
  if (!FLineShown) return;
  FErr << "\r\033[K";
  FErr.flush();
  FLineShown = false;
  FLastLine.clear();
}

void TCliView::DrawLiveLine() {
  if (!FLive || !FRun || FRun->CurrentJobNo == 0 || FInput.isEmpty()) return;
  QString line = QStringLiteral("[%1/%2] %3  %4%").arg(FRun->CurrentJobNo).arg(FRun->TotalJobs)
                     .arg(EscapeField(QFileInfo(FInput).fileName())).arg(FPercent, 3);
  if (!FTime.isEmpty()) line += QStringLiteral("  ") + FTime;
  if (!FSpeed.isEmpty()) line += QStringLiteral("  ") + FSpeed;
  if (FLineShown && line == FLastLine) return;  // FFmpeg repeats itself; the terminal need not
  FErr << "\r\033[K" << line;
  FErr.flush();
  FLastLine = line;
  FLineShown = true;
}

void TCliView::ShowWarning(const QString& text) {
  EndLiveLine();
  FErr << "sonarvo-cli: " << QString(text).replace(QLatin1Char('\n'), QStringLiteral("\n  ")) << "\n";
  FErr.flush();
}

void TCliView::SetProgressInputFile(const QString& path) {
  FInput = path;
  FPercent = 0;
  FTime.clear();
  FSpeed.clear();
  DrawLiveLine();
}

void TCliView::SetProgressBar(int percent) {
  FPercent = percent;
  DrawLiveLine();
}

void TCliView::SetProgressDetails(const QString& time, const QString& /*size*/, const QString& /*bitrate*/,
                                  const QString& speed) {
  FTime = time;
  FSpeed = speed;
  DrawLiveLine();
}

void TCliView::JobFinished(const TJobReport& r) {
  FInput.clear();
  if (r.bSkipped)
    ++FSkipped;
  else if (r.bFailed || r.bAborted)
    ++FFailed;
  else
    ++FSucceeded;
  EndLiveLine();
  if (FQuiet) return;
  const QString status = r.Status.isEmpty() ? QStringLiteral("OK") : r.Status;
  // One job, one line: names are escaped (a name may hold a tab or a line break).
  if (FLive)
    FErr << QStringLiteral("[%1/%2] %3 -> %4: %5\n")
                .arg(r.JobNo)
                .arg(FRun ? FRun->TotalJobs : 0)
                .arg(EscapeField(r.Input), EscapeField(r.Output), status);
  else
    FOut << EscapeField(r.Input) << "\t" << EscapeField(r.Output) << "\t" << EscapeField(status) << "\n";
  FErr.flush();
  FOut.flush();
}

void TCliView::ProcessPendingEvents() {
  static int handled = 0;
  const int count = g_InterruptCount;
  if (!FRun || count == handled) return;
  // Two Ctrl+C may arrive between two looks: the first still has to request the abort, or
  // the second (which only hurries a requested one) would be lost.
  if (handled == 0) FRun->Abort();
  if (count >= 2) FRun->AbortTimerExpired();  // a second Ctrl+C: end FFmpeg now
  handled = count;
}

}  // namespace sonarvo
