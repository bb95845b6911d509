// The configuration window of the real main window as its tests read it: its widgets by name, and what the
// simulated module has received.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "configuration_all.h"
#include "connection_fixture.h"

namespace dv::test {

// What the simulated module answers to the configuration window's queries.
const QString kModuleAnswers = QStringLiteral(DRAVO_TEST_DATA_DIR "/module_answers.txt");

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
