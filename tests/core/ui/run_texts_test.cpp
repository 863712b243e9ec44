/*
 * Checks that German strings reach every run text and every file adder text: each field, reached
 * by member pointer, must be non-empty and differ from the English default.
 */
#include "ui/run_texts.h"

#include <gtest/gtest.h>

#include "filelist/file_adder.h"
#include "test_util.h"

using namespace sonarvo;

// Every text a run or the file adder shows comes from the language: with German loaded none
// is left in English (a text forgotten in the mapping would be).
TEST(RunTexts, EveryTextFollowsTheLanguage) {
  TAppStrings german;
  german.LoadFromFile(QStringLiteral(SONARVO_SOURCE_DIR "/data/lang/German.ini"));
  // en stays default-constructed as the English baseline; de is filled from the loaded German
  // file.
  const TRunTexts en, de = RunTextsFromStrings(german);
  // A printable name beside each member pointer lets one loop check every field and name the one
  // that fails.
  const struct {
    const char* name;
    QString TRunTexts::*field;
  } fields[] = {
      {"Error", &TRunTexts::Error},
      {"Aborted", &TRunTexts::Aborted},
      {"Close", &TRunTexts::Close},
      {"Abort", &TRunTexts::Abort},
      {"PleaseWait", &TRunTexts::PleaseWait},
      {"CantCreateDirectory", &TRunTexts::CantCreateDirectory},
      {"Errors", &TRunTexts::Errors},
      {"ProgressCaption", &TRunTexts::ProgressCaption},
      {"ConvertingFile", &TRunTexts::ConvertingFile},
      {"ConversionComplete", &TRunTexts::ConversionComplete},
      {"lblProgress", &TRunTexts::lblProgress},
      {"FFmpegNotExists", &TRunTexts::FFmpegNotExists},
      {"Skipped", &TRunTexts::Skipped},
      {"OKOverwritten", &TRunTexts::OKOverwritten},
      {"OKRenamed", &TRunTexts::OKRenamed},
      {"PictureDamaged", &TRunTexts::PictureDamaged},
      {"PictureTooLarge", &TRunTexts::PictureTooLarge},
      {"NoOutputFolder", &TRunTexts::NoOutputFolder},
      {"ScriptWouldReplaceInput", &TRunTexts::ScriptWouldReplaceInput},
      {"OutputNotWritten", &TRunTexts::OutputNotWritten},
      {"OutputIncomplete", &TRunTexts::OutputIncomplete},
      {"OutputEmpty", &TRunTexts::OutputEmpty},
  };
  for (const auto& f : fields) {
    EXPECT_FALSE((de.*f.field).isEmpty()) << f.name;
    // An unmapped field keeps its default and so equals the English text here.
    EXPECT_NE(de.*f.field, en.*f.field) << f.name;
  }

  TFileListModel list;
  TFileAdder adder(list, {});
  // Same list, but never given the German strings, so its texts stay the defaults to compare
  // against.
  const TFileAdder english(list, {});
  ApplyAdderTexts(adder, german);
  for (QString TFileAdder::*f : {&TFileAdder::NotRegularFileText, &TFileAdder::InvalidNameText,
                                 &TFileAdder::ListTooLargeText, &TFileAdder::NotARegularFileError})
    EXPECT_NE(adder.*f, english.*f);
}
