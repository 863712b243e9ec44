#pragma once
#include <QStringList>

namespace sonarvo {

// Exit statuses of a conversion from the command line.
constexpr int EXIT_ALL_DONE = 0;
constexpr int EXIT_JOB_FAILED = 1;
constexpr int EXIT_NOTHING_RAN = 2;
constexpr int EXIT_INTERRUPTED = 130;

// Settings (last-used profile, settings file, switches), files and lists from args, then the
// run; returns the exit status. notUtf8 holds the arguments that are not valid UTF-8: each is
// reported and counts as a failed input.
int RunConversion(const QStringList& args, const QList<QByteArray>& notUtf8 = {});

}  // namespace sonarvo
