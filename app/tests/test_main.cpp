// GoogleTest entry point for the desktop program's tests: a QApplication on the offscreen platform, so that
// objects with event loops, timers and widgets behave as in the program.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  // Kept to the end of the process: destroying it makes Qt 5.15's offscreen platform lose its screen objects,
  // which the leak checker of the sanitizer build would report against every test.
  new QApplication(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
