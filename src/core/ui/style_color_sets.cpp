/*
 * Derives each style family's colour set from a small seed: kSeeds holds the hand-picked colours
 * of every family, and MakeSet fills the set's entries either straight from a seed colour or as a
 * blend of two made by Mix. StyleColorSets keeps the process-wide sets, built once on first call
 * by FillStyleColorSets, and GetStyleColorSet picks one through StyleColorSetIdOf. TColor holds
 * red in the lowest byte, green in the next and blue in the third, as Red, Green and Blue read it.
 */
#include "ui/style_color_sets.h"

#include <cmath>

#include "ui/style_names.h"

namespace sonarvo {

namespace {

struct TRgb {
  int r, g, b;
};

// Seed values lie in 0..255, so the casts to uint8_t keep them unchanged.
TColor C(TRgb c) {
  return RGBColor(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b));
}

int Red(TColor c) { return static_cast<int>(c & 0xFF); }
int Green(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }

// a moved by the fraction t towards b.
TColor Mix(TColor a, TColor b, double t) {
  const auto part = [t](int x, int y) {
    // With t between 0 and 1 the result lies between x and y, so the cast cannot wrap; lround
    // rounds halves away from zero.
    return static_cast<uint8_t>(std::lround(x + (y - x) * t));
  };
  return RGBColor(part(Red(a), Red(b)), part(Green(a), Green(b)), part(Blue(a), Blue(b)));
}

// All channels are equal in both constants, so they read the same whatever the byte order.
constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;

// The colours that give a family its look. The first ten are the family's telling colours;
// every other entry of the set is derived from these, so that all sets follow one scheme.
struct TColorSetSeed {
  TRgb GridBackground, Header, Cell, CellText, Selection, SelectedText, PanelBody, PanelHeaderFrom,
      PanelHeaderTo, PanelHeaderText;
  TRgb Lines;   // borders, header and grid lines
  TRgb Accent;  // hot (mouse-over) highlights
  TRgb Link, LinkHot;
  // Selects the darker or lighter variant of the derived entries in MakeSet: unchecked row,
  // pressed link and slider thumb.
  bool bDark;
};

// Same order as TStyleColorSetId.
const TColorSetSeed kSeeds[STYLE_COLOR_SET_COUNT] = {
    // AURIC
    {{72, 72, 72}, {94, 94, 94}, {66, 66, 66}, {230, 230, 230}, {245, 216, 137}, {20, 20, 20},
     {88, 88, 88}, {75, 75, 75}, {65, 65, 65}, {200, 200, 200},
     {110, 110, 110}, {245, 216, 137}, {245, 216, 137}, {255, 236, 180}, true},
    // CARBON
    {{32, 32, 32}, {56, 56, 56}, {25, 25, 25}, {200, 200, 200}, {38, 95, 120}, {255, 255, 255},
     {51, 51, 51}, {45, 45, 45}, {35, 35, 35}, {200, 200, 200},
     {70, 70, 70}, {60, 140, 175}, {100, 170, 210}, {140, 200, 235}, true},
    // CHARCOAL
    {{50, 50, 50}, {56, 56, 56}, {35, 35, 35}, {200, 200, 200}, {105, 105, 105}, {255, 255, 255},
     {62, 62, 62}, {60, 60, 60}, {46, 46, 46}, {200, 200, 200},
     {80, 80, 80}, {150, 150, 150}, {150, 190, 230}, {190, 215, 240}, true},
    // ICEBERG
    {{255, 255, 255}, {209, 222, 233}, {255, 255, 255}, {0, 0, 0}, {240, 216, 116}, {0, 0, 0},
     {217, 228, 237}, {216, 225, 235}, {184, 204, 220}, {0, 0, 0},
     {160, 180, 200}, {240, 216, 116}, {0, 90, 170}, {0, 120, 215}, false},
    // LUNA
    {{255, 255, 255}, {236, 240, 242}, {255, 255, 255}, {0, 0, 0}, {255, 232, 149}, {0, 0, 0},
     {227, 238, 253}, {209, 226, 246}, {203, 218, 238}, {0, 0, 0},
     {141, 178, 227}, {255, 189, 105}, {0, 70, 213}, {0, 102, 255}, false},
    // SILVER
    {{245, 245, 245}, {234, 234, 234}, {255, 255, 255}, {0, 0, 0}, {240, 226, 151}, {0, 0, 0},
     {214, 214, 214}, {230, 230, 230}, {180, 180, 180}, {0, 0, 0},
     {170, 170, 170}, {240, 200, 100}, {0, 80, 160}, {0, 110, 210}, false},
    // SLATE
    {{255, 255, 255}, {234, 234, 234}, {255, 255, 255}, {0, 0, 0}, {243, 218, 113}, {0, 0, 0},
     {216, 216, 216}, {234, 234, 234}, {190, 190, 190}, {0, 0, 0},
     {170, 170, 170}, {243, 218, 113}, {30, 80, 150}, {0, 110, 210}, false},
    // TABLETDARK
    {{57, 66, 100}, {47, 45, 60}, {57, 66, 100}, {230, 230, 230}, {26, 188, 156}, {0, 0, 0},
     {43, 41, 55}, {57, 66, 100}, {57, 66, 100}, {220, 220, 220},
     {70, 80, 115}, {26, 188, 156}, {26, 188, 156}, {90, 220, 190}, true},
    // WINDOWS: the platform's own light look
    {{255, 255, 255}, {240, 240, 240}, {255, 255, 255}, {0, 0, 0}, {204, 232, 255}, {0, 0, 0},
     {240, 240, 240}, {250, 250, 250}, {230, 230, 230}, {0, 0, 0},
     {213, 213, 213}, {0, 120, 215}, {0, 102, 204}, {0, 120, 215}, false},
    // COBALT
    {{4, 7, 14}, {19, 23, 30}, {16, 27, 54}, {218, 218, 218}, {13, 63, 117}, {255, 255, 255},
     {1, 1, 1}, {21, 26, 36}, {14, 21, 32}, {218, 218, 218},
     {40, 52, 75}, {40, 110, 190}, {90, 160, 230}, {140, 195, 245}, true},
};

// Each entry depends only on this seed, never on another family's set.
TStyleColorSet MakeSet(const TColorSetSeed& s) {
  const TColor bg = C(s.GridBackground), header = C(s.Header), cell = C(s.Cell), text = C(s.CellText),
               sel = C(s.Selection), selText = C(s.SelectedText), body = C(s.PanelBody),
               from = C(s.PanelHeaderFrom), to = C(s.PanelHeaderTo), panelText = C(s.PanelHeaderText),
               lines = C(s.Lines), accent = C(s.Accent), link = C(s.Link), linkHot = C(s.LinkHot);
  TStyleColorSet set{};  // entries 10 and 11 stay 0: no style uses them
  set[sceGridBackground] = bg;
  set[sceGridHeader] = header;
  set[sceGridHeaderLines] = lines;
  set[sceGridHeaderText] = text;
  set[sceGridCell] = cell;
  // Halfway from cell to lines: for ICEBERG, cell (255,255,255) and lines (160,180,200) give
  // 207.5, 217.5 and 227.5, rounded to (208,218,228).
  set[sceGridLines] = Mix(cell, lines, 0.5);
  set[sceGridCellText] = text;
  set[sceGridSelectedText] = selText;
  set[sceGridSelection] = sel;
  set[sceGridSelectionNoFocus] = Mix(sel, cell, 0.5);
  // Dark families darken the cell by 15% towards black, e.g. CARBON's 25 becomes 21.25, rounded to
  // 21; light families move it 60% towards the header colour.
  set[sceGridUncheckedRow] = s.bDark ? Mix(cell, kBlack, 0.15) : Mix(cell, header, 0.6);
  set[sceFooterBackground] = header;
  set[sceFooterSplitter] = lines;
  set[sceListPanel] = bg;
  set[sceFooterBorder] = lines;
  set[sceIndicatorBackground] = header;
  set[sceIndicatorLines] = lines;
  set[sceIndicatorSelectedLines] = accent;
  set[sceIndicatorHotBackground] = Mix(header, accent, 0.25);
  set[sceIndicatorHotTriangle] = accent;
  set[sceSortedColumn] = Mix(cell, header, 0.3);
  set[scePanelBody] = body;
  set[scePanelHeaderFrom] = from;
  set[scePanelHeaderTo] = to;
  set[scePanelBorder] = lines;
  set[scePanelHotBorder] = accent;
  set[scePanelHotBlend] = Mix(to, accent, 0.2);
  set[scePanelHeaderText] = panelText;
  set[scePanelHotHeader] = Mix(from, accent, 0.2);
  set[scePanelToggle] = panelText;
  set[scePanelHotToggle] = accent;
  set[sceHeaderPanelBody] = body;
  set[sceHeaderPanelHeader] = from;
  set[sceHeaderPanelBorder] = lines;
  set[sceWindowBackground] = body;
  set[sceWindowText] = text;
  set[sceWindowFrame] = lines;
  set[sceLink] = link;
  set[sceLinkHot] = linkHot;
  // The pressed link moves towards white on dark families and towards black on light ones, so it
  // differs from the plain link on either background.
  set[sceLinkDown] = Mix(link, s.bDark ? kWhite : kBlack, 0.2);
  set[sceLinkDisabled] = Mix(text, cell, 0.5);
  set[sceLinkVisited] = link;
  set[sceProgressBackground] = cell;
  set[sceProgressBorder] = lines;
  set[sceProgressText] = text;
  // The bar keeps one gradient whatever level it has reached.
  for (const int from0 : {sceProgressLevel0From, sceProgressLevel1From, sceProgressLevel2From}) {
    // The loop relies on each To entry being its From entry plus one (48, 50, 52). For CARBON,
    // selection (38,95,120) mixed 35% with white gives (113.95, 151, 167.25), rounded to
    // (114,151,167), which fades into the plain selection colour.
    set[from0] = Mix(sel, kWhite, 0.35);
    set[from0 + 1] = sel;
  }
  set[sceSliderProgress] = sel;
  set[sceSliderTrack] = header;
  set[sceSliderTrackBorder] = lines;
  set[sceSliderThumb] = s.bDark ? Mix(header, kWhite, 0.3) : Mix(header, kWhite, 0.6);
  set[sceSliderThumbBorder] = lines;
  set[sceSliderHotThumb] = accent;
  set[sceSliderHotThumbBorder] = Mix(accent, kBlack, 0.25);
  set[sceSliderTicks] = Mix(text, cell, 0.5);
  set[sceSliderSigns] = text;
  return set;
}

}  // namespace

TStyleColorSet DefaultStyleColorSet(TStyleColorSetId id) {
  // An id outside the enum's range falls back to WINDOWS instead of reading past kSeeds.
  if (id < 0 || id >= STYLE_COLOR_SET_COUNT) id = scsWindows;
  return MakeSet(kSeeds[id]);
}

void FillStyleColorSets(TStyleColorSets& sets) {
  for (int i = 0; i < STYLE_COLOR_SET_COUNT; ++i) sets[i] = DefaultStyleColorSet(static_cast<TStyleColorSetId>(i));
}

TStyleColorSets& StyleColorSets() {
  // The lambda runs once, on first call, and C++ makes that initialisation of a function-local
  // static thread-safe; callers get a reference, so changes made through it last for the whole
  // process.
  static TStyleColorSets sets = [] {
    TStyleColorSets s{};
    FillStyleColorSets(s);
    return s;
  }();
  return sets;
}

TStyleColorSetId StyleColorSetIdOf(const QString& styleName) {
  // The comparison is exact, so a name matches only when StyleFirstWord yields the word in these
  // capitals.
  static const struct {
    const char* word;
    TStyleColorSetId id;
  } kFamilies[] = {{"AURIC", scsAuric},   {"CARBON", scsCarbon},         {"CHARCOAL", scsCharcoal},
                   {"ICEBERG", scsIceberg}, {"LUNA", scsLuna},           {"SILVER", scsSilver},
                   {"SLATE", scsSlate},   {"TABLETDARK", scsTabletDark}, {"COBALT", scsCobalt},
                   {"GLOSSY", scsCharcoal}, {"JET", scsCharcoal}};
  const QString word = StyleFirstWord(styleName);
  for (const auto& f : kFamilies)
    if (word == QLatin1String(f.word)) return f.id;
  return scsWindows;
}

TStyleColorSet GetStyleColorSet(const QString& styleName) {
  // StyleColorSetIdOf returns only listed ids, so the index stays inside the array; the set is
  // returned by value.
  return StyleColorSets()[StyleColorSetIdOf(styleName)];
}

const QList<QPair<QString, TStyleColorEntry>>& PaletteColorSetRoles() {
  // Built once on first call and returned by reference, so every caller shares one list.
  static const QList<QPair<QString, TStyleColorEntry>> roles = {
      {QStringLiteral("Window"), scePanelBody},
      {QStringLiteral("WindowText"), scePanelHeaderText},
      {QStringLiteral("Base"), sceGridCell},
      {QStringLiteral("Text"), sceGridCellText},
      {QStringLiteral("Button"), sceGridHeader},
      {QStringLiteral("ButtonText"), sceGridHeaderText},
      {QStringLiteral("Highlight"), sceGridSelection},
      {QStringLiteral("HighlightedText"), sceGridSelectedText},
      {QStringLiteral("Link"), sceLink},
      {QStringLiteral("LinkVisited"), sceLinkVisited},
  };
  return roles;
}

}  // namespace sonarvo
