#pragma once
// The column-visibility commands and the order in which the three column menus show them.
#include <QList>

#include "filelist/file_list_columns.h"

namespace sonarvo {

struct TColumnVisibleAction {
  const char* Name;     // "actColDurationVisible"
  const char* Caption;  // English default
  TFileListColumn Column;
};

// Every visibility command, in declaration order.
const QList<TColumnVisibleAction>& ColumnVisibleActions();

// The column menus: groups of columns, separators between the groups.
const QList<QList<TFileListColumn>>& ColumnMenuGroups();

const TColumnVisibleAction* FindColumnVisibleAction(TFileListColumn column);

}  // namespace sonarvo
