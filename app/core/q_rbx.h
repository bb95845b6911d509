// Front end for the module's binary protocol RBX: frames the stream with lumo's extractor and announces every
// frame and each of the eight messages the program understands.
#pragma once

#include <QMetaType>
#include <QString>
#include <cstdint>

#include "lumo_rbx.h"
#include "q_procotol_base.h"
#include "rbx_records.h"

// Records of IMU signals that nothing emits; their layouts are not fixed.
struct IMU_t;
struct IMU_GET_t;

class Q_RBX : public Q_Procotol_Base {
  Q_OBJECT

 public:
  Q_RBX(QObject* parent, rbx_imu_s* imu, rbx_device_info_s* device_info);

  // Clears the records given at construction (those that are set).
  void resetDeviceInfo();

 signals:
  // Declared for receivers elsewhere; never emitted here.
  void parseData(IMU_t*);
  void parseDataHX9T(IMU_GET_t*);
  void parseDataHX5T(IMU_GET_t*);
  void sUARTFalg();
  void comparisonVerHX9T(QString);
  void signalsHX5TACK(int);
  void signalsIMUACK(int);
  void getInputRBX(const char* buff, uint16_t buffsize);

  // Every complete frame; the record lives only while the emission lasts.
  void parserRBX_ExtractChanged(LUMO_RBX_MSG_Base* rbx_base);
  void obtained_RBX_SEN_IMU(LUMO_RBX_SEN_IMU msg);        // version 3
  void obtained_RBX_SEN_IMUNotC1(LUMO_RBX_SEN_IMU msg);   // version 2, first IMU
  void obtained_RBX_SEN_IMUNotC2(LUMO_RBX_SEN_IMU msg);   // version 2, IMU index 2
  void obtained_RBX_IMUCALSTATUS(LUMO_RBX_IMUCALSTATUS msg);
  void obtained_RBX_ACK(LUMO_RBX_ACK msg);
  void obtained_RBX_UART(LUMO_RBX_UART msg);
  void obtained_RBX_CFG_MSG(LUMO_RBX_CFG_MSG msg);
  void obtained_RBX_INF_VER(LUMO_RBX_INF_VER msg);
  void obtained_RBX_INF_SN(LUMO_RBX_INF_SN msg);
  void obtained_RBX_INF_INVER(LUMO_RBX_INF_INVER msg);

 public slots:
  void input(char raw_data) override;
  // The extractor state persists: a frame cut off by a new connection is completed by the next stream's
  // bytes or dropped at its checksum.
  void reset() override;

 public:
  // While idle, the bytes before the next first sync byte; inside a frame whose length is known, those before
  // its last byte.
  std::size_t inputQuiet(const char* data, std::size_t size) override;

 private:
  void dispatch(const LUMO_RBX_MSG_Base& base);

  rbx_imu_s* imu;
  rbx_device_info_s* deviceInfo;
  LUMO_RBX_StateMachine_T state;
};

// The eight records the signals carry by value, under the library's names, in the program's order.
void registerRbxRecordMetaTypes();

Q_DECLARE_METATYPE(LUMO_RBX_MSG_Base*)
Q_DECLARE_METATYPE(LUMO_RBX_ACK)
Q_DECLARE_METATYPE(LUMO_RBX_UART)
Q_DECLARE_METATYPE(LUMO_RBX_CFG_MSG)
Q_DECLARE_METATYPE(LUMO_RBX_INF_VER)
Q_DECLARE_METATYPE(LUMO_RBX_INF_SN)
Q_DECLARE_METATYPE(LUMO_RBX_INF_INVER)
Q_DECLARE_METATYPE(LUMO_RBX_SEN_IMU)
Q_DECLARE_METATYPE(LUMO_RBX_IMUCALSTATUS)
