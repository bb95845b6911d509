// One command row of the console: the send bar under the console's pages, or one row of the script sender.
// It edits its DataItem (text, format, checksum kind, line ending, delay, description), writes the checksum of
// a sentence or frame after the text while the user types, and asks its owner to send the item on Return or
// its send button. In the send bar the sent texts are kept as a history, newest first.
#pragma once

#include <QFrame>
#include <QSettings>
#include <QStringList>
#include <memory>

#include "data_item.h"

class QValidator;

namespace Ui {
class Script_Send_Item;
class Script_Send_Settings;
}

class ShowActiveWidget;

// The validator of typed text in a format: groups of 8 binary digits or 2 hex digits, each followed by a
// blank; none for Ascii.
QValidator* makeInputValidator(int format);

// What the live update shows for `text` typed after `previous` in a row of the format and checksum kind: an
// NMEA sentence cut at its '*' as the process-wide checksum flag says, followed by its checksum text.
QString liveUpdateText(const QString& text, const QString& previous, int format, int kind);
// What building a row for `item` does to it: a stored text goes through the live update once.
void settleAsShown(DataItem& item);

class Script_Send_Item : public QFrame {
  Q_OBJECT
  Q_PROPERTY(DataItem* dataItem READ dataItem WRITE setDataItem NOTIFY dataItemChanged)

 public:
  enum class Mode { SendBar, ScriptRow };

  // Without an item the row makes one with the defaults. The row keeps its item alive while it lives.
  Script_Send_Item(int index, std::shared_ptr<DataItem> item, Mode mode, QWidget* parent = nullptr);
  ~Script_Send_Item() override;

  DataItem* dataItem() const { return m_item.get(); }

 signals:
  void dataItemChanged(DataItem* dataItem);
  // The owner decides what sending means; the row writes nothing itself.
  void sendData(DataItem* dataItem);

 public slots:
  void setIndex(int index);
  // Takes ownership of the item; the editors are not rebuilt.
  void setDataItem(DataItem* dataItem);
  // The history after an entry was removed from the drop-down list.
  void comboxItemChangedFun(QStringList records, int index);

 private:
  void buildSettingsPopup();
  void updateChecksum(const QString& text);
  void changeChecksumKind(int kind);
  void changeFormat(int format);
  void send();
  void storeHistory(const QStringList& records);

  Ui::Script_Send_Item* ui;
  Ui::Script_Send_Settings* settingsUi;
  const Mode m_mode;
  std::shared_ptr<DataItem> m_item;
  QString m_previousText;
  bool m_restorePending = false;
  int m_restoreIndex = -1;
  QSettings m_settings;
  ShowActiveWidget* m_settingsWidget;
  std::unique_ptr<QValidator> m_validator;
};
