#include "base_table_view.h"

#include <QAction>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QMetaEnum>

#include "dv_global.h"
#include "icon_on_first_use.h"
#include "search_bar.h"
#include "table_view_model.h"

namespace {
const QString kParamKey = QStringLiteral("QConsole_protocol/out_param");
const char kSearchIcon[] = ":/images/google/search_FILL0_wght400_GRAD0_opsz48.svg";
const char kClearIcon[] = ":/images/heroicons/24/outline/x-mark.svg";
const char kLockClosedIcon[] = ":/images/heroicons/24/outline/lock-closed.svg";
const char kLockOpenIcon[] = ":/images/heroicons/24/outline/lock-open.svg";
}  // namespace

base_table_view::base_table_view(QWidget* parent)
    : QTableView(parent),
      m_settings(dv_global::instance()->configPath(), QSettings::IniFormat),
      m_searchBar(new Search_Bar(this)),
      m_model(new Table_View_Model(this)) {
  registerProtocolParam();
  const QVariant stored = m_settings.value(kParamKey);
  if (stored.canConvert<protocol_param>()) m_param = stored.value<protocol_param>();
  m_autoScroll = m_param.autoScroll;

  // Rows as high as the font, below the style's usual minimum.
  verticalHeader()->setMinimumSectionSize(fontMetrics().height());
  verticalHeader()->setDefaultSectionSize(fontMetrics().height());
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setShowGrid(false);
  QAbstractItemView::setAutoScroll(true);
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  horizontalHeader()->setSectionsMovable(true);
  setMouseTracking(true);
  setWordWrap(false);

  m_searchBar->hideSaveButton();
  m_searchBar->hide();
  setModel(m_model);
  connect(m_searchBar, &Search_Bar::searchTextChanged, m_model, &Table_View_Model::setRugularStr);
  connect(m_searchBar, &Search_Bar::matchCaseChanged, m_model, &Table_View_Model::setMatchCase);
  connect(m_searchBar, &Search_Bar::filterChanged, m_model, &Table_View_Model::setFilter);
  connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
    if (m_autoScroll) scrollToBottom();
  });

  QAction* search = addViewAction(QStringLiteral("Search"), tr("Ctrl+F"), kSearchIcon, true);
  connect(search, &QAction::toggled, this, [this](bool on) {
    m_searchBar->setVisible(on);
    if (on) m_searchBar->focusSearchBox();
  });
  QAction* clear = addViewAction(QStringLiteral("Clear"), tr("Ctrl+X"), kClearIcon, false);
  connect(clear, &QAction::triggered, m_model, &Table_View_Model::clearAll);
  m_autoScrollAction = addViewAction(QStringLiteral("Auto Scroll"), tr("Ctrl+S"), kLockClosedIcon, true);
  m_autoScrollAction->setChecked(m_autoScroll);
  applyAutoScroll(m_autoScroll);
  connect(m_autoScrollAction, &QAction::toggled, this, [this](bool on) {
    applyAutoScroll(on);
    m_param.autoScroll = on;
    storeParam();
  });

  m_contextMenu = new QMenu(this);
  m_contextMenu->addActions({search, clear, m_autoScrollAction});
  buildColumnMenu(m_contextMenu->addMenu(tr("Column Visible")));
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this] { m_contextMenu->popup(QCursor::pos()); });

  // The bar floats at the top right, just below the header and left of the vertical scroll bar.
  floatAtTopRight(this, m_searchBar, horizontalHeader()->sizeHint().height());
}

base_table_view::~base_table_view() = default;

QAction* base_table_view::addViewAction(const QString& text, const QString& shortcut, const char* icon,
                                        bool checkable) {
  auto* action = new QAction(iconOnFirstUse(QString::fromLatin1(icon)), text, this);
  action->setShortcut(QKeySequence(shortcut));
  // The shortcuts work while the table has the focus, beside the same ones of the other console pages.
  action->setShortcutContext(Qt::WidgetShortcut);
  action->setCheckable(checkable);
  addAction(action);
  return action;
}

void base_table_view::buildColumnMenu(QMenu* menu) {
  const QMetaEnum columns = QMetaEnum::fromType<Table_View_Model::coloum_name>();
  for (int i = 0; i < columns.keyCount(); ++i) {
    const int column = columns.value(i);
    // A column the stored settings do not name is hidden.
    if (!m_param.columnVisible.contains(column)) m_param.columnVisible.insert(column, false);
    QAction* action = menu->addAction(QString::fromLatin1(columns.key(i)));
    action->setCheckable(true);
    action->setChecked(m_param.columnVisible.value(column));
    setColumnHidden(column, !action->isChecked());
    connect(action, &QAction::toggled, this, [this, column](bool on) {
      setColumnHidden(column, !on);
      m_param.columnVisible.insert(column, on);
      storeParam();
    });
  }
}

void base_table_view::applyAutoScroll(bool on) {
  m_autoScroll = on;
  m_autoScrollAction->setIcon(iconOnFirstUse(QString::fromLatin1(on ? kLockClosedIcon : kLockOpenIcon)));
}

void base_table_view::storeParam() { m_settings.setValue(kParamKey, QVariant::fromValue(m_param)); }
