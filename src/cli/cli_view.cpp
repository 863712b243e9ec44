#include "cli_view.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

TCliView::TCliView(bool bLiveProgress, bool bQuiet) : FLive(bLiveProgress), FQuiet(bQuiet), FErr(stderr), FOut(stdout) {
  FClock.start();
}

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
  const qint64 now = FClock.elapsed();
  if (FParallel) {
    FStarts.append(TJobStart{0, path, QString(), now});
    FAwaitingOutput = true;
    return;  // the job lines name the files
  }
  FStarts = {TJobStart{FRun ? FRun->CurrentJobNo : 0, path, QString(), now}};
  FInput = path;
  FPercent = 0;
  FTime.clear();
  FSpeed.clear();
  DrawLive();
}

void TCliView::SetProgressOutputFile(const QString& path) {
  // Only the name that follows a start: a row skipped while it is named shows its name too.
  if (!FAwaitingOutput || FStarts.isEmpty()) return;
  FStarts.last().Output = path;
  FAwaitingOutput = false;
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
  // A converting job's input and output are those its start was recorded with.
  for (const TRunningJob& j : jobs) {
    if (j.Output.isEmpty() ||
        std::any_of(FStarts.begin(), FStarts.end(), [&](const TJobStart& s) { return s.JobNo == j.JobNo; }))
      continue;
    for (TJobStart& s : FStarts)
      if (s.JobNo == 0 && s.Input == j.Input && s.Output == j.Output) {
        s.JobNo = j.JobNo;
        break;
      }
  }
}

void TCliView::SetRunProgress(const TRunProgress& progress) {
  FProgress = progress;
  FHaveProgress = true;
  DrawLive();
}

double TCliView::TakeSeconds(const TJobReport& r) {
  const auto find = [&](const auto& match) -> qsizetype {
    for (qsizetype i = 0; i < FStarts.size(); ++i)
      if (match(FStarts[i])) return i;
    return -1;
  };
  qsizetype at = find([&](const TJobStart& s) { return s.JobNo == r.JobNo; });
  if (at < 0) at = find([&](const TJobStart& s) { return s.JobNo == 0 && s.Input == r.Input && s.Output == r.Output; });
  // Renamed as it was moved into place (a file took its name meanwhile): the oldest start of
  // its input. A skipped job has kept its name, and one skipped as it was named never started.
  if (at < 0 && !r.bSkipped) at = find([&](const TJobStart& s) { return s.JobNo == 0 && s.Input == r.Input; });
  if (at < 0) return 0;
  const double seconds = static_cast<double>(FClock.elapsed() - FStarts[at].Ms) / 1000.0;
  FStarts.removeAt(at);
  return seconds;
}

void TCliView::WriteReport(const QString& line) {
  if (FReport < 0 || FReportFailed) return;
  // One write per line on a descriptor opened for appending: a run killed at any moment leaves
  // whole lines of the jobs that ended.
  const QByteArray bytes = line.toUtf8();
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(FReport, p, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : ENOSPC;
      FReportFailed = true;  // a torn line would shift every later one
      EndLiveLine();
      FErr << "sonarvo-cli: cannot write the report: " << QString::fromLocal8Bit(std::strerror(err)) << "\n";
      FErr.flush();
      return;
    }
    p += n;
    left -= n;
  }
}

void TCliView::JobFinished(const TJobReport& r) {
  const double seconds = TakeSeconds(r);
  FInput.clear();
  FJobs.removeIf([&](const TRunningJob& j) { return j.JobNo == r.JobNo; });
  if (r.bSkipped)
    ++FSkipped;
  else if (r.bFailed || r.bAborted)
    ++FFailed;
  else
    ++FSucceeded;
  EndLiveLine();
  const QString status = r.Status.isEmpty() ? QStringLiteral("OK") : r.Status;
  // The plain line plus the seconds, so that the reports of several machines join with cat.
  WriteReport(EscapeField(r.Input) + QLatin1Char('\t') + EscapeField(r.Output) + QLatin1Char('\t') +
              EscapeField(status) + QLatin1Char('\t') + QString::number(seconds, 'f', 2) + QLatin1Char('\n'));
  if (!FQuiet) {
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
