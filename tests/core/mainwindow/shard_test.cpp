// --shard=K/N: reading K and N, and which job rows a part keeps.
#include "mainwindow/shard.h"

#include <gtest/gtest.h>

#include <QSet>

#include "filelist/file_list_model.h"

using namespace sonarvo;

namespace {

TEST(Shard, ParsesKOfN) {
  const struct {
    const char* text;
    int k, n;  // 0: refused
    const char* says;
  } cases[] = {
      {"1/1", 1, 1, ""},
      {"3/3", 3, 3, ""},
      {"2/8", 2, 8, ""},
      {"07/10", 7, 10, ""},
      {"0/3", 0, 0, "from 1 to 3"},
      {"4/3", 0, 0, "from 1 to 3"},
      {"1/0", 0, 0, "at least 1"},
      {"x", 0, 0, "needs K/N"},
      {"", 0, 0, "needs K/N"},
      {"1/", 0, 0, "needs K/N"},
      {"-1/3", 0, 0, "needs K/N"},
      {"1/3/4", 0, 0, "needs K/N"},
      {" 1/3", 0, 0, "needs K/N"},
      {"1.5/3", 0, 0, "needs K/N"},
      {"99999999999/99999999999", 0, 0, "needs K/N"},  // no int overflow into a valid part
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TShard s{5, 5};
    QString error;
    const bool ok = ParseShard(QString::fromUtf8(c.text), s, error);
    ASSERT_EQ(ok, c.k != 0) << error.toStdString();
    if (ok) {
      EXPECT_EQ(s.Number, c.k);
      EXPECT_EQ(s.Count, c.n);
    } else {
      EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
      EXPECT_EQ(s.Number, 5);  // untouched
    }
  }
}

// A list of checked job rows with unchecked rows among them (a split file's own row, rows the
// user unchecked): each part takes every N-th job row, the parts together take each job once.
TEST(Shard, PartsTakeEveryNthJobRowOnceAndLeaveUncheckedRows) {
  const QList<bool> checked{true, false, true, true, false, false, true, true, true, true, false, true};
  QList<int> jobs;
  for (int r = 0; r < checked.size(); ++r)
    if (checked[r]) jobs << r;
  for (const int n : {1, 2, 3, 4, 8, 20}) {
    QSet<int> seen;
    for (int k = 1; k <= n; ++k) {
      SCOPED_TRACE(QStringLiteral("%1/%2").arg(k).arg(n).toStdString());
      TFileListModel list;
      for (const bool c : checked) list.SetChecked(list.AppendRow(), c);
      const int kept = KeepShardRows(list, TShard{k, n});
      QList<int> rows;
      for (int r = 0; r < list.RowCount(); ++r)
        if (list.IsChecked(r)) rows << r;
      QList<int> want;
      for (qsizetype i = k - 1; i < jobs.size(); i += n) want << jobs[i];
      EXPECT_EQ(rows, want);
      EXPECT_EQ(kept, want.size());
      EXPECT_EQ(list.GetNgCheckedCount(), kept);
      for (const int r : rows) EXPECT_FALSE(seen.contains(r));
      seen.unite(QSet<int>(rows.begin(), rows.end()));
    }
    EXPECT_EQ(seen, QSet<int>(jobs.begin(), jobs.end())) << n;
  }
}

}  // namespace
