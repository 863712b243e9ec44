/*
 * Caches a tool's output per program file and arguments for the lifetime of the process.
 * PrefetchToolOutput starts a child in a shared TConsoleGroup, and the child writes straight into
 * its map entry. ToolOutput returns a cached entry, waits for a running one, or runs the tool
 * synchronously and caches the result.
 */
#include "conversion/tool_output.h"

#include <QDateTime>
#include <QFileInfo>
#include <map>
#include <memory>

#include "conversion/console_group.h"
#include "conversion/console_runner.h"

namespace sonarvo {

namespace {

struct TEntry {
  int ChildId = 0;  // > 0 while the answer is on its way
  TToolOutput Output;
};

struct TStore {
  std::unique_ptr<TConsoleGroup> Group;  // the prefetches' children
  std::map<QString, TEntry> Entries;  // node-based: a running child writes into its entry
};

TStore& Store() {
  static TStore store;
  return store;
}

// Size and modification time are part of the key, so a replaced binary at the same path is asked
// again.
QString Key(const QString& program, const QStringList& args) {
  const QFileInfo fi(program);
  return fi.absoluteFilePath() + QLatin1Char('\n') + QString::number(fi.size()) + QLatin1Char('\n') +
         QString::number(fi.lastModified().toMSecsSinceEpoch()) + QLatin1Char('\n') + args.join(QLatin1Char('\n'));
}

}  // namespace

void PrefetchToolOutput(const QString& program, const QStringList& args) {
  TStore& s = Store();
  const QString key = Key(program, args);
  if (s.Entries.count(key) != 0) return;
  if (!s.Group) s.Group = std::make_unique<TConsoleGroup>();
  // The entry is created before Start so the child gets a stable pointer into its map node.
  // Erasing it on EOSError lets ToolOutput run the tool in the foreground.
  TEntry& e = s.Entries[key];
  try {
    e.ChildId = s.Group->Start(program, args, &e.Output.Lines);
  } catch (const EOSError&) {
    s.Entries.erase(key);
  }
}

TToolOutput ToolOutput(const QString& program, const QStringList& args) {
  TStore& s = Store();
  const QString key = Key(program, args);
  auto it = s.Entries.find(key);
  if (it == s.Entries.end()) {
    TEntry e;
    e.Output.ExitCode = RunConsoleProcess(program, args, &e.Output.Lines);
    return s.Entries.emplace(key, e).first->second.Output;
  }
  // Any child may finish during a wait, so each exit is matched against every entry, not only the
  // awaited one.
  while (it->second.ChildId > 0) {
    for (const TConsoleGroup::TExit& x : s.Group->Wait(50))
      for (auto& [k, e] : s.Entries)
        if (e.ChildId == x.Id) {
          e.Output.ExitCode = x.ExitCode;
          e.ChildId = 0;
        }
  }
  return it->second.Output;
}

}  // namespace sonarvo
