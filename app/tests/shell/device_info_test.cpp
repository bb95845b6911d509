#include "device_info.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "device_change_notifier.h"
#include "dv_global.h"
#include "mainwindow.h"
#include "modal_answer.h"

namespace {

// Sorted case-sensitively: "Dup", "Dup", "HX8T(AA)", "None", "Odd", "b-model".
const char kCatalogue[] = R"json({"Model": [
  {"name": "b-model", "baudRate": "9600",
   "VER": {"ASCII": "$VER\r\n", "HEX": "AA 01"}, "SN": {"ASCII": "$SN\r\n", "HEX": "BB 02"}},
  {"name": "HX8T(AA)", "baudRate": "460800"},
  {"name": "None", "baudRate": "9600"},
  {"name": "Dup", "baudRate": "9600", "VER": {"ASCII": "first"}},
  {"name": "Odd", "baudRate": 460800},
  {"name": "Dup", "baudRate": "921600", "SN": {"HEX": 5}}
]})json";
const QStringList kSortedModels = {"Dup", "Dup", "HX8T(AA)", "None", "Odd", "b-model"};

const SerialPortList kThreePorts = {
    {"/dev/ttyUSB0", "FT232R USB UART"}, {"/dev/ttyUSB1", ""}, {"/dev/pts/3", "(DRAVO_EXTRA_PORTS)"}};

// Each test gets its own settings file with the catalogue beside it, and a port list of its own.
class DeviceInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig = dv_global::instance()->configPath();
    dv_global::instance()->setConfigPath(configPath());
    writeCatalogue(kCatalogue);
    setPorts(kThreePorts);
  }
  void TearDown() override {
    device_info::setPortLister({});
    dv_global::instance()->setConfigPath(previousConfig);
  }

  QString configPath() const { return folder.filePath("Config.ini"); }
  void writeCatalogue(const QByteArray& text) const {
    QFile file(folder.filePath("ModeInfo.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  void setPorts(const SerialPortList& list) {
    ports = list;
    device_info::setPortLister([this] { return ports; });
  }
  void store(const QString& key, const QVariant& value) const {
    QSettings(configPath(), QSettings::IniFormat).setValue(key, value);
  }
  QVariant stored(const QString& key) const { return QSettings(configPath(), QSettings::IniFormat).value(key); }

  std::unique_ptr<device_info> shown() const {
    auto dialog = std::make_unique<device_info>();
    dialog->show();
    return dialog;
  }
  template <typename T>
  static T* child(const device_info& dialog, const char* name) {
    T* found = dialog.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  static QComboBox* box(const device_info& dialog, const char* name) { return child<QComboBox>(dialog, name); }
  static QStringList texts(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  }
  static void choose(const device_info& dialog, const char* name, const QString& text) {
    QComboBox* combo = box(dialog, name);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << name << " " << text.toStdString();
    combo->setCurrentIndex(index);
  }
  static void press(const device_info& dialog, QDialogButtonBox::StandardButton which) {
    child<QDialogButtonBox>(dialog, "buttonBox")->button(which)->click();
  }

  QTemporaryDir folder;
  QString previousConfig;
  SerialPortList ports;
};

// The three signals in the order they came.
struct SignalLog {
  void attach(device_info& dialog) {
    QObject::connect(&dialog, &device_info::sigCloseOrOpen, [this](bool on) { add("sigCloseOrOpen", on); });
    QObject::connect(&dialog, &device_info::sigDefaultMode, [this](bool on) { add("sigDefaultMode", on); });
    QObject::connect(&dialog, &device_info::sigGetSetModeConfig, [this](bool on) { add("sigGetSetModeConfig", on); });
  }
  void add(const char* name, bool value) { events << QString("%1(%2)").arg(name, value ? "true" : "false"); }
  QStringList events;
};

TEST_F(DeviceInfoTest, FormHoldsTheBoxesWithTheirItemsAndValues) {
  const auto dialog = shown();
  EXPECT_EQ(dialog->objectName(), "device_info");
  EXPECT_EQ(dialog->windowTitle(), "Device Information");
  EXPECT_FALSE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
  EXPECT_EQ(dialog->font().family(), "Microsoft YaHei UI");
  EXPECT_FALSE(dialog->windowIcon().isNull());

  struct Expected {
    const char* box;
    QStringList texts;
    QList<int> values;
    int chosen;
  };
  const Expected table[] = {
      {"typeBox", {"Serial", "File"}, {0, 1}, 0},
      {"dataBitsBox", {"5", "6", "7", "8"}, {5, 6, 7, 8}, 3},
      {"parityBox", {"None", "Even", "Odd"}, {0, 2, 1}, 0},
      {"stopBitsBox", {"1", "1.5", "2"}, {0, 1, 2}, 0},
      {"flowControlBox", {"None", "RTS/CTS", "XON/XOFF"}, {0, 2, 1}, 0},
  };
  for (const Expected& row : table) {
    QComboBox* combo = box(*dialog, row.box);
    EXPECT_EQ(texts(combo), row.texts) << row.box;
    for (int i = 0; i < combo->count(); ++i) EXPECT_EQ(combo->itemData(i).toInt(), row.values.value(i)) << row.box;
    EXPECT_EQ(combo->currentIndex(), row.chosen) << row.box;
  }
  EXPECT_EQ(texts(box(*dialog, "comboBox_Baudrate")), QStringList({"9600", "115200", "230400", "460800", "921600"}));
  EXPECT_TRUE(box(*dialog, "comboBox_Baudrate")->isEditable());
  EXPECT_FALSE(box(*dialog, "comboBox_Port")->isEditable());

  QComboBox* models = box(*dialog, "modelBox");
  ASSERT_TRUE(models->isEditable());
  EXPECT_EQ(models->completer()->caseSensitivity(), Qt::CaseInsensitive);
  EXPECT_EQ(models->completer()->filterMode(), Qt::MatchContains);
  models->completer()->setCompletionPrefix("x8t");
  EXPECT_EQ(models->completer()->currentCompletion(), "HX8T(AA)");

  auto* pages = child<QStackedWidget>(*dialog, "stackedWidget");
  EXPECT_EQ(pages->currentWidget()->objectName(), "page_Serial");
  dialog->setStreamType(kStreamFile);
  EXPECT_EQ(pages->currentWidget()->objectName(), "page_File");
  EXPECT_TRUE(child<QRadioButton>(*dialog, "radioButton_DefaultMode")->isChecked());
  EXPECT_EQ(child<QPushButton>(*dialog, "pushButton_FileSelect")->text(), "...");
}

TEST_F(DeviceInfoTest, FirstStartChoosesFirstModelSecondPortAnd115200) {
  const auto dialog = shown();
  EXPECT_EQ(texts(box(*dialog, "modelBox")), kSortedModels);
  EXPECT_EQ(texts(box(*dialog, "comboBox_Port")),
            QStringList({"/dev/ttyUSB0   FT232R USB UART", "/dev/ttyUSB1   ", "/dev/pts/3   (DRAVO_EXTRA_PORTS)"}));

  const device_param_s p = dialog->param();
  EXPECT_EQ(p.modelName, "Dup");
  EXPECT_EQ(p.modelId, -1);
  EXPECT_EQ(p.streamType, kStreamSerial);
  EXPECT_EQ(p.portName, "/dev/ttyUSB1");
  EXPECT_EQ(p.baudRate, 115200);  // the stored (default) baud position overrides the model's 921600
  EXPECT_EQ(p.baudText, "115200");
  EXPECT_EQ(p.dataBits, 8);
  EXPECT_EQ(p.dataBitsText, "8");
  EXPECT_EQ(p.parity, 0);
  EXPECT_EQ(p.parityText, "None");
  EXPECT_EQ(p.stopBits, 0);
  EXPECT_EQ(p.stopBitsText, "1");
  EXPECT_EQ(p.flowControl, 0);
  EXPECT_EQ(p.filePath, "");
}

TEST_F(DeviceInfoTest, PortNameIsEmptyWhenNoPortIsChosen) {
  struct Case {
    const char* legend;
    SerialPortList ports;
    QVariant storedIndex;
  };
  const Case cases[] = {
      {"one port, default second position", {{"/dev/ttyS0", ""}}, QVariant()},
      {"no port at all", {}, QVariant()},
      {"stored position beyond the list", kThreePorts, 7},
  };
  for (const Case& c : cases) {
    setPorts(c.ports);
    if (c.storedIndex.isValid()) store("COMPORT/SelectedCOM", c.storedIndex);
    const auto dialog = shown();
    EXPECT_EQ(box(*dialog, "comboBox_Port")->currentIndex(), -1) << c.legend;
    EXPECT_EQ(dialog->param().portName, "") << c.legend;
  }
}

TEST_F(DeviceInfoTest, PortNameIsTheFirstWordOfTheEntry) {
  setPorts({{"COM7", "USB Serial Port"}, {"/dev/pts/12", ""}, {"/dev/ttyACM0", "u-blox GNSS receiver"}});
  const auto dialog = shown();
  const char* expected[] = {"COM7", "/dev/pts/12", "/dev/ttyACM0"};
  for (int i = 0; i < 3; ++i) {
    box(*dialog, "comboBox_Port")->setCurrentIndex(i);
    press(*dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(dialog->param().portName, expected[i]);
  }
}

TEST_F(DeviceInfoTest, ModelPresetsTheBaudTextButTheStoredPositionWinsAtTheNextStart) {
  {
    const auto dialog = shown();
    choose(*dialog, "modelBox", "HX8T(AA)");
    EXPECT_EQ(box(*dialog, "comboBox_Baudrate")->currentText(), "460800");
    press(*dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(dialog->param().baudRate, 460800);
    EXPECT_EQ(dialog->param().baudText, "460800");
    EXPECT_EQ(stored("COMPORT/SelectedBaudRate").toInt(), 1);
    EXPECT_EQ(stored("COMPORT/SelectedModel").toInt(), kSortedModels.indexOf("HX8T(AA)"));
  }
  const auto next = shown();
  EXPECT_EQ(next->param().modelName, "HX8T(AA)");
  EXPECT_EQ(next->param().baudText, "115200");
}

TEST_F(DeviceInfoTest, ChoicesAreStoredAsPositionsAndRestored) {
  {
    const auto dialog = shown();
    box(*dialog, "modelBox")->setCurrentIndex(5);
    box(*dialog, "comboBox_Port")->setCurrentIndex(2);
    box(*dialog, "comboBox_Baudrate")->setCurrentIndex(4);
    dialog->setStreamType(kStreamFile);
    child<QLineEdit>(*dialog, "lineEdit_FilePath")->setText("/data/run 1.log");
    press(*dialog, QDialogButtonBox::Ok);
  }
  EXPECT_EQ(stored("COMPORT/SelectedModel").toInt(), 5);
  EXPECT_EQ(stored("COMPORT/SelectedCOM").toInt(), 2);
  EXPECT_EQ(stored("COMPORT/SelectedBaudRate").toInt(), 4);
  EXPECT_EQ(stored("COMPORT/StreamType").toInt(), kStreamFile);
  EXPECT_EQ(stored("COMPORT/FilePath").toString(), "/data/run 1.log");

  // A shorter list restores whatever now stands at the stored positions; beyond the end nothing is chosen.
  setPorts({{"/dev/ttyUSB0", ""}});
  const auto next = shown();
  const device_param_s p = next->param();
  EXPECT_EQ(p.modelName, "b-model");
  EXPECT_EQ(p.portName, "");
  EXPECT_EQ(p.baudRate, 921600);
  EXPECT_EQ(p.streamType, kStreamFile);
  EXPECT_EQ(p.filePath, "/data/run 1.log");
  EXPECT_EQ(child<QStackedWidget>(*next, "stackedWidget")->currentIndex(), kStreamFile);
  // Line settings are not stored: every start begins with 8, None, 1, None.
  EXPECT_EQ(p.dataBits, 8);
  EXPECT_EQ(p.parity, 0);
}

TEST_F(DeviceInfoTest, LineSettingsGiveTheSerialPortCodes) {
  struct Case {
    const char* box;
    const char* text;
    int device_param_s::*field;
    int code;
  };
  const Case cases[] = {
      {"flowControlBox", "RTS/CTS", &device_param_s::flowControl, 2},
      {"flowControlBox", "XON/XOFF", &device_param_s::flowControl, 1},
      {"parityBox", "Odd", &device_param_s::parity, 1},
      {"parityBox", "Even", &device_param_s::parity, 2},
      {"stopBitsBox", "1.5", &device_param_s::stopBits, 1},
      {"stopBitsBox", "2", &device_param_s::stopBits, 2},
      {"dataBitsBox", "7", &device_param_s::dataBits, 7},
  };
  const auto dialog = shown();
  for (const Case& c : cases) {
    choose(*dialog, c.box, c.text);
    press(*dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(dialog->param().*c.field, c.code) << c.box << " " << c.text;
  }
}

TEST_F(DeviceInfoTest, LeavingTheDialogEmitsAndStoresByTheWayItIsLeft) {
  enum Leave { Ok, Cancel, Escape, CloseButton };
  struct Case {
    const char* legend;
    int storedType;  // the stream type of the record at construction
    int page;
    bool defaultMode;
    Leave leave;
    QStringList events;
    bool saved;
    int result;
  };
  const Case cases[] = {
      {"serial accepted", kStreamSerial, kStreamSerial, true, Ok, {"sigGetSetModeConfig(true)"}, true,
       QDialog::Accepted},
      {"file accepted, default mode", kStreamSerial, kStreamFile, true, Ok,
       {"sigCloseOrOpen(true)", "sigDefaultMode(true)", "sigGetSetModeConfig(true)"}, true, QDialog::Accepted},
      {"file accepted, specialized analysis", kStreamSerial, kStreamFile, false, Ok,
       {"sigCloseOrOpen(true)", "sigDefaultMode(false)", "sigGetSetModeConfig(false)"}, true, QDialog::Accepted},
      {"cancel on the serial page", kStreamSerial, kStreamSerial, true, Cancel, {"sigCloseOrOpen(false)"}, false,
       QDialog::Rejected},
      {"escape", kStreamFile, kStreamFile, true, Escape, {}, false, QDialog::Rejected},
      {"close button, serial record", kStreamSerial, kStreamFile, true, CloseButton, {}, true, QDialog::Rejected},
      {"close button, file record", kStreamFile, kStreamSerial, true, CloseButton, {"sigCloseOrOpen(false)"}, true,
       QDialog::Rejected},
  };
  for (const Case& c : cases) {
    QSettings(configPath(), QSettings::IniFormat).clear();
    store("COMPORT/StreamType", c.storedType);
    store("COMPORT/FilePath", "before.log");
    SignalLog log;
    const auto dialog = shown();
    log.attach(*dialog);
    dialog->setStreamType(c.page);
    child<QRadioButton>(*dialog, c.defaultMode ? "radioButton_DefaultMode" : "radioButton_SpecializedMode")
        ->setChecked(true);
    child<QLineEdit>(*dialog, "lineEdit_FilePath")->setText("after.log");
    switch (c.leave) {
      case Ok: press(*dialog, QDialogButtonBox::Ok); break;
      case Cancel: press(*dialog, QDialogButtonBox::Cancel); break;
      case Escape: QTest::keyClick(dialog.get(), Qt::Key_Escape); break;
      case CloseButton: dialog->close(); break;
    }
    EXPECT_EQ(log.events, c.events) << c.legend;
    EXPECT_EQ(stored("COMPORT/FilePath").toString(), c.saved ? "after.log" : "before.log") << c.legend;
    EXPECT_FALSE(dialog->isVisible()) << c.legend;
    EXPECT_EQ(dialog->result(), c.result) << c.legend;
  }
}

TEST_F(DeviceInfoTest, EmptyFilePathKeepsTheDialogOpen) {
  SignalLog log;
  const auto dialog = shown();
  log.attach(*dialog);
  dialog->setStreamType(kStreamFile);
  child<QLineEdit>(*dialog, "lineEdit_FilePath")->clear();
  MessageBoxRecord box;
  const ModalAnswer answer = box.answerNext();
  press(*dialog, QDialogButtonBox::Ok);
  EXPECT_EQ(answer.answered, 1);
  EXPECT_EQ(box.title, "Info");
  EXPECT_EQ(box.text, "The file path is empty !");
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(log.events.isEmpty());
  EXPECT_FALSE(QFile::exists(configPath()));
}

TEST_F(DeviceInfoTest, DeviceChangeRebuildsThePortListAndChoosesTheFirst) {
  const auto dialog = shown();
  QComboBox* portBox = box(*dialog, "comboBox_Port");
  portBox->setCurrentIndex(2);
  setPorts({{"/dev/ttyACM0", "GNSS receiver"}, {"/dev/ttyUSB0", "FT232R USB UART"}});
  emit dialog->findChild<DeviceChangeNotifier*>()->changed();
  EXPECT_EQ(texts(portBox), QStringList({"/dev/ttyACM0   GNSS receiver", "/dev/ttyUSB0   FT232R USB UART"}));
  EXPECT_EQ(portBox->currentIndex(), 0);
}

TEST_F(DeviceInfoTest, CatalogueGivesBaudRatesAndQueriesByName) {
  const auto dialog = shown();
  const QMap<QString, QStringList> ascii = dialog->asciiQueries();
  const QMap<QString, QStringList> hex = dialog->hexQueries();
  EXPECT_EQ(ascii.value("b-model"), QStringList({"$VER\r\n", "$SN\r\n"}));
  EXPECT_EQ(hex.value("b-model"), QStringList({"AA 01", "BB 02"}));
  // A repeated name keeps both records' texts in catalogue order; missing and non-string values are empty.
  EXPECT_EQ(ascii.value("Dup"), QStringList({"first", "", "", ""}));
  EXPECT_EQ(hex.value("Dup"), QStringList({"", "", "", ""}));

  struct Case {
    const char* model;
    const char* baudText;
    int baudRate;
  };
  const Case cases[] = {{"Odd", "", 0}, {"HX8T(AA)", "460800", 460800}, {"Dup", "921600", 921600}};
  for (const Case& c : cases) {
    choose(*dialog, "modelBox", c.model);
    EXPECT_EQ(box(*dialog, "comboBox_Baudrate")->currentText(), c.baudText) << c.model;
    press(*dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(dialog->param().baudRate, c.baudRate) << c.model;
  }
}

TEST_F(DeviceInfoTest, UnreadableCatalogueLeavesTheModelListEmpty) {
  struct Case {
    const char* legend;
    const char* content;  // null: no catalogue file
    bool warned;
  };
  const Case cases[] = {
      {"no catalogue", nullptr, true},
      {"no model array", R"json({"Model": {"name": "HX8T(AA)"}})json", false},
      {"not JSON", "{\"Model\": [", false},
  };
  static QStringList messages;
  for (const Case& c : cases) {
    QFile::remove(folder.filePath("ModeInfo.json"));
    if (c.content != nullptr) writeCatalogue(c.content);
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
          if (type == QtWarningMsg) messages << text;
        });
    const auto dialog = shown();
    qInstallMessageHandler(previous);
    EXPECT_EQ(box(*dialog, "modelBox")->count(), 0) << c.legend;
    EXPECT_EQ(dialog->param().modelName, "") << c.legend;
    EXPECT_EQ(messages.contains("Couldn't open save file."), c.warned) << c.legend;
  }
}

TEST_F(DeviceInfoTest, TypedModelGetsItsNumberAndItsCatalogueBaudRate) {
  struct Case {
    const char* typed;
    int modelId;
    int baudRate;  // the model's preset, 0 for a name without a catalogue entry
  };
  const Case cases[] = {{"None", 1, 9600}, {"HX8T(AA)", -1, 460800}, {"Unknown-9", -1, 0}};
  for (const Case& c : cases) {
    const auto dialog = shown();
    QLineEdit* edit = box(*dialog, "modelBox")->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, c.typed);
    // Return enters the name and, being the dialog's default key, accepts the dialog.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.typed;
    EXPECT_EQ(dialog->param().modelName, c.typed);
    EXPECT_EQ(dialog->param().modelId, c.modelId) << c.typed;
    EXPECT_EQ(dialog->param().baudRate, c.baudRate) << c.typed;
  }
}

TEST_F(DeviceInfoTest, FilePickerPutsTheChosenPathOrNothing) {
  const auto dialog = shown();
  dialog->setStreamType(kStreamFile);
  auto* pathEdit = child<QLineEdit>(*dialog, "lineEdit_FilePath");
  const QString chosen = folder.filePath("capture.nma");
  QFile(chosen).open(QIODevice::WriteOnly);

  QString caption;
  QStringList filters;
  const ModalAnswer pick(
      [&](QWidget* modal) {
        auto* picker = qobject_cast<QFileDialog*>(modal);
        caption = picker->windowTitle();
        filters = picker->nameFilters();
        // selectFile() leaves a focused name field alone, and the field takes focus as soon as the dialog is
        // activated: type the path into the field itself, as a user does.
        auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(chosen);
        QMetaObject::invokeMethod(picker, "accept");
      },
      "QFileDialog");
  child<QPushButton>(*dialog, "pushButton_FileSelect")->click();
  EXPECT_EQ(caption, "Input File");
  EXPECT_EQ(filters, QStringList({"Text Files (*.log *.txt *.nma)", "All Files (*)"}));
  EXPECT_EQ(pathEdit->text(), chosen);

  const ModalAnswer cancel([](QWidget* modal) { modal->close(); }, "QFileDialog");
  child<QPushButton>(*dialog, "pushButton_FileSelect")->click();
  EXPECT_EQ(pathEdit->text(), "");
}

TEST_F(DeviceInfoTest, SelectDefaultModeChecksItAndAnnouncesIt) {
  SignalLog log;
  const auto dialog = shown();
  log.attach(*dialog);
  child<QRadioButton>(*dialog, "radioButton_SpecializedMode")->setChecked(true);
  dialog->selectDefaultMode();
  EXPECT_TRUE(child<QRadioButton>(*dialog, "radioButton_DefaultMode")->isChecked());
  EXPECT_EQ(log.events, QStringList({"sigDefaultMode(true)"}));
}

TEST_F(DeviceInfoTest, MainWindowCreatesItsDialogAndTakesItsRecord) {
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  {
    MainWindow window;
    const auto dialogs = window.findChildren<device_info*>();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.front()->parentWidget(), &window);
    EXPECT_FALSE(dialogs.front()->isVisible());
  }
  QDir::setCurrent(previous);
}

}  // namespace
