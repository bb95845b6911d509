// The about box: the program's version and build, and the versions of the flasher, the caster program and the
// library lumo. The two programs are asked by starting each once and writing "ver" to it.
#pragma once

#include <QDateTime>
#include <QDialog>

namespace Ui {
class About;
}

class About : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMajor = 2;
  static constexpr int kMinor = 1;
  static constexpr int kPatch = 14;
  // Each wait for a child program: to start, to answer, to end.
  static constexpr int kChildWaitMs = 30000;

  explicit About(QWidget* parent = nullptr);
  ~About() override;

  // Fills the lines of the two programs and the library; blocks while the programs answer.
  void showVersions();
  // The version a child program gives: its whole trimmed answer when `raw`, otherwise its line from the first
  // capital V on. Empty when it does not start, does not answer or (not raw) names no version.
  static QString readChildVersion(const QString& program, bool raw);
  static QDateTime buildDateTime();
  // The library's build time "yyyyMMdd-HHmmss" as the box shows it.
  static QString libraryBuildText(const QString& compileTime);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Ui::About* ui;
};
