#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "config/ini_file.h"

using namespace sonarvo;

namespace {

// Appending keys and sections keeps the index exactly as a fresh parse of the text would build
// it: every later write lands where it would land in a freshly read file, also for section names
// that do not read back as written.
TEST(IniFileIndex, AppendedKeysMatchAFreshParse) {
  const QString start = QStringLiteral(
      "; head\n[A]\nx=1\n; trailing comment of A\n\n[B]\ny=2\n[a]\nrepeated=3\n[C]\n\n[D]\nz=4\n; end\n");
  QRandomGenerator rng(12345);
  const QStringList sections{"A", "B", "C", "D", "E", "b", "e", " F ", "G]h", "", "x=y", "[I"};
  const QStringList keys{"x", "y", "z", "new1", "New1", "k2", "[odd]", "a=b", " pad ", "#c"};
  for (int round = 0; round < 200; ++round) {
    TIniFile incremental;
    incremental.SetText(start);
    QString reparsedText = start;
    for (int step = 0; step < 12; ++step) {
      const QString& sec = sections[rng.bounded(static_cast<int>(sections.size()))];
      const QString& key = keys[rng.bounded(static_cast<int>(keys.size()))];
      const QString value = QString::number(round * 100 + step);
      incremental.WriteString(sec, key, value);
      TIniFile fresh;
      fresh.SetText(reparsedText);
      fresh.WriteString(sec, key, value);
      reparsedText = fresh.Text();
      ASSERT_EQ(incremental.Text(), reparsedText) << "round " << round << " step " << step;
    }
    TIniFile fresh;
    fresh.SetText(reparsedText);
    for (const QString& sec : sections) {
      EXPECT_EQ(incremental.ReadSectionKeys(sec), fresh.ReadSectionKeys(sec));
      // A whole section's values read at once are the values read key by key.
      const QHash<QString, QString> values = incremental.ReadSectionValues(sec);
      EXPECT_EQ(values.size(), fresh.ReadSectionKeys(sec).size());
      for (const QString& key : keys) {
        EXPECT_EQ(incremental.ReadString(sec, key, "-"), fresh.ReadString(sec, key, "-"));
        EXPECT_EQ(values.value(key.toLower(), "-"), fresh.ReadString(sec, key, "-"));
      }
    }
  }
}

}  // namespace
