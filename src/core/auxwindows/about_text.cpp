/*
 * Builds the About window's rich text. AboutTemplate joins four coloured blocks that hold %NAME%
 * placeholders, and FillAboutTemplate swaps each placeholder for the matching TAboutValues field.
 * DefaultAboutValues fills the program's own fields. The version fields come from
 * GetFFmpegVersion, which runs ffmpeg and parses its output with FFmpegVersionFromOutput, and from
 * GetMediaInfoVersion, which trims the MediaInfo library's version string.
 */
#include "auxwindows/about_text.h"

#include <QRegularExpression>

#include "auxwindows/update_check.h"
#include "config/app_params.h"
#include "conversion/console_runner.h"
#include "media/mediainfo_reader.h"
#include "platform/paths.h"

namespace sonarvo {

namespace {

// FillAboutTemplate pairs these keys with its byOrder array by index, so a new placeholder must go
// at the same position in both, with a matching field in TAboutValues.
const QString kPlaceholders[] = {
    QStringLiteral("%APP_NAME%"),       QStringLiteral("%APP_VERSION%"),       QStringLiteral("%APP_DATE%"),
    QStringLiteral("%APP_LICENSE%"),    QStringLiteral("%APP_AUTHOR%"),        QStringLiteral("%FFMPEG_VERSION%"),
    QStringLiteral("%MEDIAINFO_VERSION%"), QStringLiteral("%APP_URL%"),         QStringLiteral("%DONATION%"),
};

// One block of the window: a coloured box with a thin line of a darker shade.
QString Block(const char* background, const char* line, const QString& body) {
  // background and line are hex colour digits without the '#', which the markup adds; body is
  // inserted as it is, unescaped.
  return QStringLiteral("<table width=\"100%\" cellpadding=\"8\" cellspacing=\"0\" bgcolor=\"#%1\" "
                        "style=\"border: 1px solid #%2; margin-bottom: 6px;\"><tr><td>%3</td></tr></table>")
      .arg(QLatin1String(background), QLatin1String(line), body);
}

}  // namespace

TAboutValues DefaultAboutValues() {
  TAboutValues v;
  v.AppName = APP_NAME;
  v.AppVersion = AppVersionText() + QStringLiteral("  64-bit");
  v.AppDate = QStringLiteral("2019.12.07");
  v.AppLicense = QStringLiteral("Freeware");
  v.AppAuthor = QStringLiteral("The Sonarvo developers");
  v.AppUrl = APP_HOME_URL;
  v.Donation = QStringLiteral("DONATION");
  return v;
}

QString AboutTemplate() {
  const QString mono = QStringLiteral("font-family: monospace; font-size: 11pt;");
  QString t;
  // The home URL goes into the donate link through %1 when the template is built, so only the
  // link's text is a placeholder; %APP_URL% appears twice in this block, once as a link target and
  // once as its text.
  t += Block("FDF4B7", "E9D97A",
             QStringLiteral("<p align=\"center\" style=\"color: #000000;\"><b style=\"font-size: 14pt;\">%APP_NAME%</b>"
                            "<br/><br/><span style=\"font-size: 10pt;\">%APP_DATE%<br/>%APP_LICENSE%<br/>%APP_AUTHOR%"
                            "</span><br/><br/><a href=\"%APP_URL%\">%APP_URL%</a><br/>"
                            "<a href=\"%1/donate\"><b>%DONATION%</b></a></p>")
                 .arg(APP_HOME_URL));
  t += Block("C8E9FD", "9ED9FC",
             QStringLiteral("<p align=\"center\" style=\"color: #000000;\"><b style=\"font-size: 13pt;\">FFmpeg</b><br/>"
                            "<span style=\"%1\">%FFMPEG_VERSION%</span><br/>"
                            "<a href=\"https://ffmpeg.org\">https://ffmpeg.org</a></p>")
                 .arg(mono));
  t += Block("EEDBEE", "DDB9DD",
             QStringLiteral("<p align=\"center\" style=\"color: #000000;\"><b style=\"font-size: 13pt;\">MediaInfo</b><br/>"
                            "<span style=\"%1\">%MEDIAINFO_VERSION%</span><br/>"
                            "<a href=\"https://mediaarea.net/MediaInfo\">https://mediaarea.net/MediaInfo</a></p>")
                 .arg(mono));
  t += Block("D2E8DA", "A9D3BA",
             QStringLiteral("<p align=\"center\" style=\"color: #000000;\"><b>Other open source projects used in the "
                            "program</b></p><ul style=\"color: #000000;\">"
                            "<li>Qt: <a href=\"https://www.qt.io\">https://www.qt.io</a></li>"
                            "<li>TagLib: <a href=\"https://taglib.org\">https://taglib.org</a></li>"
                            "<li>zlib: <a href=\"https://zlib.net\">https://zlib.net</a></li>"
                            "<li>Adwaita icon theme: <a href=\"https://gitlab.gnome.org/GNOME/adwaita-icon-theme\">"
                            "https://gitlab.gnome.org/GNOME/adwaita-icon-theme</a></li></ul>"));
  return t;
}

QString FillAboutTemplate(const QString& templ, const TAboutValues& values) {
  const QString* byOrder[] = {&values.AppName,       &values.AppVersion,       &values.AppDate,
                              &values.AppLicense,    &values.AppAuthor,        &values.FFmpegVersion,
                              &values.MediaInfoVersion, &values.AppUrl,        &values.Donation};
  QString s = templ;
  for (size_t i = 0; i < std::size(kPlaceholders); ++i) {
    const QString& key = kPlaceholders[i];
    const QString& value = *byOrder[i];
    // %APP_URL% is the only key replaced at every occurrence, because the template uses it twice;
    // every other key is replaced at its first case-insensitive match only.
    if (key == QLatin1String("%APP_URL%")) {
      s.replace(key, value, Qt::CaseInsensitive);
      continue;
    }
    const qsizetype at = s.indexOf(key, 0, Qt::CaseInsensitive);
    if (at >= 0) s.replace(at, key.size(), value);
  }
  return s;
}

QString FFmpegVersionFromOutput(const QStringList& lines) {
  static const QRegularExpression re(QStringLiteral("^\\s*ffmpeg version (\\S+)"));
  for (const QString& line : lines) {
    const QRegularExpressionMatch m = re.match(line);
    if (m.hasMatch()) return m.captured(1);
  }
  return {};
}

QString GetFFmpegVersion(const QString& ffmpegExe) {
  if (!FileExists(ffmpegExe)) return {};
  QStringList lines;
  try {
    // -hide_banner keeps the build banner out of the lines; an EOSError from the run gives an
    // empty version instead of propagating.
    RunConsoleProcess(ffmpegExe, {QStringLiteral("-hide_banner"), QStringLiteral("-version")}, &lines);
  } catch (const EOSError&) {
    return {};
  }
  return FFmpegVersionFromOutput(lines);
}

QString GetMediaInfoVersion(const QString& libraryPath) {
  QString v = MediaInfoLibraryVersion(libraryPath);
  // The greedy .* removes everything up to the last "v" that starts a word and is followed by a
  // digit, so "MediaInfoLib - v22.12" leaves "22.12"; a string with no such v is kept whole and
  // only trimmed.
  static const QRegularExpression prefix(QStringLiteral("^.*\\bv(?=\\d)"));
  v.remove(prefix);
  return v.trimmed();
}

}  // namespace sonarvo
