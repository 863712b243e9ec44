#include "cli_view.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <QFileInfo>
#include <cstdio>

#include "conversion/conversion_run.h"
#include "conversion/run_progress.h"

namespace sonarvo {

volatile int g_InterruptCount = 0;

namespace {

// The terminal's width: a longer line would wrap and the display could not be redrawn in place.
int TerminalColumns() {
  winsize ws{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return 80;
}

QString FitTo(const QString& line, int columns) {
  return line.size() < columns ? line : line.left(std::max(columns - 2, 1)) + QStringLiteral("…");
}

}  // namespace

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
  if (FShown.isEmpty()) return;
  FErr << "\r\033[K";
  for (qsizetype i = 1; i < FShown.size(); ++i) FErr << "\033[1A\r\033[K";
  FErr.flush();
  FShown.clear();
}

QStringList TCliView::LiveLines() const {
  if (!FRun) return {};
  const QString eta = FHaveProgress && FProgress.EtaMs >= 0 ? QStringLiteral("  ETA ") + EtaText(FProgress.EtaMs) : QString();
  if (!FParallel) {
    if (FRun->CurrentJobNo == 0 || FInput.isEmpty()) return {};
    QString line = QStringLiteral("[%1/%2] %3  %4%").arg(FRun->CurrentJobNo).arg(FRun->TotalJobs)
                       .arg(EscapeField(QFileInfo(FInput).fileName())).arg(FPercent, 3);
    if (!FTime.isEmpty()) line += QStringLiteral("  ") + FTime;
    if (!FSpeed.isEmpty()) line += QStringLiteral("  ") + FSpeed;
    return {line + eta};
  }
  if (FJobs.isEmpty()) return {};
  QStringList lines;
  for (const TRunningJob& j : FJobs) {
    QString line = QStringLiteral("[%1/%2] %3  %4%").arg(j.JobNo).arg(FRun->TotalJobs)
                       .arg(EscapeField(QFileInfo(j.Input).fileName())).arg(j.Percent, 3);
    if (!j.Time.isEmpty()) line += QStringLiteral("  ") + j.Time;
    if (!j.Speed.isEmpty()) line += QStringLiteral("  ") + j.Speed;
    lines << line;
  }
  QString total = QStringLiteral("all: %1/%2 done  %3%").arg(FProgress.FinishedJobs).arg(FRun->TotalJobs)
                      .arg(FProgress.Percent, 3);
  if (FProgress.Speed > 0) total += QStringLiteral("  %1x").arg(FProgress.Speed, 0, 'f', 1);
  lines << total + eta;
  return lines;
}

void TCliView::DrawLive() {
  if (!FLive) return;
  const int columns = TerminalColumns();
  QStringList lines = LiveLines();
  for (QString& l : lines) l = FitTo(l, columns);
  if (lines == FShown) return;  // FFmpeg repeats itself; the terminal need not
  EndLiveLine();
  FErr << lines.join(QLatin1Char('\n'));
  FErr.flush();
  FShown = lines;
}

void TCliView::ShowWarning(const QString& text) {
  EndLiveLine();
  FErr << "sonarvo-cli: " << QString(text).replace(QLatin1Char('\n'), QStringLiteral("\n  ")) << "\n";
  FErr.flush();
}

void TCliView::SetProgressInputFile(const QString& path) {
  if (FParallel) return;  // the job lines name the files
  FInput = path;
  FPercent = 0;
  FTime.clear();
  FSpeed.clear();
  DrawLive();
}

void TCliView::SetProgressBar(int percent) {
  if (FParallel) return;
  FPercent = percent;
  DrawLive();
}

void TCliView::SetProgressDetails(const QString& time, const QString& /*size*/, const QString& /*bitrate*/,
                                  const QString& speed) {
  if (FParallel) return;
  FTime = time;
  FSpeed = speed;
  DrawLive();
}

void TCliView::SetParallelJobs(int count) { FParallel = count > 1; }

void TCliView::SetRunningJobs(const QList<TRunningJob>& jobs) {
  FJobs = jobs;  // drawn with the run's progress, which follows at once
}

void TCliView::SetRunProgress(const TRunProgress& progress) {
  FProgress = progress;
  FHaveProgress = true;
  DrawLive();
}

void TCliView::JobFinished(const TJobReport& r) {
  FInput.clear();
  FJobs.removeIf([&](const TRunningJob& j) { return j.JobNo == r.JobNo; });
  if (r.bSkipped)
    ++FSkipped;
  else if (r.bFailed || r.bAborted)
    ++FFailed;
  else
    ++FSucceeded;
  EndLiveLine();
  if (!FQuiet) {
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
  if (FParallel) DrawLive();  // the other jobs go on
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
