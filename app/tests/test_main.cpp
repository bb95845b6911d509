// GoogleTest entry point for the desktop program's tests: a QApplication on the offscreen platform, so that
// objects with event loops, timers and widgets behave as in the program.
#include <QApplication>

#include <gtest/gtest.h>

#include "gl_kept_out.h"
#include "qt_printers.h"

// The offscreen platform plugin keeps its screen objects until the process ends; LeakSanitizer (in the
// sanitizer build) would report them against every test program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libqoffscreen.so\n"; }
// The sanitizer runtime's tracking of dynamic TLS guesses a block's bounds from a header that this C library
// no longer writes; where a block happens to lie 16 bytes past a page boundary, the leak check at exit
// scans a made-up range and crashes. The blocks stay reachable through the threads' vectors of TLS blocks.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace {

// After the last test, while the application and its platform (which would hold a GL driver until they end)
// are still there.
class NoGlLoaded : public ::testing::Environment {
 public:
  void TearDown() override {
    EXPECT_EQ(dv::test::mappedGlObjects(), QStringList()) << "GL was loaded, which the tests keep out";
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  dv::test::keepGlOut();
  // As in the program: the map view's web engine asks for a shared GL context, which must be set before the
  // application (with GL kept out, it is not made).
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new NoGlLoaded);
  return RUN_ALL_TESTS();
}
