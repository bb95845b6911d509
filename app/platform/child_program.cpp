#include "child_program.h"

#include <QCoreApplication>

namespace dv {

QString childProgramPath(const QString& folder, const QString& name) {
  return QCoreApplication::applicationDirPath() + '/' + folder + '/' + name;
}

}  // namespace dv
