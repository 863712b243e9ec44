/*
 * Checks two path helpers: the trimming of a trailing slash or "/." from directory names, and a
 * file test that accepts only regular files.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_util.h"

using namespace sonarvo;

// Only one trailing "/" or "/." is removed, so "/music/./" keeps its "/.". A dot not preceded by a
// slash stays, as in "R.E.M." and a bare ".". The root "/" becomes empty, and ".." is left
// untouched.
TEST(Paths, DirectoryNormalisation) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"/music/", "/music"},     {"/music/.", "/music"}, {"/music/./", "/music/."},
               {"/music/R.E.M.", "/music/R.E.M."}, {"/x/Out.", "/x/Out."}, {"/", ""},
               {"/.", ""},                {".", "."},             {"", ""},
               {"/out/..", "/out/.."},    {"..", ".."}};
  for (const auto& c : cases) EXPECT_EQ(ExcludeTrailingDotAndSlash(c.in), QString::fromUtf8(c.out)) << c.in;
  // Runs of slashes collapse to one anywhere in the path.
  EXPECT_EQ(CleanPathSlashes("//a///b//c.wma"), "/a/b/c.wma");
}

TEST(Paths, FileExistsOnlyForRegularFiles) {
  QTemporaryDir tmp;
  const QString file = tmp.path() + "/a.wma";
  ASSERT_TRUE(test::WriteFile(file, "x"));
  const QString fifo = tmp.path() + "/pipe.wma";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(file, tmp.path() + "/link.wma"));
  EXPECT_TRUE(FileExists(file));
  // A symlink to a regular file counts, because it is the target that is judged.
  EXPECT_TRUE(FileExists(tmp.path() + "/link.wma"));
  EXPECT_FALSE(FileExists(fifo));
  EXPECT_FALSE(FileExists(tmp.path()));
  EXPECT_FALSE(FileExists("/dev/null"));
  EXPECT_FALSE(FileExists(""));
}
