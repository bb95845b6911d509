// The "Com Tool" page: the byte stream to and from the receiver as console lines (time stamp, source,
// direction, length; Bin, Hex or Ascii), with its options, the filter pane and the filtered-lines file. It owns
// the script sender window, whose bytes it passes on through writeChanged.
#pragma once

#include <QFont>
#include <QFrame>
#include <QList>
#include <QSettings>
#include <memory>

#include "data_struct.h"
#include "uart_parameter.h"

namespace spdlog {
class logger;
}

class DV_Spliter;
class MSG_Display_UI;
class QAction;
class QMenu;
class QToolBar;
class QVBoxLayout;
class Script_Send_UI;
class Uart_Filter_MSG_UI;

class Uart_MSG_View : public QFrame {
  Q_OBJECT

 public:
  explicit Uart_MSG_View(QWidget* parent = nullptr);
  ~Uart_MSG_View() override;

  // Ends with the monospace font exactly when `on`.
  void setMonospaceFont(bool on);

 signals:
  void writeChanged(QByteArray bytes);

 public slots:
  void appendDatas(const QList<DataStruct>& datas);
  void clear();

 private:
  struct ActionEntry;

  void buildActions();
  QAction* makeAction(QMenu* menu, const ActionEntry& entry, bool checked);
  QAction* makeOptionAction(QMenu* menu, const ActionEntry& entry, bool uart_parameter::*option);
  void buildFormatMenu(QMenu* menu);
  void storeOptions();
  void showScriptSender(bool on);
  // The script sender dialog, made when first shown: a start does not build its rows.
  Script_Send_UI* scriptSender();
  void applyMonospace(bool on);
  void applyAutoScroll(bool on);

  QString lineText(const DataStruct& chunk);
  void filterPayload(const QString& payload, const QString& stamp);
  void offerFilterLine(const QString& line, const QString& stamp);
  // Appends the text of one call at the end of the display.
  void display(const QString& text);
  void scrollToEndSoon();
  void setSaving(bool on);
  void releaseLogger();

  std::shared_ptr<spdlog::logger> m_filteredLogger;
  QString m_fileKeyText;
  uart_parameter m_options;
  QSettings m_settings;
  bool m_paused = false;
  QChar m_lastChar;
  QToolBar* m_toolBar = nullptr;
  MSG_Display_UI* m_display = nullptr;
  Script_Send_UI* m_scriptSender = nullptr;
  QAction* m_scriptSenderAction = nullptr;
  QVBoxLayout* m_displayLayout = nullptr;
  DV_Spliter* m_splitter = nullptr;
  Uart_Filter_MSG_UI* m_filterPane = nullptr;
  QString m_partialFilterLine;
  bool m_saving = false;
  QMenu* m_contextMenu = nullptr;
  QFont m_initialFont;
  QAction* m_monospaceAction = nullptr;
  QAction* m_autoScrollAction = nullptr;
  bool m_scrollPending = false;
};
