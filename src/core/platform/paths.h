#pragma once
// Path helpers shared by every subsystem: the executable's directory and the
// normalisation rules that the portable layout is built with.
#include <QString>

namespace sonarvo {

// Drops a trailing "." that stands as a path part of its own ("/music/." gives "/music"; "R.E.M."
// keeps its dot), then one trailing "/". "/" becomes the empty text, so that plain concatenation
// ("" + "/tools") still yields an absolute path.
QString ExcludeTrailingDotAndSlash(const QString& dir);

// Directory of the running program file, normalised as above ("" for a program in "/").
QString ExeDirectory();

// Collapses every "//" into "/"; a leading "/" is kept (it makes the path absolute).
QString CleanPathSlashes(const QString& path);

// True when the path names an existing regular file or a link to one (not a directory, FIFO or device).
bool FileExists(const QString& path);

// Expands a path relative to the process's current directory; the empty text stays empty.
QString ExpandFileName(const QString& path);

}  // namespace sonarvo
