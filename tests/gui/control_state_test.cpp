// InitControls: what a user may touch, for the choices of the panels and the list's counts.
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <functional>
#include <map>

#include "components/flip_panel.h"
#include "filelist/file_list_columns.h"
#include "filelist/file_list_view.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

// The defaults describe the baseline case: index 0 in every combo, every box unchecked except auto
// numbering, and an empty list. EmptyGrid and Mp3CbrDefaults test exactly this state.
struct TChoices {
  int OutputFormat = 0;
  int BitrateMode = 0;
  int Channels = 0;
  bool bLowpass = false;
  int OutDirMode = 0;
  bool bTimeStart = false;
  bool bTimeEnd = false;
  int TagSettings = 0;
  bool bAutoNumbering = true;
  QList<bool> Rows;         // one entry per row: checked
  // Row indices to select in the grid. The first one also becomes the current index.
  QList<int> SelectedRows;
};

// Name becomes the generated test name, so it may hold only letters, digits and underscores.
// Expected lists only the targets worth checking for this case; any other control is not examined.
struct TStateCase {
  const char* Name;
  TChoices Choices;
  std::map<std::string, bool> Expected;  // target -> enabled (".visible": shown)
};

// Looks up a target name in a table of readers. Some targets read two widgets, such as
// cbAudioBitrate, which is true only when both the box and its unit label are enabled. An unknown
// name fails the test and yields false.
bool StateOf(TFormMain* m, const std::string& target) {
  const TMainActions& a = m->Actions();
  const TAudioPanelWidgets& au = m->AudioWidgets();
  const TMetadataPanelWidgets& tg = m->MetadataWidgets();
  // The lambdas capture m, a, au and tg by reference. They run only inside StateOf, through
  // it->second(), while those references are still valid.
  const std::map<std::string, std::function<bool()>> targets = {
      {"actConvert", [&] { return a.actConvert->isEnabled(); }},
      {"actSaveBAT", [&] { return a.actSaveBAT->isEnabled(); }},
      {"actRemoveChecked", [&] { return a.actRemoveChecked->isEnabled(); }},
      {"actPlay", [&] { return a.actPlay->isEnabled(); }},
      {"actShowHideFileInfo", [&] { return a.actShowHideFileInfo->isEnabled(); }},
      {"actSaveFileList", [&] { return a.actSaveFileList->isEnabled(); }},
      {"actClearFileList", [&] { return a.actClearFileList->isEnabled(); }},
      {"actCheckAll", [&] { return a.actCheckAll->isEnabled(); }},
      {"actUncheckAll", [&] { return a.actUncheckAll->isEnabled(); }},
      {"actInvertSelection", [&] { return a.actInvertSelection->isEnabled(); }},
      {"actCheckSelected", [&] { return a.actCheckSelected->isEnabled(); }},
      {"actUncheckSelected", [&] { return a.actUncheckSelected->isEnabled(); }},
      {"actExploreDirectory", [&] { return a.actExploreDirectory->isEnabled(); }},
      {"cbOutDir", [&] { return m->OutputWidgets().cbOutDir->isEnabled(); }},
      {"actBrowseOutDir", [&] { return a.actBrowseOutDir->isEnabled(); }},
      {"actEditOutputDirList", [&] { return a.actEditOutputDirList->isEnabled(); }},
      {"cbAudioTrackNo", [&] { return au.cbAudioTrackNo->isEnabled(); }},
      {"cbBitrateMode", [&] { return au.cbBitrateMode->isEnabled(); }},
      {"cbAudioAlgoQuality", [&] { return au.cbAudioAlgoQuality->isEnabled(); }},
      {"chAudioLowpass", [&] { return au.chAudioLowpass->isEnabled(); }},
      {"cbAudioBitrate", [&] { return au.cbAudioBitrate->isEnabled() && au.lblAudioBitrateUnit->isEnabled(); }},
      {"cbPresets", [&] { return au.cbPresets->isEnabled(); }},
      {"cbAudioSampling", [&] { return au.cbAudioSampling->isEnabled() && au.lblAudioSamplingUnit->isEnabled(); }},
      {"cbAudioChannels", [&] { return au.cbAudioChannels->isEnabled(); }},
      {"tbAudioVolume", [&] { return au.tbAudioVolume->isEnabled() && au.lblAudioVolumeValue->isEnabled(); }},
      {"cbAudioStereoMode", [&] { return au.cbAudioStereoMode->isEnabled(); }},
      {"spedAudioLowpass", [&] { return au.spedAudioLowpass->isEnabled() && au.lblAudioLowpassUnit->isEnabled(); }},
      {"chTimeStart", [&] { return m->AdditionalWidgets().TimeStart.ch->isEnabled(); }},
      {"TimeStartFields", [&] { return m->AdditionalWidgets().TimeStart.sped[3]->isEnabled(); }},
      {"TimeEndFields", [&] { return m->AdditionalWidgets().TimeEnd.sped[0]->isEnabled(); }},
      {"cbTagSettings", [&] { return tg.cbTagSettings->isEnabled(); }},
      {"edTagArtist", [&] { return tg.edTagArtist->isEnabled(); }},
      {"cbMP3TagsToWrite", [&] { return tg.cbMP3TagsToWrite->isEnabled(); }},
      {"actTagCopy", [&] { return a.actTagCopy->isEnabled(); }},
      {"actTagClear", [&] { return a.actTagClear->isEnabled(); }},
      {"edTagTrackNo", [&] { return tg.edTagTrackNo->isEnabled() && tg.edTagTrackNo2->isEnabled(); }},
      {"actTagPaste", [&] { return a.actTagPaste->isEnabled(); }},
      {"fpTag.visible", [&] { return !m->Panel(4)->isHidden(); }},
  };
  const auto it = targets.find(target);
  // A misspelt target in kCases is reported as a failure, and the next line avoids dereferencing
  // end().
  EXPECT_NE(it, targets.end()) << target;
  return it == targets.end() ? false : it->second();
}

// All cases share one window, so Apply sets every choice explicitly and rebuilds the list from
// scratch. Nothing left by the previous case may leak into the next one.
void Apply(TFormMain* m, const TChoices& c) {
  m->AudioWidgets().cbOutputFormat->setCurrentIndex(c.OutputFormat);
  m->AudioWidgets().cbBitrateMode->setCurrentIndex(c.BitrateMode);
  m->AudioWidgets().cbAudioChannels->setCurrentIndex(c.Channels);
  m->AudioWidgets().chAudioLowpass->setChecked(c.bLowpass);
  m->OutputWidgets().cbOutDirMode->setCurrentIndex(c.OutDirMode);
  m->AdditionalWidgets().TimeStart.ch->setChecked(c.bTimeStart);
  m->AdditionalWidgets().TimeEnd.ch->setChecked(c.bTimeEnd);
  m->MetadataWidgets().cbTagSettings->setCurrentIndex(c.TagSettings);
  m->MetadataWidgets().chTagAutoNumbering->setChecked(c.bAutoNumbering);
  TFileListModel& list = m->FileList();
  // The list is cleared first because the rows of the previous case are still in the shared
  // window.
  list.ClearFileList();
  for (int i = 0; i < c.Rows.size(); ++i) {
    const int row = list.AppendRow();
    // Each row gets its own directory and file name, for example /music/dir2 and song2.wma for i =
    // 2.
    list.SetValue(row, colDirectory, QStringLiteral("/music/dir%1").arg(i));
    list.SetValue(row, colFileName, QStringLiteral("song%1.wma").arg(i));
    list.SetChecked(row, c.Rows[i]);
  }
  QItemSelectionModel* sel = m->Grid()->selectionModel();
  // The previous case's selection would survive in the shared grid, so it is cleared before the
  // new rows are selected.
  sel->clearSelection();
  for (int r : c.SelectedRows)
    sel->select(list.index(r, colFileName), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // NoUpdate moves the current index to the first selected row without changing the selection just
  // made.
  if (!c.SelectedRows.isEmpty()) sel->setCurrentIndex(list.index(c.SelectedRows.first(), colFileName), QItemSelectionModel::NoUpdate);
}

// Starts from the defaults and lets the lambda change only the fields a case cares about, so every
// other field keeps its baseline value.
TChoices With(std::function<void(TChoices&)> f) {
  TChoices c;
  f(c);
  return c;
}

// Expected values follow from the choices. With AllRowsChecked there are three checked rows, so
// there is nothing to check and actCheckAll is off while actUncheckAll is on. In
// SelectionCheckedOnly the only selected row, row 0, is already checked, so actCheckSelected is
// off and actUncheckSelected is on.
const TStateCase kCases[] = {
    {"EmptyGrid", With([](TChoices&) {}),
     {{"actConvert", false}, {"actSaveBAT", false}, {"actRemoveChecked", false}, {"actPlay", false},
      {"actShowHideFileInfo", false}, {"actSaveFileList", false}, {"actClearFileList", false},
      {"actCheckAll", false}, {"actUncheckAll", false}, {"actInvertSelection", false},
      {"actCheckSelected", false}, {"actUncheckSelected", false}, {"actExploreDirectory", false}}},
    {"AllRowsChecked", With([](TChoices& c) { c.Rows = {true, true, true}; }),
     {{"actConvert", true}, {"actSaveBAT", true}, {"actRemoveChecked", true}, {"actPlay", true},
      {"actCheckAll", false}, {"actUncheckAll", true}, {"actInvertSelection", true}, {"actExploreDirectory", false}}},
    {"NoRowChecked", With([](TChoices& c) { c.Rows = {false, false}; }),
     {{"actConvert", false}, {"actRemoveChecked", false}, {"actCheckAll", true}, {"actUncheckAll", false},
      {"actClearFileList", true}, {"actSaveFileList", true}}},
    {"SelectionCheckedAndUnchecked", With([](TChoices& c) { c.Rows = {true, false, true}; c.SelectedRows = {0, 1}; }),
     {{"actCheckSelected", true}, {"actUncheckSelected", true}, {"actExploreDirectory", true}, {"actCheckAll", true}}},
    {"SelectionCheckedOnly", With([](TChoices& c) { c.Rows = {true, false}; c.SelectedRows = {0}; }),
     {{"actCheckSelected", false}, {"actUncheckSelected", true}}},
    {"Mp3CbrDefaults", With([](TChoices&) {}),
     {{"cbBitrateMode", true}, {"cbAudioAlgoQuality", true}, {"chAudioLowpass", true}, {"cbAudioBitrate", true},
      {"cbPresets", false}, {"cbAudioSampling", true}, {"cbAudioChannels", true}, {"tbAudioVolume", true},
      {"cbAudioStereoMode", true}, {"spedAudioLowpass", false}, {"cbAudioTrackNo", true}, {"cbTagSettings", true},
      {"edTagArtist", false}, {"fpTag.visible", true}, {"cbOutDir", false}, {"actBrowseOutDir", false}}},
    {"Mp3Abr", With([](TChoices& c) { c.BitrateMode = 1; }), {{"cbAudioBitrate", true}, {"cbPresets", false}}},
    {"Mp3Vbr", With([](TChoices& c) { c.BitrateMode = 2; }), {{"cbAudioBitrate", false}, {"cbPresets", true}}},
    {"Mp3Mono", With([](TChoices& c) { c.Channels = 1; }), {{"cbAudioStereoMode", false}}},
    {"Mp3Stereo", With([](TChoices& c) { c.Channels = 2; }), {{"cbAudioStereoMode", true}}},
    {"Mp3Lowpass", With([](TChoices& c) { c.bLowpass = true; }), {{"spedAudioLowpass", true}}},
    {"Wav", With([](TChoices& c) { c.OutputFormat = 1; c.bLowpass = true; c.TagSettings = 1; }),
     {{"fpTag.visible", false}, {"cbAudioBitrate", false}, {"cbPresets", false}, {"cbAudioAlgoQuality", false},
      {"cbAudioStereoMode", false}, {"chAudioLowpass", false}, {"spedAudioLowpass", false},
      {"cbBitrateMode", false}, {"cbAudioSampling", true}, {"cbAudioChannels", true}, {"tbAudioVolume", true},
      {"cbTagSettings", false}, {"edTagArtist", false}}},
    {"ExtractStream", With([](TChoices& c) { c.OutputFormat = 2; c.TagSettings = 1; }),
     {{"cbAudioSampling", false}, {"cbAudioChannels", false}, {"tbAudioVolume", false}, {"cbBitrateMode", false},
      {"cbAudioTrackNo", true}, {"chTimeStart", true}, {"cbTagSettings", true}, {"edTagArtist", true},
      {"fpTag.visible", true}}},
    {"CustomOutputDirectory", With([](TChoices& c) { c.OutDirMode = 4; }),
     {{"cbOutDir", true}, {"actBrowseOutDir", true}, {"actEditOutputDirList", true}}},
    {"StartTimeOnly", With([](TChoices& c) { c.bTimeStart = true; }),
     {{"TimeStartFields", true}, {"TimeEndFields", false}}},
    {"EndTimeOnly", With([](TChoices& c) { c.bTimeEnd = true; }), {{"TimeStartFields", false}, {"TimeEndFields", true}}},
    {"CustomTagsAutoNumbering", With([](TChoices& c) { c.TagSettings = 1; }),
     {{"edTagArtist", true}, {"cbMP3TagsToWrite", true}, {"actTagCopy", true}, {"actTagClear", true},
      {"edTagTrackNo", false}, {"actTagPaste", false}}},
    {"CustomTagsManualNumbers", With([](TChoices& c) { c.TagSettings = 1; c.bAutoNumbering = false; }),
     {{"edTagTrackNo", true}}},
    {"NoMetadata", With([](TChoices& c) { c.TagSettings = 2; }),
     {{"cbTagSettings", true}, {"edTagArtist", false}, {"actTagCopy", false}}},
};

// The program starts once for the whole suite, and every case runs against the same window. Raw
// static pointers hold the objects because they must outlive each test and be freed in
// TearDownTestSuite.
class ControlState : public ::testing::TestWithParam<TStateCase> {
 protected:
  static void SetUpTestSuite() {
    FLayout = new TPortableLayout;
    FDialogs = new TRecordingDialogs;
    // release() moves ownership out of the unique_ptr into the static pointer, which
    // TearDownTestSuite deletes.
    FWindows = StartProgram(*FLayout, *FDialogs).release();
  }
  static void TearDownTestSuite() {
    // The windows are deleted first because they were started with references to the dialogs and
    // the layout.
    delete FWindows;
    delete FDialogs;
    delete FLayout;
  }
  static TPortableLayout* FLayout;
  static TRecordingDialogs* FDialogs;
  static TAppWindows* FWindows;
};

TPortableLayout* ControlState::FLayout = nullptr;
TRecordingDialogs* ControlState::FDialogs = nullptr;
TAppWindows* ControlState::FWindows = nullptr;

TEST_P(ControlState, FollowsTheChoices) {
  TFormMain* m = FWindows->FormMain();
  Apply(m, GetParam().Choices);
  // InitControls recomputes what the user may touch from the choices and the list, and the states
  // are read only after it has run.
  m->InitControls();
  for (const auto& [target, expected] : GetParam().Expected) EXPECT_EQ(StateOf(m, target), expected) << target;
}

// The name generator turns each case's Name into the test's name, for example
// Table/ControlState.FollowsTheChoices/Wav.
INSTANTIATE_TEST_SUITE_P(Table, ControlState, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TStateCase>& info) { return info.param.Name; });

// One checked row would normally enable Convert. The test shows that after DisableAll, even an
// InitControls call made while statuses change keeps every action and the grid disabled, until
// EnableAll restores them.
TEST(ControlStateRun, DisableAllLocksEveryCommandUntilEnableAll) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormMain* m = windows->FormMain();
  const int row = m->FileList().AppendRow();
  m->FileList().SetChecked(row, true);
  m->DisableAll();
  m->FileList().SetValue(row, colStatus, QStringLiteral("Converting"));  // the run writes statuses meanwhile
  m->InitControls();
  // All() returns every action, so a newly added action is covered here without editing the test.
  for (QAction* act : m->Actions().All()) EXPECT_FALSE(act->isEnabled()) << act->objectName().toStdString();
  EXPECT_FALSE(m->Grid()->isEnabled());
  m->EnableAll();
  EXPECT_TRUE(m->Actions().actConvert->isEnabled());
  EXPECT_TRUE(m->Actions().actAddFiles->isEnabled());
  EXPECT_FALSE(m->Actions().actEsc->isEnabled());  // EscExit is off
  EXPECT_TRUE(m->Grid()->isEnabled());
}

}  // namespace
}  // namespace sonarvo::test
