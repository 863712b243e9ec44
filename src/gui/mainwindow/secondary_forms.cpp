/*
 * Lists the nine secondary forms in three fixed orders as base-class pointers. Only
 * InCreationOrder includes all nine. The language order leaves out the options window, and the
 * style order leaves out the options and command-line windows. Each list copies the pointers as
 * they stand at the time of the call.
 */
#include "mainwindow/secondary_forms.h"

#include "auxwindows/form_about.h"
#include "auxwindows/form_check_update.h"
#include "auxwindows/form_file_info.h"
#include "auxwindows/form_options.h"
#include "auxwindows/form_tools_info.h"
#include "config/form_list_file_edit.h"
#include "conversion/form_cmd_line.h"
#include "conversion/form_errors.h"
#include "conversion/form_progress.h"

namespace sonarvo {

QList<TSecondaryForm*> TSecondaryForms::InCreationOrder() const {
  return {FormOptions, FormProgress, FormFileInfo, FormErrors, FormCmdLine,
          FormAbout,   FormToolsInfo, FormCheckUpdate, FormListFileEdit};
}

QList<TSecondaryForm*> TSecondaryForms::InLanguageOrder() const {
  return {FormProgress, FormAbout, FormErrors, FormFileInfo, FormCmdLine, FormToolsInfo, FormCheckUpdate,
          FormListFileEdit};
}

QList<TSecondaryForm*> TSecondaryForms::InStyleOrder() const {
  return {FormFileInfo, FormProgress, FormErrors, FormAbout, FormToolsInfo, FormCheckUpdate, FormListFileEdit};
}

}  // namespace sonarvo
