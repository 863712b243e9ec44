/*
 * Keeps the registry of styles as a list sorted for display, with "Windows" fixed at index 0, and
 * records which one is active. Register inserts in order and rejects names already known without
 * regard to case; TrySetStyle looks a name up and asks the optional activator before recording it.
 * StyleManager hands out one shared instance.
 */
#include "ui/style_manager.h"

#include <algorithm>

namespace sonarvo {

TStyleManager::TStyleManager() {
  TStyleData windows;
  windows.Name = WINDOWS_STYLE_NAME;
  FStyles.append(windows);
  FActiveName = WINDOWS_STYLE_NAME;
}

QStringList TStyleManager::StyleNames() const {
  QStringList names;
  names.reserve(FStyles.size());
  for (const TStyleData& s : FStyles) names << s.Name;
  return names;
}

int TStyleManager::IndexOf(const QString& name) const {
  const QString n = name.trimmed();
  for (int i = 0; i < FStyles.size(); ++i)
    if (FStyles[i].Name.compare(n, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

const TStyleData* TStyleManager::Find(const QString& name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : &FStyles[i];
}

bool TStyleManager::Register(const TStyleData& style) {
  if (style.Name.trimmed().isEmpty() || IndexOf(style.Name) >= 0) return false;
  // "Windows" stays first; the others are kept in name order so that lists show them sorted.
  const auto less = [](const TStyleData& a, const TStyleData& b) {
    const int c = a.Name.compare(b.Name, Qt::CaseInsensitive);
    // Names equal without regard to case are ordered by their exact spelling, so the order is
    // fixed.
    return c != 0 ? c < 0 : a.Name < b.Name;
  };
  // The search starts after "Windows" so it stays first; upper_bound places the new style after
  // any equal ones.
  const auto at = std::upper_bound(FStyles.begin() + 1, FStyles.end(), style, less);
  FStyles.insert(at, style);
  return true;
}

bool TStyleManager::LoadFromFile(const QString& fileName) {
  TStyleData style;
  return LoadStyleFile(fileName, style) && Register(style);
}

bool TStyleManager::TrySetStyle(const QString& name) {
  const TStyleData* style = Find(name);
  if (!style) return false;
  // Without an activator the name is only recorded.
  if (FActivator && !FActivator(*style)) return false;
  // The stored spelling is kept, not the one the caller typed.
  FActiveName = style->Name;
  return true;
}

TStyleManager::TActivator TStyleManager::SetActivator(TActivator activator) {
  TActivator old = std::move(FActivator);
  FActivator = std::move(activator);
  return old;
}

TStyleManager& StyleManager() {
  // Created on first call and shared from then on.
  static TStyleManager manager;
  return manager;
}

}  // namespace sonarvo
