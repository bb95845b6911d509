// The real main window fed through its replay route (no port needed), and what reached its packet table,
// status bar and epoch. Recordings and frames go in as one replayed chunk each.
#pragma once

#include <QLabel>
#include <QMap>
#include <QTableView>

#include "base_table_view.h"
#include "connection_fixture.h"
#include "pseudo_terminal.h"
#include "status_bar_set.h"
#include "store_read_back.h"
#include "table_view_model.h"
#include "table_view_ui.h"

namespace dv::test {

// Epochs of the capture gpsd/ublox-zed-f9p-nmea.log.
inline constexpr int kCaptureEpochs = 28;

class DispatchTest : public ConnectionTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    openWindow({});
  }

  void play(const QByteArray& bytes) { window->ReadDataFromFile(bytes); }
  void play(const std::vector<uint8_t>& bytes) {
    play(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
  }
  void play(const std::string& text) { play(QByteArray::fromStdString(text)); }

  // Opens the store as a replay does, plays `bytes` as the replayed file and returns every epoch the store read
  // back, oldest first: once the epochs the NMEA front end makes of them came, as slowly as a busy machine lets
  // them, and the store's next ticks brought none too many. Empty when the store does not open.
  QList<nmea_s> readBackOf(const QByteArray& bytes) {
    auto* store = window->findChild<QNMEAAPISender*>();
    StoreReadBack readBack(store);
    window->setSourceMode(1);  // a replay: the store opens
    if (!waitUntil([&] { return store->isOpen(); }, kStoreOpenMs)) return {};
    dv_global::instance()->setCurrentIO(dv_global::File);
    play(bytes);
    readBack.waitForEpochs(epochsOf(bytes).size());
    return readBack.epochs;
  }

  QAbstractItemModel* table() const { return console()->findChild<Table_view_ui*>()->table()->model(); }
  QString cell(int row, int column) const { return table()->data(table()->index(row, column)).toString(); }
  // "Protocol/Type" of every row, in order.
  QStringList rowKinds() const {
    QStringList kinds;
    for (int row = 0; row < table()->rowCount(); ++row) {
      kinds << cell(row, Table_View_Model::Protocol) + QLatin1Char('/') + cell(row, Table_View_Model::Type);
    }
    return kinds;
  }
  // Waits until the table holds `rows` rows, flush by flush as slowly as a busy machine fills it (the bound
  // applies to each flush), and a moment longer for any row too many; a busy machine can only shorten what
  // that moment shows, never fail a whole table.
  bool tableReaches(int rows) {
    if (!waitForSteps([&] { return table()->rowCount() >= rows; }, [&] { return table()->rowCount(); })) return false;
    QTest::qWait(kSettleMs);
    return window->deliveredRows() == static_cast<quint64>(rows) && table()->rowCount() == rows;
  }
  // Waits until the window has handed the console `rows` rows (before the table's next flush).
  bool rowsDelivered(int rows) {
    return waitUntil([&] { return window->deliveredRows() >= static_cast<quint64>(rows); });
  }

  // Triggers a view's menu action and returns the first view of the class that is then shown.
  template <typename View>
  View* shown(const char* showAction) {
    action(showAction)->trigger();
    for (View* view : window->findChildren<View*>()) {
      if (view->isVisible()) return view;
    }
    return nullptr;
  }

  statusBarSet* status() const { return window->findChild<statusBarSet*>(); }
  QString fw() const { return status()->fwLabel()->text(); }
  QString sn() const { return status()->snLabel()->text(); }
  QString sub() const { return status()->subLabel()->isVisibleTo(window.get()) ? status()->subLabel()->text() : "-"; }

  static constexpr int kSettleMs = 50;
};

}  // namespace dv::test
