#pragma once
// The registry of visual styles the program can switch to: the platform's own look "Windows"
// and every style loaded from a style file. Activation itself belongs to the GUI, which
// installs an activator that applies the base style, palette and style sheet to the
// application; without one (headless use, tests) activation only records the name.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "ui/style_file.h"

namespace sonarvo {

class TStyleManager {
 public:
  using TActivator = std::function<bool(const TStyleData& style)>;

  TStyleManager();  // knows "Windows" only; it is active

  // "Windows" first, then every other style by name without regard to case.
  QStringList StyleNames() const;
  int IndexOf(const QString& name) const;  // position in StyleNames(), name without regard to case; -1
  const TStyleData* Find(const QString& name) const;

  // Registers a style; false when its name is empty or already known (the first one stays).
  bool Register(const TStyleData& style);
  // Reads and registers a style file; false when the file is not a style file or its style
  // name is already known.
  bool LoadFromFile(const QString& fileName);

  // Activates a known style through the activator; false when the name is unknown or the
  // activator refuses, and then the active style stays.
  bool TrySetStyle(const QString& name);
  QString ActiveStyleName() const { return FActiveName; }

  TActivator SetActivator(TActivator activator);  // returns the previous one

 private:
  QList<TStyleData> FStyles;  // in StyleNames() order
  QString FActiveName;
  TActivator FActivator;
};

// The process-wide style manager that the catalogue and the GUI share.
TStyleManager& StyleManager();

}  // namespace sonarvo
