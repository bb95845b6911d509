#include "dv_global.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(DvGlobal, DefaultsBeforeStartUpSetsThem) {
  dv_global* global = dv_global::instance();
  EXPECT_EQ(global->databasePath(), "GNSS");
  EXPECT_EQ(global->configPath(), QCoreApplication::applicationDirPath() + "/Config/Config.ini");
  EXPECT_EQ(global->currentModule(), dv::module_None);
}

TEST(DvGlobal, CurrentIoSignalsOnlyChanges) {
  dv_global* global = dv_global::instance();
  qRegisterMetaType<dv_global::IOType>();
  QSignalSpy spy(global, &dv_global::currentIOChanged);
  global->setCurrentIO(dv_global::File);
  global->setCurrentIO(dv_global::File);
  global->setCurrentIO(dv_global::IOType_None);
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(0).at(0).value<dv_global::IOType>(), dv_global::File);
  EXPECT_EQ(global->currentIO(), dv_global::IOType_None);
}

TEST(DvGlobal, EnumerationsReadableByName) {
  const QMetaObject& meta = dv_global::staticMetaObject;
  ASSERT_EQ(meta.enumeratorCount(), 5);
  const char* order[] = {"DataType", "IOType", "EncodingFormat", "Protocol", "Protocols"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(meta.enumerator(i).name(), order[i]);
  EXPECT_EQ(meta.enumerator(1).keyToValue("Uart"), 1);
  EXPECT_EQ(meta.enumerator(3).keyToValue("RBX"), 8);
  const QMetaEnum flags = meta.enumerator(4);
  EXPECT_TRUE(flags.isFlag());
  EXPECT_STREQ(flags.enumName(), "Protocol");
  EXPECT_EQ(flags.keysToValue("NMEA|PRVL"), 17);
}

TEST(DvGlobal, SlotsReachableByTheirNames) {
  dv_global* global = dv_global::instance();
  const QMetaObject& meta = dv_global::staticMetaObject;
  const int first = meta.methodOffset();
  const char* methods[] = {"currentIOChanged", "setCurrentIO", "setCurrnetModule", "setCurrnetModuleStr"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(meta.method(first + i).name(), methods[i]);

  ASSERT_TRUE(QMetaObject::invokeMethod(global, "setCurrnetModule", Qt::QueuedConnection,
                                        Q_ARG(dv::module_Info, dv::module_HX8T_AB)));
  ASSERT_TRUE(QMetaObject::invokeMethod(global, "setCurrnetModuleStr", Qt::QueuedConnection,
                                        Q_ARG(QString, "HX8T(AB)")));
  QCoreApplication::processEvents();
  EXPECT_EQ(global->currentModule(), dv::module_HX8T_AB);
  EXPECT_EQ(global->currentModuleStr(), "HX8T(AB)");
  global->setCurrnetModule(dv::module_None);
}

TEST(DvGlobal, ProtocolSetTravelsInQueuedSignals) {
  dv_global::instance();
  const int type = QMetaType::type("dv_global::Protocols");
  ASSERT_NE(type, QMetaType::UnknownType);
  EXPECT_EQ(QMetaType::sizeOf(type), 4);
}

}  // namespace
