#include "child_program.h"

#include <QCoreApplication>

namespace dv {
namespace {
QString& programFolderOverride() {
  static QString folder;
  return folder;
}
}  // namespace

QString childProgramPath(const QString& folder, const QString& name) {
  const QString& base = programFolderOverride();
  return (base.isEmpty() ? QCoreApplication::applicationDirPath() : base) + '/' + folder + '/' + name;
}

void setChildProgramFolder(const QString& folder) { programFolderOverride() = folder; }

}  // namespace dv
