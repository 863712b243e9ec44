#pragma once
// One machine's part of a list that several machines convert together: every N-th file of
// the list, from file K (TAdderOptions). Every machine expands the same arguments into the
// same list, so the parts are disjoint and together hold every file once.
#include <QString>

namespace sonarvo {

struct TShard {
  int Number = 1;  // K, from 1
  int Count = 1;   // N
};

// "K/N": two whole numbers with 1 <= K <= N. false with error saying what is wrong.
bool ParseShard(const QString& text, TShard& shard, QString& error);

}  // namespace sonarvo
