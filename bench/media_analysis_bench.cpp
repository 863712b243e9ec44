// Analysis speed on 200 generated WMA files, beside the tools a user would run by hand:
//   QuickAnalysis   ReadMediaInfo per file (the library loaded once)
//   FullAnalysis    GetVideoFileInfo per file (ffmpeg banner, then MediaInfo)
//   MediaInfoCli    the mediainfo command run once over all 200 files
//   FFmpegLoop      a shell loop of "ffmpeg -hide_banner -i FILE" over all 200 files
// Each iteration handles all 200 files; items_per_second is files per second.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "config/app_params.h"
#include "media/banner_parser.h"
#include "media/mediainfo_reader.h"

using namespace sonarvo;

namespace {

constexpr int kFiles = 200;

struct TBenchMedia {
  QTemporaryDir Dir;
  QStringList Files;
  bool Ok = false;

  TBenchMedia() {
    InitAppParams(AppParams);
    FindFFmpeg(AppParams);
    FindMediaInfoDll(AppParams);
    if (!Dir.isValid() || AppParams.ffmpeg.isEmpty() || AppParams.MediaInfoDll.isEmpty()) return;
    // One ffmpeg run cut into 200 distinct two-second WMA files.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(AppParams.ffmpeg,
            {"-hide_banner", "-loglevel", "error", "-nostdin", "-f", "lavfi", "-i",
             QStringLiteral("sine=frequency=440:duration=%1").arg(kFiles * 2), "-c:a", "wmav2", "-b:a", "128k", "-f",
             "segment", "-segment_time", "2", "-segment_format", "asf", Dir.filePath("file%03d.wma")});
    p.waitForFinished(-1);
    const QStringList names = QDir(Dir.path()).entryList({"*.wma"}, QDir::Files, QDir::Name);
    for (const QString& n : names) Files << Dir.filePath(n);
    while (Files.size() > kFiles) Files.removeLast();
    Ok = Files.size() == kFiles;
  }
};

TBenchMedia& Media() {
  static TBenchMedia m;
  return m;
}

bool Ready(benchmark::State& state) {
  if (Media().Ok) return true;
  state.SkipWithError("could not generate the WMA files (ffmpeg or libmediainfo missing)");
  return false;
}

void RunQuiet(const QString& program, const QStringList& args) {
  QProcess p;
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  p.start(program, args);
  p.waitForFinished(-1);
}

void QuickAnalysis(benchmark::State& state) {
  if (!Ready(state)) return;
  LoadMediaInfoLibrary(AppParams.MediaInfoDll);
  for (auto _ : state) {
    for (const QString& f : Media().Files) {
      TVideoFileInfo vfi;
      vfi.FileName = f;
      ReadMediaInfo(f, AppParams.MediaInfoDll, vfi);
      benchmark::DoNotOptimize(vfi.AudioStreams[0].Bitrate);
      if (vfi.NumberOfAudioStreams != 1) state.SkipWithError("MediaInfo found no audio stream");
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void FullAnalysis(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    for (const QString& f : Media().Files) {
      const TVideoFileInfo vfi = GetVideoFileInfo(f, AppParams.ffmpeg);
      benchmark::DoNotOptimize(vfi.Seconds);
      if (vfi.Seconds != 2) state.SkipWithError("the banner gave no duration");
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void MediaInfoCli(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) RunQuiet(QStringLiteral("mediainfo"), Media().Files);
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void FFmpegLoop(benchmark::State& state) {
  if (!Ready(state)) return;
  const QString script = QStringLiteral("for f in \"$@\"; do \"$0\" -hide_banner -i \"$f\" 2>/dev/null; done");
  for (auto _ : state) RunQuiet(QStringLiteral("/bin/sh"), QStringList{"-c", script, AppParams.ffmpeg} + Media().Files);
  state.SetItemsProcessed(state.iterations() * kFiles);
}

// The machine is shared and its load drifts, so each comparison also runs interleaved:
// our analysis and the tool alternate on the same chunk of files, and the counters give
// files per second of each side and the ratio of time per file (ours / tool).
void Paired(benchmark::State& state, bool bFull) {
  if (!Ready(state)) return;
  LoadMediaInfoLibrary(AppParams.MediaInfoDll);
  const int chunk = bFull ? 20 : kFiles;
  const QString loop = QStringLiteral("for f in \"$@\"; do \"$0\" -hide_banner -i \"$f\" 2>/dev/null; done");
  double ours = 0, tool = 0;
  int64_t files = 0;
  for (auto _ : state) {
    for (int first = 0; first < kFiles; first += chunk) {
      const QStringList part = Media().Files.mid(first, chunk);
      QElapsedTimer t;
      t.start();
      for (const QString& f : part) {
        TVideoFileInfo vfi;
        if (bFull) {
          GetVideoFileInfo(f, AppParams.ffmpeg, vfi);
        } else {
          vfi.FileName = f;
          ReadMediaInfo(f, AppParams.MediaInfoDll, vfi);
        }
        benchmark::DoNotOptimize(vfi.NumberOfAudioStreams);
      }
      ours += static_cast<double>(t.nsecsElapsed());
      t.restart();
      if (bFull)
        RunQuiet(QStringLiteral("/bin/sh"), QStringList{"-c", loop, AppParams.ffmpeg} + part);
      else
        RunQuiet(QStringLiteral("mediainfo"), part);
      tool += static_cast<double>(t.nsecsElapsed());
      files += part.size();
    }
  }
  state.counters["ours_files_per_s"] = static_cast<double>(files) / (ours / 1e9);
  state.counters["tool_files_per_s"] = static_cast<double>(files) / (tool / 1e9);
  state.counters["time_ratio"] = ours / tool;
}

void PairedQuickVsMediaInfoCli(benchmark::State& state) { Paired(state, false); }
void PairedFullVsFFmpegLoop(benchmark::State& state) { Paired(state, true); }

}  // namespace

BENCHMARK(PairedQuickVsMediaInfoCli)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(PairedFullVsFFmpegLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(QuickAnalysis)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(MediaInfoCli)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(FullAnalysis)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(FFmpegLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
