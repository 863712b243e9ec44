/*
 * Turns "K/N" text into a TShard, or into an error naming what is wrong.
 */
#include "mainwindow/shard.h"

#include <QRegularExpression>


namespace sonarvo {

bool ParseShard(const QString& text, TShard& shard, QString& error) {
  // One to nine digits each, so toInt cannot overflow; signs and blanks fail here, and "02/08"
  // passes as 2/8.
  static const QRegularExpression kForm(QStringLiteral("^([0-9]{1,9})/([0-9]{1,9})$"));
  const QRegularExpressionMatch m = kForm.match(text);
  if (!m.hasMatch()) {
    error = QStringLiteral("--shard needs K/N, this machine's part K of N (as in --shard=2/8), not \"%1\"").arg(text);
    return false;
  }
  const int k = m.captured(1).toInt();
  const int n = m.captured(2).toInt();
  if (n < 1) {
    error = QStringLiteral("--shard=%1: the number of parts N must be at least 1").arg(text);
    return false;
  }
  // "0/8" and "9/8" stop here; "3/0" was stopped above.
  if (k < 1 || k > n) {
    error = QStringLiteral("--shard=%1: the part K must be from 1 to %2").arg(text).arg(n);
    return false;
  }
  shard = TShard{k, n};
  return true;
}

}  // namespace sonarvo
