#pragma once
// The tables behind AppStringKeys(): how one entry is formed, and the tables of the
// main window (app_strings_main.cpp) and of the other windows (app_strings_windows.cpp).
#include "ui/app_strings.h"

namespace sonarvo::app_strings_detail {

template <auto Rec, auto Field>
QString& StringRef(TAppStrings& s) {
  return (s.*Rec).*Field;
}

template <auto Rec, auto Field>
const QString& StringCRef(const TAppStrings& s) {
  return (s.*Rec).*Field;
}

template <auto Rec, auto Field>
constexpr TAppStringKey MakeKey(const char* record, const char* section, const char* field, const char* key,
                                bool bTranslatable, const char* english, QString (*englishFn)() = nullptr) {
  return TAppStringKey{record, section, field, key, bTranslatable, english, englishFn,
                       &StringRef<Rec, Field>, &StringCRef<Rec, Field>};
}

// The MAIN section.
std::span<const TAppStringKey> MainStringKeys();
// The other sections, in reading order ("Errors", "FileInfo", "Options", "About", "Progress",
// "ToolsInfo", "DirectoryList", "CheckUpdate").
std::span<const TAppStringKey> WindowStringKeys();

}  // namespace sonarvo::app_strings_detail

// One entry of a table: record Rec of type Type read from Section, field f read from key,
// translatable or English only, with its English text.
#define SONARVO_KEY_ENTRY(Rec, Type, Section, f, key, tr, text) \
  ::sonarvo::app_strings_detail::MakeKey<&::sonarvo::TAppStrings::Rec, &::sonarvo::Type::f>(#Rec, Section, #f, key, tr, text)
