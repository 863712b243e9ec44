// Arbitrary bytes as the update server's answer: the version file's text, the version number
// and the verdict must neither crash nor hang, and a parsed version keeps its documented range.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "auxwindows/update_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const sonarvo::TUpdateCheckTexts texts{QStringLiteral("No updates"), QStringLiteral("Update %s\\n%s"),
                                                QStringLiteral("Failed"), QStringLiteral("Cannot check")};
  const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString text = sonarvo::VersionFileText(body);
  if (text.toUtf8().size() > 4 * sonarvo::VERSION_FILE_READ_LIMIT) std::abort();
  const sonarvo::TVersionNumber v = sonarvo::ParseVersion(QString::fromUtf8(body));
  if (v.bValid && (v.Major < 0 || v.Minor < 0 || v.Minor > 999 || v.Key < 0)) std::abort();
  for (const bool bHttpError : {false, true}) {
    const sonarvo::TUpdateCheckOutcome outcome = sonarvo::EvaluateVersionFile(body, bHttpError, QStringLiteral("1.4"));
    if (bHttpError && outcome.Result != sonarvo::ucrConnectionFailed && outcome.Result != sonarvo::ucrCannotCheck)
      std::abort();
    sonarvo::UpdateCheckStatusText(outcome, texts);
  }
  return 0;
}
