#pragma once
// The About window's text: a rich-text template (Qt's HTML subset) with placeholders filled
// from the program's data and the versions of the tools it uses, and how those versions are
// learnt.
#include <QString>
#include <QStringList>

namespace sonarvo {

// The values of the placeholders %APP_NAME%, %APP_VERSION%, %APP_DATE%, %APP_LICENSE%,
// %APP_AUTHOR%, %FFMPEG_VERSION%, %MEDIAINFO_VERSION%, %APP_URL% and %DONATION%.
struct TAboutValues {
  QString AppName;
  QString AppVersion;
  QString AppDate;
  QString AppLicense;
  QString AppAuthor;
  QString FFmpegVersion;
  QString MediaInfoVersion;
  QString AppUrl;
  QString Donation;
};

// The program's own data; the tool versions and the donation text are left to the caller.
TAboutValues DefaultAboutValues();

// The built-in template.
QString AboutTemplate();

// Replaces, in the order of TAboutValues, the first occurrence of each placeholder (letter
// case ignored) by its value; %APP_URL% is replaced at every occurrence (a link's target and
// its text). Values are inserted as they are: the caller escapes what must not be markup.
QString FillAboutTemplate(const QString& templ, const TAboutValues& values);

// "5.1.6-0+deb12u1" from the first line of "ffmpeg -version" ("ffmpeg version 5.1.6-0+deb12u1
// Copyright (c) ..."); empty when the lines hold no version.
QString FFmpegVersionFromOutput(const QStringList& lines);
// Runs "ffmpeg -version"; empty when the program is missing or says no version.
QString GetFFmpegVersion(const QString& ffmpegExe);
// "22.12" from the library's "MediaInfoLib - v22.12"; empty when it cannot be loaded.
QString GetMediaInfoVersion(const QString& libraryPath);

}  // namespace sonarvo
