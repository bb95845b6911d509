#include "script_send_ui.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <memory>

#include "delay.h"
#include "script_file.h"
#include "script_send_item.h"
#include "send_bytes.h"
#include "ui_script_send_ui.h"

namespace {

const QString kScriptKey = QStringLiteral("SCRIPT_SEND_UI/SCRIPT");
const QString kIniSuffix = QStringLiteral(".ini");

QString askWithDialog(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                      bool save) {
  return save ? QFileDialog::getSaveFileName(parent, caption, start, filter)
              : QFileDialog::getOpenFileName(parent, caption, start, filter);
}

Script_Send_UI::PathAsker& pathAsker() {
  static Script_Send_UI::PathAsker asker = askWithDialog;
  return asker;
}

QString defaultExportName() {
  return QCoreApplication::applicationDirPath() +
         QStringLiteral("/Scripts/%1.json").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd#hhmmss")));
}

}  // namespace

void Script_Send_UI::setPathAsker(PathAsker asker) { pathAsker() = asker ? std::move(asker) : PathAsker(askWithDialog); }

Script_Send_UI::Script_Send_UI(QWidget* parent)
    : QWidget(parent), ui(new Ui::Script_Send_UI), m_settings(dv_global::instance()->configPath(), QSettings::IniFormat) {
  m_runTimer.setInterval(0);
  m_runTimer.setTimerType(Qt::PreciseTimer);
  setWindowFlags(windowFlags() &
                 ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint));
  setWindowModality(Qt::NonModal);
  ui->setupUi(this);
  resize(width(), kHeight);
  ui->rowList->setContentsMargins(0, 0, 0, 0);

  connect(ui->runButton, &QPushButton::toggled, this, &Script_Send_UI::onRunToggled);
  connect(ui->timesBox, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int times) { m_times = times; });
  connect(ui->delayBox, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int ms) { m_passDelay = ms; });
  connect(ui->addButton, &QPushButton::clicked, this, qOverload<>(&Script_Send_UI::addDataItem));
  connect(ui->deleteButton, &QPushButton::clicked, this, &Script_Send_UI::removeDataItem);
  connect(ui->deleteAllButton, &QPushButton::clicked, this, &Script_Send_UI::deleteAll);
  connect(ui->exportButton, &QPushButton::clicked, this, &Script_Send_UI::outPutScript);
  connect(ui->importButton, &QPushButton::clicked, this, qOverload<>(&Script_Send_UI::importScript));

  const QString stored = m_settings.value(kScriptKey).toString();
  if (!stored.isEmpty()) {
    importScript(stored);
  } else {
    for (int i = 0; i < kDefaultRows; ++i) addDataItem();
  }
  connect(&m_runTimer, &QTimer::timeout, this, &Script_Send_UI::runScriptEvent);
  connect(this, &Script_Send_UI::runningChanged, this, &Script_Send_UI::onRunningChanged);
  m_labelTimer = startTimer(kLabelRefreshMs, Qt::CoarseTimer);
}

Script_Send_UI::~Script_Send_UI() { delete ui; }

void Script_Send_UI::addDataItem(DataItem* dataitem) {
  auto* row = new Script_Send_Item(ui->rowList->count(), std::unique_ptr<DataItem>(dataitem),
                                   Script_Send_Item::Mode::ScriptRow);
  auto* entry = new QListWidgetItem(ui->rowList);
  entry->setSizeHint(row->sizeHint());
  ui->rowList->setItemWidget(entry, row);
  connect(row, &Script_Send_Item::sendData, this, &Script_Send_UI::send_data);
  reload();
}

void Script_Send_UI::addDataItem() { addDataItem(new DataItem); }

void Script_Send_UI::removeDataItem() {
  const int current = ui->rowList->currentRow();
  if (current >= 0) removeRow(current);
  reload();
}

void Script_Send_UI::reload() {
  for (int i = 0; i < ui->rowList->count(); ++i) {
    if (Script_Send_Item* row = rowAt(i)) row->setIndex(i);
  }
}

Script_Send_Item* Script_Send_UI::rowAt(int position) const {
  return qobject_cast<Script_Send_Item*>(ui->rowList->itemWidget(ui->rowList->item(position)));
}

void Script_Send_UI::removeRow(int position) {
  // A row's own send may still be waiting below on the stack: the row goes when control is back in the loop.
  if (Script_Send_Item* row = rowAt(position)) row->deleteLater();
  delete ui->rowList->takeItem(position);
}

void Script_Send_UI::clearRows() {
  while (ui->rowList->count() > 0) removeRow(ui->rowList->count() - 1);
}

void Script_Send_UI::deleteAll() {
  clearRows();
  m_settings.setValue(kScriptKey, QString());
}

void Script_Send_UI::importScript() { importScript(QString()); }

void Script_Send_UI::importScript(const QString& path) {
  const QString chosen =
      path.isNull() ? pathAsker()(this, tr("Open File"), QCoreApplication::applicationDirPath(),
                                  QStringLiteral("Json (*.json *.ini)"), false)
                    : path;
  if (!QFileInfo::exists(chosen)) return;
  if (chosen.endsWith(kIniSuffix, Qt::CaseSensitive)) {
    m_settings.setValue(kScriptKey, chosen);
    loadIni(chosen);
  } else {
    loadJson(chosen);
  }
}

void Script_Send_UI::loadJson(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const JsonScript script = readJsonScript(file.readAll());
  if (!script.error.isEmpty()) {
    QMessageBox::warning(this, QStringLiteral("JsonParseError"), script.error, QMessageBox::Yes);
    return;
  }
  m_settings.setValue(kScriptKey, path);
  if (!script.rows) return;
  clearRows();
  for (const DataItem& item : *script.rows) addDataItem(new DataItem(item));
  ui->timesBox->setValue(script.run.times);
  ui->delayBox->setValue(script.run.delay);
  reload();
}

void Script_Send_UI::loadIni(const QString& path) {
  const std::vector<DataItem> rows = readIniScript(path);
  if (!rows.empty()) clearRows();
  for (const DataItem& item : rows) addDataItem(new DataItem(item));
  reload();
}

void Script_Send_UI::outPutScript() {
  if (ui->rowList->count() == 0) return;
  std::vector<const DataItem*> items;
  for (int i = 0; i < ui->rowList->count(); ++i) {
    if (Script_Send_Item* row = rowAt(i)) items.push_back(row->dataItem());
  }
  const QByteArray document = writeJsonScript(items);
  const QString path = pathAsker()(this, tr("Save Script Json"), defaultExportName(), QStringLiteral("json (*.json)"), true);
  QFile file(path);
  if (!path.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(document);
  reload();
}

void Script_Send_UI::send_data(DataItem* dataItem) {
  // The item's row may be deleted while this waits: the item is read before the wait only.
  const QByteArray bytes = buildSendBytes(*dataItem);
  const int wait = dataItem->Delay;
  if (!bytes.isEmpty()) emit writeChanged(bytes);
  delay(wait);
}

void Script_Send_UI::runScriptEvent() {
  if (m_remainTimes <= 0) {
    if (m_running) setRunning(false);
    return;
  }
  const QPointer<Script_Send_UI> alive(this);
  for (int i = 0; i < ui->rowList->count(); ++i) {
    const Script_Send_Item* row = rowAt(i);
    if (row == nullptr || !row->dataItem()->enable) continue;
    const QByteArray bytes = buildSendBytes(*row->dataItem());
    const int wait = row->dataItem()->Delay;
    if (!bytes.isEmpty()) emit writeChanged(bytes);
    delay(wait);
    if (alive.isNull()) return;
  }
  delay(m_passDelay > 0 ? m_passDelay : kMinPassPauseMs);
  if (alive.isNull()) return;
  setRemainTimes(m_remainTimes - 1);
}

void Script_Send_UI::setRunning(bool running) {
  if (m_running == running) return;
  m_running = running;
  emit runningChanged(running);
}

void Script_Send_UI::setRemainTimes(int remainTimes) {
  if (m_remainTimes == remainTimes) return;
  m_remainTimes = remainTimes;
  emit remainTimesChanged(remainTimes);
}

void Script_Send_UI::onRunToggled(bool on) {
  setRunning(on);
  if (!on) ui->runButton->setText(tr("Run"));
  setControlsEnabled(!on);
}

void Script_Send_UI::onRunningChanged(bool running) {
  if (!running) {
    m_runTimer.stop();
    ui->runButton->setChecked(false);
    return;
  }
  m_runTimer.stop();
  setRemainTimes(m_times);
  m_runTimer.start();
}

void Script_Send_UI::setControlsEnabled(bool enabled) {
  const std::initializer_list<QWidget*> controls = {ui->timesBox,        ui->delayBox,     ui->addButton,
                                                     ui->deleteButton,    ui->deleteAllButton, ui->exportButton,
                                                     ui->importButton,    ui->rowList};
  for (QWidget* control : controls) control->setEnabled(enabled);
}

void Script_Send_UI::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_labelTimer) {
    QWidget::timerEvent(event);
    return;
  }
  if (m_running) ui->runButton->setText(tr("Stop %1").arg(m_remainTimes));
}

void Script_Send_UI::closeEvent(QCloseEvent* event) {
  hide();
  event->ignore();
  emit closeChanged();
}
