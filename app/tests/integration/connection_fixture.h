// The real main window on the offscreen platform, connected through its connection dialog to a pseudo-terminal
// on which the test plays the module. Every test runs in a folder of its own (settings, catalogue, logs and
// epoch database), and the message boxes the window shows are answered and recorded.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>
#include <QTimer>
#include <memory>

#include "device_info.h"
#include "dravo_com.h"
#include "msg_display_ui.h"
#include "dv_global.h"
#include "mainwindow.h"
#include "modeinfo_hex.h"
#include "pseudo_terminal.h"
#include "serial_lines.h"
#include "startup.h"
#include "test_loggers.h"
#include "wait_bound.h"

namespace dv::test {

// The bound of a wait on what the window does.
inline constexpr int kSlowMs = dravo_test::kWaitMs;
// The module the tests connect as.
inline const QString kModel = QStringLiteral("HX8T(AA)");

inline QByteArray fileContent(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One chunk as the console shows it: its direction and size from its header.
struct ShownChunk {
  QTime time;         // when the window handed it over
  QString io;         // "Uart" or "File"
  QString direction;  // "Rx" or "Tx"
  int size;
  bool operator==(const ShownChunk& other) const {
    return io == other.io && direction == other.direction && size == other.size;
  }
};

inline SerialPortList onePort(const QString& path) { return {{path, QStringLiteral("simulated receiver")}}; }

class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerMetaTypes();
    dv_global* global = dv_global::instance();
    previousFolder = QDir::currentPath();
    previousConfig = global->configPath();
    previousDatabase = global->databasePath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    ASSERT_TRUE(QDir().mkpath("Config") && QDir().mkpath("database") && QDir().mkpath("logFile"));
    global->setConfigPath(folder.filePath("Config/Config.ini"));
    global->setDatabasePath(folder.filePath("database/ DRAVO2-test"));
    // The offscreen screen is no supported resolution: without this the first start hides every view.
    setting(QStringLiteral("Geometry/non-goal"), true);
    QObject::connect(&modalPoll, &QTimer::timeout, [this] { answerModal(); });
    modalPoll.start(kModalPollMs);
  }

  void TearDown() override {
    window.reset();
    loggers.dropTheTestsOwn();
    device_info::setPortLister({});
    dv_global* global = dv_global::instance();
    global->setCurrentIO(dv_global::IOType_None);
    global->setConfigPath(previousConfig);
    global->setDatabasePath(previousDatabase);
    QDir::setCurrent(previousFolder);
  }

  QString writeFile(const QString& name, const QByteArray& content) const {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return file.fileName();
  }

  void setting(const QString& key, const QVariant& value) const {
    QSettings(dv_global::instance()->configPath(), QSettings::IniFormat).setValue(key, value);
  }

  // The window, with `ports` the ports its dialog lists.
  void openWindow(const SerialPortList& ports,
                  std::unique_ptr<dv::SerialLines> lines = std::make_unique<TerminalLines>()) {
    listPorts(ports);
    window = std::make_unique<MainWindow>(nullptr, std::move(lines));
    window->show();
  }

  // Lists `ports` as the machine's ports from now on, in the open window's connection dialog at once rather
  // than at the device watcher's next notice: a port listed before may by then be another test's terminal.
  void listPorts(const SerialPortList& ports) {
    device_info::setPortLister([ports] { return ports; });
    if (window != nullptr) window->findChild<device_info*>()->refreshPorts();
  }

  QAction* action(const char* name) const { return window->findChild<QAction*>(name); }

  // The queries the window sends on connecting as the chosen model, in their order.
  QByteArray connectQueries() const {
    const auto* dialog = window->findChild<device_info*>();
    QByteArray queries;
    for (const QString& query : dialog->asciiQueries().value(chosenModel)) queries += query.toUtf8();
    for (const QString& query : dialog->hexQueries().value(chosenModel)) queries += modeInfoHexBytes(query);
    return queries;
  }

  // Waits until the module's capture starts with the queries the window sent on connecting as the chosen model.
  // The simulator writes what it gets at its own pace: they must be in before a command's bytes can be told apart
  // from what was there.
  bool connectQueriesCaptured(const QString& captured) const {
    const QByteArray queries = connectQueries();
    return waitUntil([&] { return fileContent(captured).startsWith(queries); }, kSlowMs);
  }

  // Chooses `model` and the port in the connection dialog and confirms; returns once the connection has been
  // made or refused.
  void connectWith(const QString& model) {
    chosenModel = model;
    action("actionDeviceInfo")->trigger();
  }

  // Every modal window as it comes: the connection dialog gets the chosen model and port, a message box is
  // recorded as "title: text" and closed.
  void answerModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      messages << box->windowTitle() + QStringLiteral(": ") + box->text();
      box->close();
      return;
    }
    // The connection dialog only: the main window itself is window-modal and holds other views' buttons.
    auto* dialog = qobject_cast<device_info*>(modal);
    auto* models = dialog == nullptr ? nullptr : modal->findChild<QComboBox*>("modelBox");
    if (models == nullptr) return;
    models->setCurrentIndex(models->findText(chosenModel));
    modal->findChild<QComboBox*>("comboBox_Port")->setCurrentIndex(0);
    modal->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
  }

  DRAVO_COM* console() const { return window->findChild<DRAVO_COM*>(); }

  QList<ShownChunk> shownChunks() const {
    static const QRegularExpression header(
        QStringLiteral("\\[(\\d\\d:\\d\\d:\\d\\d\\.\\d{3}) (Uart|File) (Rx|Tx):(\\d+) B\\] "));
    QList<ShownChunk> chunks;
    const QString text = console()->findChild<MSG_Display_UI*>()->wholeDocument()->toPlainText();
    for (auto match = header.globalMatch(text); match.hasNext();) {
      const QRegularExpressionMatch m = match.next();
      chunks.append({QTime::fromString(m.captured(1), QStringLiteral("hh:mm:ss.zzz")), m.captured(2), m.captured(3),
                     m.captured(4).toInt()});
    }
    return chunks;
  }

  static constexpr int kModalPollMs = 10;

  QTemporaryDir folder;
  QString previousFolder, previousConfig, previousDatabase;
  std::unique_ptr<MainWindow> window;
  QTimer modalPoll;
  TestLoggers loggers;
  QString chosenModel;
  QStringList messages;
};

// What the module has received, taken without blocking the event loop: until `size` bytes came, or
// `timeoutMs` passed.
inline QByteArray moduleReceives(int module, int size, int timeoutMs) {
  QByteArray received;
  char chunk[4096];
  waitUntil(
      [&] {
        pollfd ready{module, POLLIN, 0};
        while (received.size() < size && ::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
          const ssize_t count = ::read(module, chunk, sizeof chunk);
          if (count <= 0) break;
          received.append(chunk, static_cast<int>(count));
        }
        return received.size() >= size;
      },
      timeoutMs);
  return received;
}

}  // namespace dv::test

inline std::ostream& operator<<(std::ostream& out, const dv::test::ShownChunk& chunk) {
  return out << chunk.io.toStdString() << ' ' << chunk.direction.toStdString() << ':' << chunk.size;
}
