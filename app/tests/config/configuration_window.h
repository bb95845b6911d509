// The configuration window under test: what it emits through its pointer signal, copied while the bytes live,
// its widgets by name, and the reply records a parser would hand it.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>
#include <memory>

#include "configuration_all.h"

namespace dv::test {

// The window with what it emits through its pointer signal copied while the bytes live.
struct Window {
  Window() {
    QObject::connect(&window, qOverload<const char*, uint>(&configurationAll::sendData),
                     [this](const char* data, uint size) { sent << QByteArray(data, static_cast<int>(size)); });
  }
  template <typename Widget = QWidget>
  Widget* find(const char* name) const {
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  void click(const char* button) const { find<QPushButton>(button)->click(); }
  QStringList visibleItems() const {
    QStringList texts;
    for (QTreeWidgetItemIterator it(find<QTreeWidget>("treeWidget")); *it; ++it) {
      if (!(*it)->isHidden()) texts << (*it)->text(0);
    }
    return texts;
  }
  int index(const char* combo) const { return find<QComboBox>(combo)->currentIndex(); }
  bool checked(const char* box) const { return find<QCheckBox>(box)->isChecked(); }
  QString text(const char* edit) const { return find<QLineEdit>(edit)->text(); }
  QStringList entries(const char* combo) const {
    QStringList texts;
    for (int i = 0; i < find<QComboBox>(combo)->count(); ++i) texts << find<QComboBox>(combo)->itemText(i);
    return texts;
  }

  configurationAll window;
  QList<QByteArray> sent;
};

template <typename Record>
std::unique_ptr<Record> record() {
  return std::make_unique<Record>();  // zeroed, as a parser leaves it
}

template <std::size_t N>
void setText(char (&array)[N], const char* text) {
  // A text as long as the array keeps no terminator.
  std::memcpy(array, text, std::min(std::strlen(text), N));
}

}  // namespace dv::test
