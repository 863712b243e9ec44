/*
 * Tests the colour sets of the style families, the HTML colour syntax, the reading of style files,
 * the listing and switching of styles in a directory, and the styles that ship with the program.
 * Colour sets live in one shared table returned by StyleColorSets(), and GetStyleColorSet hands
 * out a copy chosen by the family of a name. TVisualStyles lists a directory's styles into a
 * TStyleManager, and SetStyle goes through that manager's activator, so each test passes the same
 * manager to both.
 */
#include "ui/visual_styles.h"

#include <gtest/gtest.h>

#include <QDir>

#include "test_util.h"

using namespace sonarvo;

namespace {

// Narrows each component to uint8_t, so callers must stay within 0..255 to get the intended
// colour.
TColor Rgb(int r, int g, int b) {
  return RGBColor(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// Perceived brightness on a 0..255 scale, weighting red, green and blue 299, 587 and 114 per
// thousand, with red taken from the lowest byte; e.g. (72, 72, 72) gives 72000/1000 = 72, and
// white gives 255.
int Lightness(TColor c) {
  return (static_cast<int>(c & 0xFF) * 299 + static_cast<int>((c >> 8) & 0xFF) * 587 +
          static_cast<int>((c >> 16) & 0xFF) * 114) / 1000;
}

// The telling colours of each fixed family, checked through a style name of that family.
TEST(StyleColorSets, TellingEntriesOfEveryFamily) {
  // One row per family: the expected RGB of each checked entry, in the order the loop compares
  // them.
  const struct {
    const char* name;
    int grid[3], header[3], cell[3], text[3], sel[3], selText[3], body[3], from[3], to[3], panelText[3];
  } cases[] = {
      {"Auric", {72, 72, 72}, {94, 94, 94}, {66, 66, 66}, {230, 230, 230}, {245, 216, 137}, {20, 20, 20},
       {88, 88, 88}, {75, 75, 75}, {65, 65, 65}, {200, 200, 200}},
      {"Carbon", {32, 32, 32}, {56, 56, 56}, {25, 25, 25}, {200, 200, 200}, {38, 95, 120}, {255, 255, 255},
       {51, 51, 51}, {45, 45, 45}, {35, 35, 35}, {200, 200, 200}},
      {"Charcoal Dark Slate", {50, 50, 50}, {56, 56, 56}, {35, 35, 35}, {200, 200, 200}, {105, 105, 105},
       {255, 255, 255}, {62, 62, 62}, {60, 60, 60}, {46, 46, 46}, {200, 200, 200}},
      {"Iceberg Classico", {255, 255, 255}, {209, 222, 233}, {255, 255, 255}, {0, 0, 0}, {240, 216, 116},
       {0, 0, 0}, {217, 228, 237}, {216, 225, 235}, {184, 204, 220}, {0, 0, 0}},
      {"Luna", {255, 255, 255}, {236, 240, 242}, {255, 255, 255}, {0, 0, 0}, {255, 232, 149}, {0, 0, 0},
       {227, 238, 253}, {209, 226, 246}, {203, 218, 238}, {0, 0, 0}},
      {"Silver", {245, 245, 245}, {234, 234, 234}, {255, 255, 255}, {0, 0, 0}, {240, 226, 151}, {0, 0, 0},
       {214, 214, 214}, {230, 230, 230}, {180, 180, 180}, {0, 0, 0}},
      {"Slate Classico", {255, 255, 255}, {234, 234, 234}, {255, 255, 255}, {0, 0, 0}, {243, 218, 113},
       {0, 0, 0}, {216, 216, 216}, {234, 234, 234}, {190, 190, 190}, {0, 0, 0}},
      {"TabletDark", {57, 66, 100}, {47, 45, 60}, {57, 66, 100}, {230, 230, 230}, {26, 188, 156}, {0, 0, 0},
       {43, 41, 55}, {57, 66, 100}, {57, 66, 100}, {220, 220, 220}},
      {"Cobalt XEMedia", {4, 7, 14}, {19, 23, 30}, {16, 27, 54}, {218, 218, 218}, {13, 63, 117},
       {255, 255, 255}, {1, 1, 1}, {21, 26, 36}, {14, 21, 32}, {218, 218, 218}},
  };
  const auto rgb = [](const int (&c)[3]) { return Rgb(c[0], c[1], c[2]); };
  for (const auto& c : cases) {
    // The result is a copy, so reading it cannot disturb the shared table.
    const TStyleColorSet set = GetStyleColorSet(QString::fromLatin1(c.name));
    SCOPED_TRACE(c.name);
    EXPECT_EQ(set[sceGridBackground], rgb(c.grid));
    EXPECT_EQ(set[sceGridHeader], rgb(c.header));
    EXPECT_EQ(set[sceGridCell], rgb(c.cell));
    EXPECT_EQ(set[sceGridCellText], rgb(c.text));
    EXPECT_EQ(set[sceGridSelection], rgb(c.sel));
    EXPECT_EQ(set[sceGridSelectedText], rgb(c.selText));
    EXPECT_EQ(set[scePanelBody], rgb(c.body));
    EXPECT_EQ(set[scePanelHeaderFrom], rgb(c.from));
    EXPECT_EQ(set[scePanelHeaderTo], rgb(c.to));
    EXPECT_EQ(set[scePanelHeaderText], rgb(c.panelText));
    EXPECT_EQ(set[sceUnused10], 0u);
    EXPECT_EQ(set[sceUnused11], 0u);
    // Dark families draw the unchecked rows darker than the cells, light ones never lighter.
    EXPECT_LE(Lightness(set[sceGridUncheckedRow]), Lightness(set[sceGridCell]));
  }
}

// Names are matched without regard to case, and names no family claims, "Tablet Dark" with its
// space and "Onyx Blue" among them, fall back to the Windows set.
TEST(StyleColorSets, FamilyChosenByFirstWord) {
  const struct {
    const char* name;
    TStyleColorSetId id;
  } cases[] = {
      {"Charcoal Dark Slate", scsCharcoal}, {"Glossy", scsCharcoal},     {"jet", scsCharcoal},
      {"Onyx Blue", scsWindows},           {"Windows10", scsWindows},    {"Windows", scsWindows},
      {"", scsWindows},                    {"Tablet Dark", scsWindows},  {"TabletDark", scsTabletDark},
      {"Cobalt XEMedia", scsCobalt},       {"AURIC MOD", scsAuric},      {"luna.blue", scsLuna},
      {"Slate Classico", scsSlate},        {"Iceberg Classico", scsIceberg}, {"Silver", scsSilver},
      {"carbon", scsCarbon},               {"Unknown Style", scsWindows},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StyleColorSetIdOf(QString::fromLatin1(c.name)), c.id) << c.name;
    // Also ties GetStyleColorSet to the table entry of the chosen id.
    EXPECT_EQ(GetStyleColorSet(QString::fromLatin1(c.name)), StyleColorSets()[c.id]) << c.name;
  }
}

TEST(StyleColorSets, WindowsSetCanTakeDesignedColours) {
  // A reference to the shared table: the edit below is seen by every later caller until the table
  // is refilled.
  TStyleColorSets& sets = StyleColorSets();
  // Kept to prove that the refill restores the default Windows set.
  const TStyleColorSet saved = sets[scsWindows];
  sets[scsWindows][sceHeaderPanelBody] = Rgb(1, 2, 3);
  TStyleColorSet copy = GetStyleColorSet(QStringLiteral("Windows"));
  EXPECT_EQ(copy[sceHeaderPanelBody], Rgb(1, 2, 3));
  copy[sceHeaderPanelBody] = Rgb(9, 9, 9);  // a copy: the stored set is not touched
  EXPECT_EQ(sets[scsWindows][sceHeaderPanelBody], Rgb(1, 2, 3));
  // Restores the defaults, so later tests see an unchanged table.
  FillStyleColorSets(sets);
  EXPECT_EQ(sets[scsWindows], saved);
}

// A colour is '#' and exactly six hex digits once surrounding blanks are trimmed; no '#', four or
// seven digits, non-hex letters or a sign are refused.
TEST(StyleFile, HtmlColours) {
  const struct {
    const char* text;
    bool ok;
    TColor color;
  } cases[] = {{"#FF0000", true, Rgb(255, 0, 0)}, {" #00ff80 ", true, Rgb(0, 255, 128)},
               {"#0000FF", true, Rgb(0, 0, 255)}, {"FF0000", false, 0},
               {"#FF00", false, 0},              {"#GG0000", false, 0},
               {"#+12345", false, 0},            {"#FF00000", false, 0},
               {"", false, 0}};
  for (const auto& c : cases) {
    TColor color = 0;
    EXPECT_EQ(ParseHtmlColor(QString::fromLatin1(c.text), color), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(color, c.color) << c.text;
      // The round trip yields the trimmed text in capitals, e.g. " #00ff80 " comes back as
      // "#00FF80".
      EXPECT_EQ(HtmlColor(color), QString::fromLatin1(c.text).trimmed().toUpper());
    }
  }
}

TEST(StyleFile, ReadsNamePaletteAndStyleSheet) {
  QTemporaryDir tmp;
  const QString dir = tmp.path();
  ASSERT_TRUE(test::WriteFile(dir + "/sheet.qss", "QPushButton { color: red; }\n"));
  // Lies in the parent of the temporary directory, for the style sheet path that climbs out of it.
  ASSERT_TRUE(test::WriteFile(dir + "/../outside.qss", "QWidget {}\n"));
  // Section and key names match in any case and values are trimmed; the unknown role Nonsense and
  // the non-HTML value blue are dropped, and the kept roles come back as Window and Text.
  ASSERT_TRUE(test::WriteFile(dir + "/a.vsf",
                              "[style]\nname = My Style \n[PALETTE]\nwindow=#102030\nText = #FFFFFF\n"
                              "Nonsense=#000000\nBase=blue\n[PaletteDisabled]\nText=#808080\n"
                              "[StyleSheet]\nFile=sheet.qss\n"));
  TStyleData s;
  ASSERT_TRUE(LoadStyleFile(dir + "/a.vsf", s));
  EXPECT_EQ(s.Name, "My Style");
  // Without a Base key the base is Fusion.
  EXPECT_EQ(s.Base, "Fusion");  // missing base
  EXPECT_EQ(s.Palette, (TStylePalette{{"Window", Rgb(0x10, 0x20, 0x30)}, {"Text", Rgb(255, 255, 255)}}));
  EXPECT_EQ(s.DisabledPalette, (TStylePalette{{"Text", Rgb(128, 128, 128)}}));
  EXPECT_EQ(s.StyleSheet, "QPushButton { color: red; }\n");
  EXPECT_EQ(s.FileName, QFileInfo(dir + "/a.vsf").absoluteFilePath());

  // A style sheet is only taken from beside the style file; a missing one leaves none.
  for (const char* file : {"../outside.qss", "/etc/passwd", "missing.qss", ".."}) {
    // Each file names a sheet outside its folder, by absolute path, missing, or the parent itself;
    // the style still loads, only without a sheet.
    ASSERT_TRUE(test::WriteFile(dir + "/b.vsf", QByteArray("[Style]\nName=B\nBase=Windows\n[StyleSheet]\nFile=") +
                                                    file + "\n"));
    TStyleData b;
    ASSERT_TRUE(LoadStyleFile(dir + "/b.vsf", b)) << file;
    EXPECT_EQ(b.Base, "Windows");
    EXPECT_TRUE(b.StyleSheet.isEmpty()) << file;
  }
}

// Every malformed file fails and leaves the output untouched, which the preset name checks.
TEST(StyleFile, BrokenFilesAreRejected) {
  QTemporaryDir tmp;
  QByteArray binary;
  // 4096 bytes made by multiplying the index by a constant and keeping the low byte: fixed,
  // repeatable data that is not text.
  for (int i = 0; i < 4096; ++i) binary.append(static_cast<char>((i * 7919) & 0xFF));
  const struct {
    const char* label;
    QByteArray bytes;
  } cases[] = {
      {"empty", ""},
      {"no style section", "[Palette]\nWindow=#000000\n"},
      {"blank name", "[Style]\nName=   \n"},
      {"truncated", "[Style]\nNa"},
      {"truncated header", "[Sty"},
      {"binary", binary},
      {"control characters", "[Style]\nName=a\tb\n"},
      {"too large", "[Style]\nName=Big\n" + QByteArray(2 * 1024 * 1024, ';')},
  };
  for (const auto& c : cases) {
    const QString path = tmp.path() + "/x.vsf";
    ASSERT_TRUE(test::WriteFile(path, c.bytes));
    TStyleData s;
    s.Name = "untouched";
    EXPECT_FALSE(LoadStyleFile(path, s)) << c.label;
    EXPECT_EQ(s.Name, "untouched") << c.label;
  }
  EXPECT_FALSE(IsValidStyleFile(tmp.path() + "/missing.vsf"));
  EXPECT_FALSE(IsValidStyleFile(tmp.path()));  // a directory
  // UTF-16 text with a byte-order mark is a style file too.
  QByteArray utf16("\xFF\xFE");
  const QString text = QStringLiteral("[Style]\r\nName=Zürich\r\n");
  // Appends the raw UTF-16 code units after the FF FE byte-order mark, CRLF line ends included.
  utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  ASSERT_TRUE(test::WriteFile(tmp.path() + "/u.vsf", utf16));
  TStyleData u;
  ASSERT_TRUE(LoadStyleFile(tmp.path() + "/u.vsf", u));
  EXPECT_EQ(u.Name, QStringLiteral("Zürich"));
}

// Each test gets a fresh temporary directory holding valid, duplicate, broken, nested and
// non-style files, and its own manager.
class VisualStylesDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tmp.path();
    Write("b.vsf", "Zeta");
    Write("A.vsf", "alpha");
    Write("dup.vsf", "ALPHA");  // same name as A.vsf, loaded after it
    // The extension is matched in any case: "Mid" is listed.
    Write("m.VSF", "Mid");
    // Subdirectories are not searched: InSubdirectory never appears.
    Write("sub/c.vsf", "InSubdirectory");
    // A .txt file is not read, whatever it holds.
    Write("notes.txt", "NotAStyleFile");
    ASSERT_TRUE(test::WriteFile(dir + "/broken.vsf", "\x01\x02garbage[Sty"));
    // Names itself like the built-in Windows entry, which the listing still shows only once.
    ASSERT_TRUE(test::WriteFile(dir + "/windows.vsf", "[Style]\nName=windows\n"));
  }
  void Write(const QString& file, const QString& name) {
    ASSERT_TRUE(test::WriteFile(dir + "/" + file, ("[Style]\nName=" + name + "\nBase=Fusion\n").toUtf8()));
  }
  QTemporaryDir tmp;
  QString dir;
  TStyleManager manager;
};

// The list starts with the built-in Windows entry, then the rest in name order ignoring case;
// ALPHA from dup.vsf is dropped as a duplicate, and a style registered beforehand is listed too.
TEST_F(VisualStylesDir, ListsValidStylesOnceInNameOrder) {
  TStyleData pre;
  pre.Name = "Registered Before";
  ASSERT_TRUE(manager.Register(pre));
  TVisualStyles styles(dir, manager);
  EXPECT_EQ(styles.Names(), (QStringList{"Windows", "alpha", "Mid", "Registered Before", "Zeta"}));
  EXPECT_EQ(styles.GetCount(), 5);
  for (int i = 0; i < styles.GetCount(); ++i) EXPECT_EQ(styles.Styles()[i].Index, i);
  EXPECT_EQ(styles.ActiveStyle().Name, "Windows");
  EXPECT_EQ(styles.ActiveStyleIndex(), 0);
  EXPECT_TRUE(styles.WindowsStyleFirst());
  // Find ignores case, and the style loaded first, A.vsf, is the one kept.
  EXPECT_EQ(manager.Find("ALPHA")->FileName, QFileInfo(dir + "/A.vsf").absoluteFilePath());

  // Loading again does not duplicate anything.
  styles.GetStyles();
  EXPECT_EQ(styles.GetCount(), 5);
}

TEST_F(VisualStylesDir, MissingDirectoryGivesThePlatformLookOnly) {
  TVisualStyles styles(dir + "/nowhere", manager);
  EXPECT_EQ(styles.Names(), QStringList{"Windows"});
  TVisualStyles none(QString(), manager);
  EXPECT_EQ(none.Names(), QStringList{"Windows"});
}

// The handlers log in call order; the nested SetStyle("zeta") inside OnStyleChanged activates Zeta
// and remembers and restores the window position, but does not report again.
TEST_F(VisualStylesDir, SetStyleActivatesAndReportsOnce) {
  TVisualStyles styles(dir, manager);
  QStringList log;
  QStringList activated;
  bool bActivatorOk = true;
  manager.SetActivator([&](const TStyleData& s) {
    activated << s.Name;
    return bActivatorOk;
  });
  styles.OnRememberWindowPos = [&] { log << "remember"; };
  styles.OnRestoreWindowPos = [&] { log << "restore"; };
  styles.OnStyleChanged = [&](const QString& name) {
    log << "changed " + name;
    styles.SetStyle("zeta");  // a nested change is not reported again
  };

  styles.SetStyle("mid");  // letter case does not matter
  EXPECT_EQ(styles.ActiveStyle().Name, "Zeta");
  // Index 3 because the list is Windows 0, alpha 1, Mid 2, Zeta 3.
  EXPECT_EQ(styles.ActiveStyle().Index, 3);
  EXPECT_EQ(activated, (QStringList{"Mid", "Zeta"}));
  // Outer remember, Mid reported, then the nested call's remember and restore, then the outer
  // restore: the restores unwind inner first.
  EXPECT_EQ(log, (QStringList{"remember", "changed Mid", "remember", "restore", "restore"}));
  EXPECT_EQ(manager.ActiveStyleName(), "Zeta");

  // An unknown name does nothing at all.
  log.clear();
  activated.clear();
  styles.SetStyle("Removed Style");
  EXPECT_TRUE(log.isEmpty());
  EXPECT_TRUE(activated.isEmpty());
  EXPECT_EQ(styles.ActiveStyle().Name, "Zeta");

  // A style that fails to activate is still the chosen one; the manager keeps the old look.
  styles.OnStyleChanged = nullptr;
  bActivatorOk = false;
  styles.SetStyle("ALPHA");
  EXPECT_EQ(styles.ActiveStyle().Name, "alpha");
  EXPECT_EQ(styles.ActiveStyle().Index, 1);
  EXPECT_EQ(manager.ActiveStyleName(), "Zeta");
  // The activator captures locals of this test, so it is cleared before they go out of scope.
  manager.SetActivator(nullptr);
}

// SwitchVisualStyle stores the name and darkness in the parameters and activates the style only if
// the list knows it.
TEST_F(VisualStylesDir, SwitchingRecordsTheChoice) {
  TVisualStyles styles(dir, manager);
  TAppParams ap;
  SwitchVisualStyle(styles, ap, "Zeta");
  EXPECT_EQ(ap.StyleName, "Zeta");
  EXPECT_FALSE(ap.DarkStyle);
  EXPECT_EQ(manager.ActiveStyleName(), "Zeta");
  // An unknown dark name leaves the look but still decides darkness and colours.
  SwitchVisualStyle(styles, ap, "Onyx Blue");
  EXPECT_EQ(ap.StyleName, "Onyx Blue");
  EXPECT_TRUE(ap.DarkStyle);
  EXPECT_EQ(manager.ActiveStyleName(), "Zeta");
  // "Onyx Blue" counts as dark by name but takes the Windows colour set.
  EXPECT_EQ(GetStyleColorSet(ap.StyleName), StyleColorSets()[scsWindows]);
}

TEST(ShippedStyles, EveryStyleLoadsAndAgreesWithItsColourSet) {
  TStyleManager manager;
  TVisualStyles styles(QStringLiteral(SONARVO_BIN_DIR "/styles"), manager);
  const QStringList expected = {"Windows", "Auric",  "Carbon",      "Charcoal Dark Slate",
                                "Cobalt XEMedia", "Glossy", "Iceberg Classico", "Jet",
                                "Luna",    "Silver", "Slate Classico", "TabletDark"};
  EXPECT_EQ(styles.Names(), expected);
  for (const QString& name : styles.Names()) {
    // The built-in Windows look has no file to check.
    if (IsWindowsStyle(name)) continue;
    SCOPED_TRACE(name.toStdString());
    const TStyleData* s = manager.Find(name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Base, "Fusion");
    // Every known palette role is present in each shipped file.
    EXPECT_EQ(s->Palette.size(), PaletteRoleNames().size());
    const TStyleColorSet set = GetStyleColorSet(name);
    // Roles mapped onto colour set entries must match them; comparing HTML text makes failures
    // readable.
    for (const auto& [role, entry] : PaletteColorSetRoles())
      EXPECT_EQ(HtmlColor(s->Palette.value(role)), HtmlColor(set[entry])) << role.toStdString();
    const int window = Lightness(s->Palette.value("Window"));
    const int text = Lightness(s->Palette.value("WindowText"));
    // Dark styles need a window lightness below 100 and text over 100 brighter; light ones need a
    // window above 180 and text over 100 darker.
    if (IsDarkStyle(name)) {
      EXPECT_LT(window, 100);
      EXPECT_GT(text, window + 100);
    } else {
      EXPECT_GT(window, 180);
      EXPECT_LT(text, window - 100);
    }
  }
  // Glossy and Jet carry their own style sheets; the checks above cover palettes only.
  EXPECT_TRUE(manager.Find("Glossy")->StyleSheet.contains("QPushButton"));
  EXPECT_TRUE(manager.Find("Jet")->StyleSheet.contains("QPushButton"));
}

}  // namespace
