// Driver for the file-list figures:
//   bench_file_list add DIR    adds every file of DIR with the quick analysis (MediaInfo + tags)
//                              and prints files per second
//   bench_file_list rows N     fills N rows as real files would and prints the peak RSS
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "config/app_params.h"
#include "conversion/metadata_tags.h"
#include "filelist/file_adder.h"
#include "filelist/file_list_model.h"
#include "media/mediainfo_reader.h"

using namespace sonarvo;

// Returns the process's peak resident memory in KiB by scanning /proc/self/status (Linux only) for
// the VmHWM line, or -1 when the file cannot be opened or holds no such line.
static long PeakRssKiB() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  // For "VmHWM:   51200 kB", mid(6) drops the six-character label, trimming leaves "51200 kB", and
  // the first space-separated part, 51200, is returned.
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Both modes need a second argument, so anything shorter ends with exit code 2.
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_file_list add DIR | rows N\n");
    return 2;
  }
  const QString mode = QString::fromLocal8Bit(argv[1]);
  TFileListModel list;
  if (mode == QLatin1String("add")) {
    // Only the add mode sets up the parameters and the MediaInfo library, because the rows mode
    // never analyses a file.
    InitAppParams(AppParams);
    FindMediaInfoDll(AppParams);
    // SONARVO_BENCH_PART=mediainfo or tags measures one analyser alone.
    const QByteArray part = qgetenv("SONARVO_BENCH_PART");
    TAnalysisTools tools{[](const QString& f, TVideoFileInfo& v) { ReadMediaInfo(f, AppParams.MediaInfoDll, v, false); },
                         {}, {}, [](const QString& f, TTagRec& r) { return ReadTags(f, r); }};
    if (part == "mediainfo") tools.Tags = nullptr;
    if (part == "tags") tools.Quick = nullptr;
    TFileAdder adder(list, tools);
    adder.Options.FileAnalysis = faQuick;
    const QDir dir(QString::fromLocal8Bit(argv[2]));
    // Only regular files directly in DIR are taken, sorted by name, with no subfolders.
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    QElapsedTimer t;
    t.start();
    for (const QString& n : names) adder.AddToList(dir.filePath(n), true);
    // The footer is computed before the timer is read, so its cost counts toward the rate.
    list.CalcFooter();
    const double sec = static_cast<double>(t.nsecsElapsed()) / 1e9;
    // The rate uses the rows actually in the list, not the number of names scanned.
    std::printf("added %d files in %.3f s: %.1f files/s\n", list.RowCount(), sec, list.RowCount() / sec);
    return 0;
  }
  // A non-numeric N becomes 0, so no rows are filled and the line reports 0 rows.
  const int n = QString::fromLocal8Bit(argv[2]).toInt();
  for (int i = 0; i < n; ++i) {
    const int r = list.AppendRow();
    // Each folder gets 100 rows, artists repeat every 37 rows and albums every 12; for i=250 that
    // is Collection 2, Artist 28, Album 20, track 11 / 12.
    const QString dir = QStringLiteral("/home/user/Music/Collection %1").arg(i / 100);
    const QString name = QStringLiteral("Artist %1 - Some rather long song title number %2.wma").arg(i % 37).arg(i);
    list.SetValue(r, colNo, r + 1);
    list.SetValue(r, colActive, true);
    list.SetValue(r, colFullFileName, dir + QLatin1Char('/') + name);
    list.SetValue(r, colFileName, name);
    list.SetValue(r, colDirectory, dir);
    list.SetValue(r, colSize, qlonglong(4000000 + i));
    list.SetValue(r, colDuration, 215000.0);
    list.SetValue(r, colTagArtist, QStringLiteral("Artist %1").arg(i % 37));
    list.SetValue(r, colTagTitle, QStringLiteral("Some rather long song title number %1").arg(i));
    list.SetValue(r, colTagAlbum, QStringLiteral("Album %1").arg(i / 12));
    list.SetValue(r, colTagYear, QStringLiteral("2003"));
    list.SetValue(r, colTagGenre, QStringLiteral("Jazz"));
    list.SetValue(r, colTagTrackNo, QStringLiteral("%1 / 12").arg(i % 12 + 1));
    list.SetValue(r, colAudio, QStringLiteral("WMA, 128 kbit/s CBR, Channels: 2"));
    list.SetValue(r, colAudioCodec, QStringLiteral("WMA"));
    list.SetValue(r, colAudioCodecID, QStringLiteral("161"));
    list.SetValue(r, colAudioProfile, QStringLiteral("L2"));
    list.SetValue(r, colAudioBitrate, 128);
    list.SetValue(r, colAudioChannels, 2);
    list.SetValue(r, colAudioSampling, 44100);
    list.SetValue(r, colAudioStreamSize, qlonglong(3440000));
    list.SetValue(r, colStatus, QStringLiteral("Ready"));
  }
  list.CalcFooter();
  // Dividing the KiB figure by 1024 gives MiB, so 51200 prints as 50.0.
  std::printf("%d rows: peak RSS %.1f MiB\n", list.RowCount(), PeakRssKiB() / 1024.0);
  return 0;
}
