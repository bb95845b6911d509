// The desktop program's tests need no GL, and keep it out of their processes and of the program copies they
// start. A GL driver is the machine's, not the project's: one the platform unloads before the leak check (as
// Mesa's does when the X connection closes) leaves allocations that the check reports but cannot name. That
// nothing of GL was loaded shows in a process's own list of mapped files, whether or not its driver leaks.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace dv::test {

// The X platform loads no GL integration (and so no driver), and the offscreen platform makes no GL contexts on
// the X display that DISPLAY may name. The application's shared GL context, which the web engine asks for,
// then fails to be made, with a warning. Processes started with the test's environment inherit these.
constexpr const char* kGlKeptOutVariables[][2] = {{"QT_XCB_GL_INTEGRATION", "none"},
                                                 {"QT_QPA_OFFSCREEN_NO_GLX", "1"}};

// Before the application object.
inline void keepGlOut() {
  for (const auto& variable : kGlKeptOutVariables) qputenv(variable[0], variable[1]);
}

// What GL maps into a process, by parts of the files' paths: the X platform's GL integrations, the vendor
// libraries that the GL dispatch library loads for a display, and the drivers they load. The dispatch libraries
// themselves (libGL, libGLX, libEGL) say nothing: Qt's GUI library links them into every process.
constexpr const char* kGlObjectMarks[] = {"/xcbglintegrations/", "/libGLX_", "/libEGL_", "/dri/", "/libgallium"};

// The GL objects among the files mapped in the process `pid` ("self": this one), each once.
inline QStringList mappedGlObjects(const QString& pid = QStringLiteral("self")) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
  QStringList found;
  if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("(%1 unreadable)").arg(maps.fileName())};
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const int path = line.indexOf('/');
    if (path < 0) continue;
    const QString file = QFile::decodeName(line.mid(path));
    for (const char* mark : kGlObjectMarks) {
      if (file.contains(QLatin1String(mark)) && !found.contains(file)) found << file;
    }
  }
  return found;
}

}  // namespace dv::test
