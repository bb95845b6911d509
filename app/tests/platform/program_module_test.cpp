#include "program_module.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

namespace {

QStringList warnings;

void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg) warnings << text;
}

// A module that is missing or lacks the entry gives no address and one warning after the caller's words; a
// found entry logs nothing.
TEST(ProgramModule, AnEntryIsFoundOrTheLogTellsWhyNot) {
  struct Case {
    const char* module;
    const char* entry;
    bool found;
    const char* warning;  // what the one warning holds after the caller's words
  };
  const Case cases[] = {
      {"libdravo_no_such_module.so", "entry", false, "libdravo_no_such_module.so"},
      {"libm.so.6", "dravo_no_such_entry", false, "libm.so.6 has no dravo_no_such_entry"},
      {"libm.so.6", "cos", true, nullptr},
  };
  for (const Case& c : cases) {
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    const void* address = dv::programModuleEntry(c.module, c.entry, "Nothing shown");
    qInstallMessageHandler(previous);
    EXPECT_EQ(address != nullptr, c.found) << c.module << " " << c.entry;
    if (c.warning == nullptr) {
      EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    } else {
      ASSERT_EQ(warnings.size(), 1) << c.module << " " << c.entry;
      EXPECT_TRUE(warnings.first().startsWith("Nothing shown: ")) << warnings.first().toStdString();
      EXPECT_TRUE(warnings.first().contains(c.warning)) << warnings.first().toStdString();
    }
  }
}

}  // namespace
