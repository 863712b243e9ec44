#include "conversion/system_shutdown.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace sonarvo {

void PowerOffComputer() {
  // Detached: the program closes right after, and the request must outlive it.
  QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("poweroff")});
}

}  // namespace sonarvo
