#include "uart_msg_view.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QCursor>
#include <QDataStream>
#include <QFile>
#include <QMenu>
#include <QMetaEnum>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include "console_font.h"
#include "console_line.h"
#include "dv_spliter.h"
#include "icon_on_first_use.h"
#include "msg_display_ui.h"
#include "private_files.h"
#include "script_send_ui.h"
#include "uart_filter_msg_ui.h"

namespace {
const QString kOptionsKey = QStringLiteral("Uart_MSG_View/outparam");
// Above this many blocks the display starts again empty, checked once per call.
constexpr int kMaxDisplayBlocks = 29999;
// A text without a line feed this long is no console line; the filter starts over instead of growing forever
// (the Bin and Hex forms never hold a line feed).
constexpr int kMaxPartialFilterLine = 65536;
const char kLoggerName[] = "filtered_messages";
const char kViewLogFolder[] = "./logFile";
const char kMonospaceFamily[] = "Consolas";
const char kViewLockClosedIcon[] = ":/images/heroicons/24/outline/lock-closed.svg";
const char kViewLockOpenIcon[] = ":/images/heroicons/24/outline/lock-open.svg";
const char kNoIcon[] = "";

QByteArray storedForm(const uart_parameter& options) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << options;
  return bytes;
}
}  // namespace

struct Uart_MSG_View::ActionEntry {
  const char* text;
  const char* shortcut;  // portable text, empty for none
  const char* icon;      // resource path, empty for none
  bool checkable;
  bool onToolBar;
};

Uart_MSG_View::Uart_MSG_View(QWidget* parent)
    : QFrame(parent), m_settings(dv_global::instance()->configPath(), QSettings::IniFormat) {
  setFrameStyle(QFrame::NoFrame);
  setContentsMargins(0, 0, 0, 0);
  registerUartParameter();

  m_display = new MSG_Display_UI;
  m_display->setFrameStyle(QFrame::NoFrame);
  m_display->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_initialFont = m_display->font();

  m_displayLayout = new QVBoxLayout;
  m_displayLayout->addWidget(m_display, 1);

  const QVariant stored = m_settings.value(kOptionsKey, QVariant::fromValue(m_options));
  if (stored.canConvert<uart_parameter>()) m_options = stored.value<uart_parameter>();

  auto* displayContainer = new QWidget;
  displayContainer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  displayContainer->setLayout(m_displayLayout);

  m_toolBar = new QToolBar(this);
  m_toolBar->setOrientation(Qt::Vertical);
  m_toolBar->setVisible(m_options.showTool);

  m_splitter = new DV_Spliter(Qt::Horizontal, iconOnFirstUse(QLatin1String(kChevronUpIcon)),
                              iconOnFirstUse(QLatin1String(kChevronDownIcon)), this);
  m_filterPane = new Uart_Filter_MSG_UI;
  m_splitter->addWidget(displayContainer);
  m_splitter->addWidget(m_filterPane);
  m_filterPane->hide();
  m_splitter->setHandlePosition(-1);

  auto* layout = new QHBoxLayout;
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_toolBar, 0);
  layout->addWidget(m_splitter, 0);
  setLayout(layout);

  buildActions();

  connect(m_display, &MSG_Display_UI::searchTextChanged, m_filterPane, &Uart_Filter_MSG_UI::setFilterPattern);
  connect(m_display, &MSG_Display_UI::matchCaseChanged, this, [this](bool on) {
    m_filterPane->filterExpression().setPatternOptions(
        on ? QRegularExpression::MultilineOption
           : QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
  });
  connect(m_display, &MSG_Display_UI::filterChanged, m_splitter, &DV_Spliter::emitVisible);
  connect(m_display, &MSG_Display_UI::saveChanged, this, &Uart_MSG_View::setSaving);
  connect(m_display, &MSG_Display_UI::nameChanged, this, [this](const QString& name) { m_fileKeyText = name; });
  connect(m_display, &MSG_Display_UI::keptLinesLaidOut, this, [this] {
    if (m_options.autoScroll) scrollToEndSoon();
  });
}

Uart_MSG_View::~Uart_MSG_View() { releaseLogger(); }

void Uart_MSG_View::buildActions() {
  m_display->setContextMenuPolicy(Qt::CustomContextMenu);
  m_contextMenu = new QMenu(this);
  connect(m_display, &QWidget::customContextMenuRequested, this,
          [this] { m_contextMenu->popup(QCursor::pos()); });

  QMenu* menu = m_contextMenu;
  QAction* showTool =
      makeOptionAction(menu, {QT_TR_NOOP("Show Tool"), "Ctrl+Q", kNoIcon, true, false}, &uart_parameter::showTool);
  connect(showTool, &QAction::toggled, m_toolBar, &QWidget::setVisible);
  menu->addSeparator();
  QAction* search = makeAction(
      menu, {QT_TR_NOOP("Search"), "Ctrl+F", ":/images/google/search_FILL0_wght400_GRAD0_opsz48.svg", true, true},
      false);
  connect(search, &QAction::toggled, m_display, &MSG_Display_UI::showSearch);
  QAction* copy = makeAction(menu, {QT_TR_NOOP("Copy"), "Ctrl+C", kNoIcon, false, false}, false);
  connect(copy, &QAction::triggered, m_display, &QPlainTextEdit::copy);
  QAction* selectAll = makeAction(menu, {QT_TR_NOOP("Select All"), "Ctrl+A", kNoIcon, false, false}, false);
  connect(selectAll, &QAction::triggered, m_display, &QPlainTextEdit::selectAll);
  QAction* clearView = makeAction(
      menu, {QT_TR_NOOP("Clear"), "Ctrl+X", ":/images/heroicons/24/outline/x-mark.svg", false, true}, false);
  connect(clearView, &QAction::triggered, this, [this] {
    m_display->clearText();
    m_filterPane->clearFiler();
  });
  menu->addSeparator();
  QAction* pause = makeAction(
      menu, {QT_TR_NOOP("Pause"), "Ctrl+P", ":/images/heroicons/24/outline/pause.svg", true, true}, false);
  connect(pause, &QAction::toggled, this, [this](bool on) { m_paused = on; });

  QMenu* displayMenu = menu->addMenu(tr("Display"));
  m_autoScrollAction = makeOptionAction(displayMenu, {QT_TR_NOOP("Auto Scroll"), "Ctrl+S", kNoIcon, true, true},
                                        &uart_parameter::autoScroll);
  connect(m_autoScrollAction, &QAction::toggled, this, &Uart_MSG_View::applyAutoScroll);
  applyAutoScroll(m_options.autoScroll);
  QAction* autoWrap = makeOptionAction(
      displayMenu,
      {QT_TR_NOOP("Auto Warp"), "Ctrl+G", ":/images/google/wrap_text_FILL0_wght400_GRAD0_opsz48.svg", true, true},
      &uart_parameter::autoWrap);
  const auto applyWrap = [this](bool on) {
    m_display->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  };
  connect(autoWrap, &QAction::toggled, this, applyWrap);
  applyWrap(m_options.autoWrap);
  makeOptionAction(displayMenu,
                   {QT_TR_NOOP("Show Time"), "Ctrl+T", ":/images/heroicons/24/outline/clock.svg", true, true},
                   &uart_parameter::showTime);
  makeOptionAction(displayMenu,
                   {QT_TR_NOOP("Show RX"), "Ctrl+R", ":/images/heroicons/24/outline/arrow-up-tray.svg", true, true},
                   &uart_parameter::showRx);
  makeOptionAction(displayMenu,
                   {QT_TR_NOOP("Show TX"), "Ctrl+O", ":/images/heroicons/24/outline/arrow-down-tray.svg", true, true},
                   &uart_parameter::showTx);
  displayMenu->addSeparator();
  makeOptionAction(displayMenu,
                   {QT_TR_NOOP("Plain Mode"), "Ctrl+L", ":/images/heroicons/24/outline/document.svg", true, true},
                   &uart_parameter::plainMode);
  displayMenu->addSeparator();
  m_monospaceAction = makeAction(displayMenu, {QT_TR_NOOP("Monospace Font"), "Ctrl+M", kNoIcon, true, false},
                                 m_options.monospaceFont);
  connect(m_monospaceAction, &QAction::toggled, this, &Uart_MSG_View::applyMonospace);
  applyMonospace(m_options.monospaceFont);
  displayMenu->addSeparator();
  m_scriptSenderAction =
      makeAction(displayMenu,
                 {QT_TR_NOOP("Show Script Send Dialog"), "Ctrl+Alt+S", ":/images/heroicons/24/outline/queue-list.svg",
                  true, true},
                 false);
  connect(m_scriptSenderAction, &QAction::toggled, this, &Uart_MSG_View::showScriptSender);

  buildFormatMenu(menu->addMenu(tr("Format")));
}

QAction* Uart_MSG_View::makeAction(QMenu* menu, const ActionEntry& entry, bool checked) {
  auto* action = new QAction(tr(entry.text), this);
  if (*entry.shortcut) action->setShortcut(QKeySequence::fromString(entry.shortcut, QKeySequence::PortableText));
  // The shortcuts work where the console has the focus, not across the whole main window.
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  if (*entry.icon) action->setIcon(iconOnFirstUse(QString::fromLatin1(entry.icon)));
  action->setCheckable(entry.checkable);
  action->setChecked(checked);
  menu->addAction(action);
  m_display->addAction(action);
  if (entry.onToolBar) m_toolBar->addAction(action);
  return action;
}

QAction* Uart_MSG_View::makeOptionAction(QMenu* menu, const ActionEntry& entry, bool uart_parameter::*option) {
  QAction* action = makeAction(menu, entry, m_options.*option);
  connect(action, &QAction::toggled, this, [this, option](bool on) {
    m_options.*option = on;
    storeOptions();
  });
  return action;
}

void Uart_MSG_View::buildFormatMenu(QMenu* menu) {
  const QMetaEnum formats = QMetaEnum::fromType<dv_global::EncodingFormat>();
  auto* group = new QActionGroup(this);
  group->setExclusive(true);
  for (int i = 0; i < formats.keyCount(); ++i) {
    const int value = formats.value(i);
    QAction* action = group->addAction(QString::fromLatin1(formats.key(i)));
    action->setCheckable(true);
    action->setChecked(value == m_options.outFormat);
    connect(action, &QAction::toggled, this, [this, value](bool on) {
      if (!on) return;
      m_options.outFormat = value;
      storeOptions();
    });
    menu->addAction(action);
  }
}

Script_Send_UI* Uart_MSG_View::scriptSender() {
  if (m_scriptSender == nullptr) {
    m_scriptSender = new Script_Send_UI(this);
    m_scriptSender->setWindowFlag(Qt::Dialog);
    m_scriptSender->setWindowTitle(tr("Script Send"));
    connect(m_scriptSender, &Script_Send_UI::writeChanged, this, &Uart_MSG_View::writeChanged);
    connect(m_scriptSender, &Script_Send_UI::closeChanged, m_scriptSenderAction,
            [action = m_scriptSenderAction] { action->setChecked(false); });
  }
  return m_scriptSender;
}

void Uart_MSG_View::showScriptSender(bool on) {
  if (!on) {
    if (m_scriptSender != nullptr) m_scriptSender->hide();
    return;
  }
  Script_Send_UI* const sender = scriptSender();
  sender->show();
  sender->move(mapToGlobal(rect().center()) - sender->rect().center());
}

void Uart_MSG_View::storeOptions() {
  // A record already stored as it is is not written again: each write locks, rewrites and flushes the whole
  // settings file, and every start stores the options once.
  const QVariant stored = m_settings.value(kOptionsKey);
  if (stored.canConvert<uart_parameter>() && storedForm(stored.value<uart_parameter>()) == storedForm(m_options)) {
    return;
  }
  m_settings.setValue(kOptionsKey, QVariant::fromValue(m_options));
  m_settings.sync();
}

void Uart_MSG_View::setMonospaceFont(bool on) {
  if (m_monospaceAction == nullptr) return;
  const QSignalBlocker quiet(m_monospaceAction);
  m_monospaceAction->setChecked(on);
  applyMonospace(on);
}

void Uart_MSG_View::applyMonospace(bool on) {
  m_options.monospaceFont = on;
  storeOptions();
  if (!on) {
    m_display->setFont(m_initialFont);
    return;
  }
  // Not installed on most systems: the hint lets the font configuration pick a fixed-pitch face instead.
  QFont monospace(QString::fromLatin1(kMonospaceFamily));
  monospace.setStyleHint(QFont::TypeWriter);
  m_display->setFont(consoleFont(monospace));
}

void Uart_MSG_View::applyAutoScroll(bool on) {
  m_autoScrollAction->setIcon(iconOnFirstUse(QString::fromLatin1(on ? kViewLockClosedIcon : kViewLockOpenIcon)));
  m_filterPane->setAutoScroll(on);
}

void Uart_MSG_View::appendDatas(const QList<DataStruct>& datas) {
  if (m_display->heldBlockCount() > kMaxDisplayBlocks) m_display->clearText();
  QString text;
  for (const DataStruct& chunk : datas) {
    const QString line = lineText(chunk);
    if (line.isEmpty()) continue;
    // Every chunk starts on a line of its own; one that ends with its own line feed adds no empty line.
    if (!m_options.plainMode && m_lastChar != QLatin1Char('\n')) text += QLatin1Char('\n');
    text += line;
    m_lastChar = line.back();
  }
  display(text);
}

void Uart_MSG_View::clear() {
  m_display->clearText();
  m_partialFilterLine.clear();
  m_filterPane->clearFiler();
}

QString Uart_MSG_View::lineText(const DataStruct& chunk) {
  if (m_paused) return QString();
  const bool shown = chunk.type == dv_global::Write ? m_options.showTx : m_options.showRx;
  if (!shown) return QString();
  const QString stamp = m_options.showTime ? consoleStamp(chunk.time) : QString();
  const QString payload = consolePayload(chunk.data, static_cast<dv_global::EncodingFormat>(m_options.outFormat));
  if (m_display->getFilter()) filterPayload(payload, stamp);
  return m_options.plainMode ? payload : consoleHeader(chunk, stamp) + payload;
}

void Uart_MSG_View::display(const QString& text) {
  if (text.isEmpty()) return;
  // One insertion for all the chunks of a call: the document is laid out once, not once per chunk.
  m_display->appendStrs({text});
  if (m_options.autoScroll) scrollToEndSoon();
}

void Uart_MSG_View::scrollToEndSoon() {
  // Scrolling moves the pixels of the whole pane; once per turn of the event loop shows the same newest line
  // as once per chunk, at a fraction of the cost when chunks arrive in bursts.
  if (m_scrollPending) return;
  m_scrollPending = true;
  QTimer::singleShot(0, this, [this] {
    m_scrollPending = false;
    if (m_options.autoScroll) m_display->moveCursor(QTextCursor::End);
  });
}

void Uart_MSG_View::filterPayload(const QString& payload, const QString& stamp) {
  int start = 0;
  for (int feed = payload.indexOf(QLatin1Char('\n')); feed >= 0;
       feed = payload.indexOf(QLatin1Char('\n'), start)) {
    m_partialFilterLine.append(payload.midRef(start, feed + 1 - start));
    offerFilterLine(m_partialFilterLine, stamp);
    m_partialFilterLine.clear();
    start = feed + 1;
  }
  m_partialFilterLine.append(payload.midRef(start));
  if (m_partialFilterLine.size() > kMaxPartialFilterLine) m_partialFilterLine.clear();
}

void Uart_MSG_View::offerFilterLine(const QString& line, const QString& stamp) {
  const QRegularExpression& expression = m_display->searchExpression();
  if (!expression.isValid() || !expression.match(line).hasMatch()) return;
  const QString filterLine = m_options.showTime ? QLatin1Char('[') + stamp + QLatin1Char(']') + line : line;
  m_filterPane->appendFilterStr(filterLine);
  if (m_saving && m_filteredLogger) m_filteredLogger->log(spdlog::level::info, filterLine.toStdString());
}

void Uart_MSG_View::setSaving(bool on) {
  releaseLogger();
  m_saving = on;
  if (!on) return;
  const QString path = filteredLogPath(dv_global::instance()->currentModuleStr(), QDateTime::currentDateTime(),
                                       filteredLogKey(m_fileKeyText));
  try {
    dv::makePrivateFolder(QString::fromLatin1(kViewLogFolder));
    auto logger = spdlog::basic_logger_mt(kLoggerName, QFile::encodeName(path).toStdString(), false,
                                          dv::privateLogFileEvents());
    // Every filter line brings its own line feed.
    logger->set_formatter(
        std::make_unique<spdlog::pattern_formatter>("%v", spdlog::pattern_time_type::local, std::string()));
    logger->set_level(spdlog::level::info);
    m_filteredLogger = std::move(logger);
  } catch (const spdlog::spdlog_ex& error) {
    spdlog::info("An error occurred while initializing the logger: {}", error.what());
  }
}

void Uart_MSG_View::releaseLogger() {
  if (!m_filteredLogger) return;
  m_filteredLogger->flush();
  spdlog::drop(kLoggerName);
  m_filteredLogger.reset();
}
