// --shard=K/N: reading K and N.
#include "mainwindow/shard.h"

#include <gtest/gtest.h>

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

}  // namespace
