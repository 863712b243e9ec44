#pragma once
// One machine's part of a list that several machines convert together: every N-th job row
// of the list, from row K. Every machine expands the same arguments into the same list, so
// the parts are disjoint and together hold every job row once.
#include <QString>

namespace sonarvo {

class TFileListModel;

struct TShard {
  int Number = 1;  // K, from 1
  int Count = 1;   // N
};

// "K/N": two whole numbers with 1 <= K <= N. false with error saying what is wrong.
bool ParseShard(const QString& text, TShard& shard, QString& error);

// Unchecks the checked rows outside the shard and returns how many stay checked. The checked
// rows are the jobs (a split file's chapter rows each count, its own row is unchecked); the
// i-th of them, from 0 in list order, belongs to shard i % N + 1. Unchecked rows stay so.
int KeepShardRows(TFileListModel& list, const TShard& shard);

}  // namespace sonarvo
