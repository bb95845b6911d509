// The configuration window of the real main window as its tests read it: its widgets by name, and what the
// simulated module has received.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>

#include "configuration_all.h"

namespace dv::test {

// The whole content of a file; empty while it cannot be read.
inline QByteArray fileContent(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The configuration window's widgets by name.
struct Pages {
  template <typename Widget = QWidget>
  Widget* find(const char* name) const {
    return window->findChild<Widget*>(QString::fromLatin1(name));
  }
  int index(const char* name) const { return find<QComboBox>(name)->currentIndex(); }
  bool checked(const char* name) const { return find<QCheckBox>(name)->isChecked(); }
  QString text(const char* name) const { return find<QLineEdit>(name)->text(); }
  int value(const char* name) const { return find<QSpinBox>(name)->value(); }
  void choose(const char* combo, int entry) const { find<QComboBox>(combo)->setCurrentIndex(entry); }
  configurationAll* window;
};

}  // namespace dv::test
