#include "script_send_item.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenu>
#include <QMetaEnum>
#include <QRegularExpressionValidator>
#include <QWidgetAction>

#include "delete_button_delegate.h"
#include "icon_on_first_use.h"
#include "q_text_input.h"
#include "send_bytes.h"
#include "show_active_widget.h"
#include "ui_script_send_item.h"
#include "ui_script_send_settings.h"

namespace {

const QString kHistoryKey = QStringLiteral("QConsole/Script_Send_Item");
const char kSendIcon[] = ":/images/heroicons/24/outline/paper-airplane.svg";
// The protocols offered as checksum kinds.
constexpr int kChecksumMask = dv_global::NMEA | dv_global::RTCM3;
constexpr int kIndexDigits = 4;

QStringList checksumKindNames() {
  const QMetaEnum protocols = QMetaEnum::fromType<dv_global::Protocol>();
  QStringList names{QString::fromLatin1(protocols.key(0))};
  for (int i = 1; i < protocols.keyCount(); ++i) {
    if ((protocols.value(i) & ~kChecksumMask) == 0) names << QString::fromLatin1(protocols.key(i));
  }
  return names;
}

QStringList formatNames() {
  const QMetaEnum formats = QMetaEnum::fromType<dv_global::EncodingFormat>();
  QStringList names;
  for (int i = 0; i < formats.keyCount(); ++i) names << QString::fromLatin1(formats.key(i));
  return names;
}

}  // namespace

QValidator* makeInputValidator(int format) {
  if (format == dv_global::Bin) {
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^((0|1){8}(\\s){1})*")));
  }
  if (format == dv_global::Hex) {
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^([0-9A-Fa-f]{2}(\\s){1})*")));
  }
  return nullptr;
}

Script_Send_Item::Script_Send_Item(int index, std::shared_ptr<DataItem> item, Mode mode, QWidget* parent)
    : QFrame(parent),
      ui(new Ui::Script_Send_Item),
      settingsUi(new Ui::Script_Send_Settings),
      m_mode(mode),
      m_settings(dv_global::instance()->configPath(), QSettings::IniFormat),
      m_settingsWidget(new ShowActiveWidget) {
  m_item = item ? std::move(item) : std::make_shared<DataItem>();
  ui->setupUi(this);
  ui->sendButton->setIcon(iconOnFirstUse(QLatin1String(kSendIcon)));
  ui->indexLabel->setText(QString::number(index));
  if (m_mode == Mode::SendBar) {
    ui->indexLabel->hide();
    ui->indexLine->hide();
    ui->enableBox->hide();
    ui->dataInput->addItems(m_settings.value(kHistoryKey).toStringList());
    ui->dataInput->lineEdit()->setPlaceholderText(tr("↑↓ for history"));
  }
  ui->enableBox->setChecked(m_item->enable);
  connect(ui->enableBox, &QCheckBox::toggled, this, [this](bool on) { m_item->enable = on; });
  connect(ui->dataInput, &QComboBox::editTextChanged, this, &Script_Send_Item::updateChecksum);
  buildSettingsPopup();

  auto* deleteDelegate = new DeleteButtonDelegate(ui->dataInput->view());
  ui->dataInput->view()->setItemDelegate(deleteDelegate);
  connect(deleteDelegate, &DeleteButtonDelegate::comboxItemChanged, this, &Script_Send_Item::comboxItemChangedFun);
  connect(ui->dataInput, &QTextInput::EnterPressed, this, &Script_Send_Item::send);
  connect(ui->sendButton, &QToolButton::clicked, this, &Script_Send_Item::send);
}

Script_Send_Item::~Script_Send_Item() {
  delete settingsUi;
  delete ui;
}

void Script_Send_Item::buildSettingsPopup() {
  settingsUi->setupUi(m_settingsWidget);
  auto* popup = new QMenu(this);
  auto* holder = new QWidgetAction(popup);
  holder->setDefaultWidget(m_settingsWidget);
  popup->addAction(holder);
  ui->advanceButton->setMenu(popup);

  settingsUi->descriptionEdit->setText(m_item->Description);
  settingsUi->delayBox->setValue(m_item->Delay);
  settingsUi->formatBox->addItems(formatNames());
  settingsUi->checksumBox->addItems(checksumKindNames());
  for (const LineEnding& ending : lineEndingTable) settingsUi->suffixBox->addItem(QString::fromLatin1(ending.name));

  // Values only a script file can bring in select no entry.
  settingsUi->checksumBox->setCurrentIndex(m_item->protocol);
  changeChecksumKind(m_item->protocol);
  ui->dataInput->setEditText(QString::fromUtf8(m_item->SendData));
  settingsUi->formatBox->setCurrentIndex(m_item->format);
  changeFormat(m_item->format);
  settingsUi->suffixBox->setCurrentIndex(m_item->Suffix);

  connect(settingsUi->descriptionEdit, &QLineEdit::textChanged, this,
          [this](const QString& text) { m_item->Description = text; });
  connect(settingsUi->delayBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
          [this](int ms) { m_item->Delay = ms; });
  connect(settingsUi->formatBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &Script_Send_Item::changeFormat);
  connect(settingsUi->checksumBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &Script_Send_Item::changeChecksumKind);
  connect(settingsUi->suffixBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this](int suffix) { m_item->Suffix = suffix; });
}

void Script_Send_Item::setIndex(int index) {
  ui->indexLabel->setText(QStringLiteral("<font color=green>") +
                          QString::number(index).rightJustified(kIndexDigits, QLatin1Char('0')) +
                          QStringLiteral("</font>"));
}

void Script_Send_Item::setDataItem(DataItem* dataItem) {
  m_item.reset(dataItem);
  emit dataItemChanged(dataItem);
}

QString liveUpdateText(const QString& text, const QString& previous, int format, int kind) {
  QString sentence = text;
  if (kind == DataItem::ChecksumNMEA) {
    if (!checksumShown) {
      // Backspace or Delete touched the sentence: its '*' goes with the checksum.
      const int star = previous.indexOf(QLatin1Char('*'));
      if (star >= 0) sentence.truncate(star);
    } else {
      // Nothing is typed after the checksum.
      const int star = sentence.indexOf(QLatin1Char('*'));
      if (star >= 0) sentence.truncate(star + 1);
    }
  }
  return sentence + computeChecksumText(sentence, format, kind);
}

void settleAsShown(DataItem& item) {
  // An empty text leaves the new row's input as it is, so no live update runs.
  if (item.SendData.isEmpty()) return;
  item.SendData = liveUpdateText(QString::fromUtf8(item.SendData), QString(), item.format, item.protocol).toUtf8();
  checksumShown = true;
}

void Script_Send_Item::updateChecksum(const QString& text) {
  QTextInput* input = ui->dataInput;
  const QString shown = liveUpdateText(text, m_previousText, m_item->format, m_item->protocol);
  const int cursor = input->lineEdit()->cursorPosition();
  {
    const QSignalBlocker quiet(input);
    input->setEditText(shown);
  }
  input->lineEdit()->setCursorPosition(cursor);
  input->lineEdit()->deselect();
  m_item->SendData = shown.toUtf8();
  if (m_restorePending) {
    const QSignalBlocker quiet(input);
    if (input->currentText() != input->itemText(m_restoreIndex)) input->setEditText(input->itemText(m_restoreIndex));
    input->setCurrentIndex(m_restoreIndex);
    m_restorePending = false;
    input->lineEdit()->setCursorPosition(cursor);
  }
  checksumShown = true;
  m_previousText = input->currentText();
}

void Script_Send_Item::changeChecksumKind(int kind) {
  m_item->protocol = kind;
  const QString text = ui->dataInput->currentText();
  ui->dataInput->setEditText(text + computeChecksumText(text, m_item->format, kind));
}

void Script_Send_Item::changeFormat(int format) {
  m_item->format = format;
  std::unique_ptr<QValidator> validator(makeInputValidator(format));
  ui->dataInput->setValidator(validator.get());
  m_validator = std::move(validator);
  ui->dataInput->setCompleter(nullptr);
}

void Script_Send_Item::send() {
  QTextInput* input = ui->dataInput;
  const QString text = input->currentText();
  if (!text.isEmpty()) {
    m_item->SendData = text.toUtf8();
    if (m_mode == Mode::SendBar && input->findText(text) < 0) {
      input->insertItem(0, text);
      input->setCurrentIndex(0);
      QStringList records;
      for (int i = 0; i < input->count(); ++i) records << input->itemText(i);
      storeHistory(records);
    }
  }
  // Sending may wait in a nested event loop, during which this row can be deleted: nothing follows.
  emit sendData(m_item.get());
}

void Script_Send_Item::comboxItemChangedFun(QStringList records, int index) {
  ui->dataInput->setCurrentIndex(index);
  m_restorePending = true;
  m_restoreIndex = index;
  if (m_mode == Mode::SendBar) storeHistory(records);
}

void Script_Send_Item::storeHistory(const QStringList& records) { m_settings.setValue(kHistoryKey, records); }
