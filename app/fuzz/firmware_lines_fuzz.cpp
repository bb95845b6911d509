// Any output of the flasher, cut into chunks of any sizes (chosen by the first byte), joined into lines as the
// windows join them and shown by the status view. Whatever the cuts, the view shows exactly the lines it shows for the output in one
// piece.
#include <QApplication>
#include <QList>
#include <QPair>
#include <algorithm>
#include <cstdlib>

#include "firmware_download_info.h"
#include "child_output.h"

namespace {

using Shown = QList<QPair<int, QString>>;

struct Offscreen {
  static int& argc() {
    static int count = 1;
    return count;
  }
  static char** argv() {
    static char program[] = "fuzz_firmware_lines";
    static char* arguments[] = {program, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return arguments;
  }
  QApplication application{argc(), argv()};
  QFirmwareDownloadInfo view;
  Shown shown;
  Offscreen() {
    QObject::connect(&view, &QFirmwareDownloadInfo::downloadInfoChanged,
                     [this](QFirmwareDownloadInfo::DownloadStatus status, const QString& text) {
                       shown.append({status, text});
                     });
  }
};

Offscreen& offscreen() {
  static Offscreen instance;
  return instance;
}

Shown showWhole(Offscreen& o, const QByteArray& output) {
  o.view.clearData();
  o.shown.clear();
  o.view.append(QString::fromLocal8Bit(output.constData(), output.size()));
  return o.shown;
}

Shown showInChunks(Offscreen& o, const QByteArray& output, unsigned seed) {
  o.view.clearData();
  o.shown.clear();
  ChildOutput joined;
  int step = static_cast<int>(seed % 64) + 1;
  for (int at = 0; at < output.size(); at += step, step = step * 7 % 61 + 1) {
    joined.show(&o.view, QProcess::StandardOutput, output.mid(at, step));
  }
  joined.showRest(&o.view);
  return o.shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QByteArray output(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  Offscreen& o = offscreen();
  if (showInChunks(o, output, data[0]) != showWhole(o, output)) std::abort();
  return 0;
}
