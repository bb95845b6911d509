#include "script_send_ui.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <memory>

#include "delay.h"
#include "q_text_input.h"
#include "script_file.h"
#include "script_row_model.h"
#include "script_send_item.h"
#include "send_bytes.h"
#include "ui_script_send_ui.h"

namespace {

const QString kScriptKey = QStringLiteral("SCRIPT_SEND_UI/SCRIPT");
const QString kIniSuffix = QStringLiteral(".ini");
constexpr qint64 kBytesPerMB = qint64{1} << 20;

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
    : QWidget(parent),
      ui(new Ui::Script_Send_UI),
      m_rows(new ScriptRowModel(this)),
      m_settings(dv_global::instance()->configPath(), QSettings::IniFormat) {
  m_runTimer.setInterval(0);
  m_runTimer.setTimerType(Qt::PreciseTimer);
  setWindowFlags(windowFlags() &
                 ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint));
  setWindowModality(Qt::NonModal);
  ui->setupUi(this);
  resize(width(), kHeight);
  ui->rowList->setContentsMargins(0, 0, 0, 0);
  m_rows->setRowSize(Script_Send_Item(0, nullptr, Script_Send_Item::Mode::ScriptRow).sizeHint());
  ui->rowList->setModel(m_rows);
  // Rows get their widgets as they come into view.
  connect(ui->rowList->verticalScrollBar(), &QScrollBar::valueChanged, this, &Script_Send_UI::showRowsInView);
  connect(ui->rowList->verticalScrollBar(), &QScrollBar::rangeChanged, this, &Script_Send_UI::showRowsInView);
  ui->rowList->viewport()->installEventFilter(this);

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

Script_Send_UI::~Script_Send_UI() {
  // The list and its model go after this object: what they signal while they go must not reach it.
  ui->rowList->verticalScrollBar()->disconnect(this);
  ui->rowList->viewport()->removeEventFilter(this);
  delete ui;
}

void Script_Send_UI::addDataItem(DataItem* dataitem) {
  settleAsShown(*dataitem);
  m_rows->append(std::shared_ptr<DataItem>(dataitem));
  showRowsInView();
  reload();
}

void Script_Send_UI::addDataItem() { addDataItem(new DataItem); }

void Script_Send_UI::removeDataItem() {
  const int current = ui->rowList->currentIndex().row();
  if (current >= 0) removeRow(current);
  reload();
}

void Script_Send_UI::reload() {
  for (const QPersistentModelIndex& index : m_rowsWithWidgets) {
    if (Script_Send_Item* row = rowAt(index.row())) row->setIndex(index.row());
  }
}

Script_Send_Item* Script_Send_UI::rowAt(int position) const {
  return qobject_cast<Script_Send_Item*>(ui->rowList->indexWidget(m_rows->index(position)));
}

void Script_Send_UI::showRowsInView() {
  const int count = m_rows->rowCount();
  // The list scrolls a row at a time: its scroll position is the first row in view.
  const int first = std::clamp(ui->rowList->verticalScrollBar()->value(), 0, std::max(count - 1, 0));
  const int inView = ui->rowList->viewport()->height() / std::max(m_rows->rowSizeHint().height(), 1) + 1;
  const int last = std::min(count - 1, first + inView);
  // A row out of view gives its widget up (deleted later: its own send may be waiting below on the stack).
  const auto outOfView = [&](const QPersistentModelIndex& index) {
    if (index.isValid() && index.row() >= first && index.row() <= last) return false;
    if (index.isValid()) ui->rowList->closePersistentEditor(index);
    return true;
  };
  m_rowsWithWidgets.erase(std::remove_if(m_rowsWithWidgets.begin(), m_rowsWithWidgets.end(), outOfView),
                          m_rowsWithWidgets.end());
  // Every item went through the live update when it joined the list: a row built for it later shows the same
  // text and leaves the process-wide checksum flag as the user left it.
  const bool checksumFlag = checksumShown;
  for (int position = first; position <= last; ++position) {
    if (rowAt(position) != nullptr) continue;
    auto* row = new Script_Send_Item(position, m_rows->item(position), Script_Send_Item::Mode::ScriptRow);
    row->setIndex(position);
    connect(row, &Script_Send_Item::sendData, this, &Script_Send_UI::send_data);
    ui->rowList->setIndexWidget(m_rows->index(position), row);
    m_rowsWithWidgets.emplace_back(m_rows->index(position));
  }
  checksumShown = checksumFlag;
}

void Script_Send_UI::replaceRows(const std::vector<DataItem>& items) {
  std::vector<std::shared_ptr<DataItem>> rows;
  rows.reserve(items.size());
  for (const DataItem& item : items) {
    rows.push_back(std::make_shared<DataItem>(item));
    settleAsShown(*rows.back());
  }
  m_rows->assign(std::move(rows));
  ui->rowList->scrollToTop();
  showRowsInView();
}

void Script_Send_UI::removeRow(int position) {
  // The view lets the row's widget go later: its own send may still be waiting below on the stack.
  m_rows->remove(position);
  showRowsInView();
}

void Script_Send_UI::clearRows() {
  m_rows->clear();
  showRowsInView();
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
  if (!QFileInfo::exists(chosen) || !loadable(chosen)) return;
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
  replaceRows(*script.rows);
  ui->timesBox->setValue(script.run.times);
  ui->delayBox->setValue(script.run.delay);
  reload();
}

void Script_Send_UI::loadIni(const QString& path) {
  const std::vector<DataItem> rows = readIniScript(path);
  if (!rows.empty()) replaceRows(rows);
  reload();
}

void Script_Send_UI::outPutScript() {
  if (m_rows->rowCount() == 0) return;
  std::vector<const DataItem*> items;
  for (int i = 0; i < m_rows->rowCount(); ++i) items.push_back(m_rows->item(i).get());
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
  for (int i = 0; i < m_rows->rowCount(); ++i) {
    const DataItem& item = *m_rows->item(i);
    if (!item.enable) continue;
    const QByteArray bytes = buildSendBytes(item);
    const int wait = item.Delay;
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

bool Script_Send_UI::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->rowList->viewport() && event->type() == QEvent::Resize) showRowsInView();
  return QWidget::eventFilter(watched, event);
}

bool Script_Send_UI::loadable(const QString& path) {
  const qint64 size = QFileInfo(path).size();
  if (size <= kMaxScriptBytes) return true;
  QMessageBox::warning(this, tr("Script too large"),
                       tr("%1 holds %2 MB; the script sender loads scripts of at most %3 MB.")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(size / kBytesPerMB)
                           .arg(kMaxScriptBytes / kBytesPerMB),
                       QMessageBox::Yes);
  return false;
}

void Script_Send_UI::closeEvent(QCloseEvent* event) {
  hide();
  event->ignore();
  emit closeChanged();
}
