// Field trees of the dead-reckoning engine's PSTM sentences: "name", "MsgType" "output", then the fields.
#include "pms_model.h"
#include "pms_nmea_nodes.h"
#include "pms_rows.h"

using pms::character;
using pms::field;
using pms::Row;
using pms::text;

namespace {

void addHead(const char* sentence, PMSItem* root) {
  pms::addNameNode(QLatin1String(sentence), QStringLiteral("PSTM"), root);
  PMSModel::addValueItem(QStringLiteral("MsgType"), QStringLiteral("output"), root, QString());
}

template <typename Record, std::size_t Count>
void pstmTree(const Record& record, const char* sentence, const Row<Record> (&rows)[Count], PMSItem* root) {
  addHead(sentence, root);
  pms::addRows(record, rows, root);
}

}  // namespace

#define PMS_PSTM_TREE(name, ...)                                                          \
  void PMSModel::fillPSTM##name(const LUMO_PSTM##name##_O_T& record, PMSItem* root) { \
    using R = LUMO_PSTM##name##_O_T;                                                  \
    static const Row<R> kRows[] = {__VA_ARGS__};                                      \
    pstmTree(record, #name, kRows, root);                                             \
  }

PMS_PSTM_TREE(DR1, {"M_Pitch", field<&R::m_pitch>}, {"M_Roll", field<&R::m_roll>}, {"M_Yaw", field<&R::m_yaw>},
              {"Gsz", field<&R::gsz>}, {"Gbx", field<&R::gbx>}, {"Gby", field<&R::gby>}, {"Gbz", field<&R::gbz>},
              {"Abx", field<&R::abx>}, {"Aby", field<&R::aby>}, {"Abz", field<&R::abz>},
              {"OdometerScale", field<&R::odometer_scale>}, {"Res1Baro", field<&R::res1_baro>},
              {"Res2Baro", field<&R::res2_baro>})
PMS_PSTM_TREE(DR2, {"IMU_Cal", text<&R::imu_cal>}, {"AS_Cal", text<&R::as_cal>},
              {"MotionStatus", field<&R::motion_status>}, {"ErrCode", field<&R::err_code>}, {"Sr", field<&R::sr>},
              {"CrossTrackError", field<&R::cross_track_error>},
              {"AlongTrackError", field<&R::along_track_error>}, {"Sa", field<&R::sa>},
              {"VroWs", field<&R::vro_ws>}, {"VRO_St", field<&R::vro_st>})
PMS_PSTM_TREE(DRBSD, {"TimeStamp", field<&R::time_stamp>}, {"CPUTime", field<&R::cpu_time>},
              {"Gyro_X_Bias_SD", field<&R::gyro_x_bias_sd>}, {"Gyro_Y_Bias_SD", field<&R::gyro_y_bias_sd>},
              {"Gyro_Z_Bias_SD", field<&R::gyro_z_bias_sd>}, {"Acc_X_Bias_SD", field<&R::acc_x_bias_sd>},
              {"Acc_Y_Bias_SD", field<&R::acc_y_bias_sd>}, {"Acc_Z_Bias_SD", field<&R::acc_z_bias_sd>})
PMS_PSTM_TREE(DRCAL, {"DRIsCalib", field<&R::dr_is_calib>}, {"OdoIsCalib", field<&R::odo_is_calib>},
              {"GyroSensitivityIsCalib", field<&R::gyro_sensitivity_is_calib>},
              {"GyroBiasIsCalib", field<&R::gyro_bias_is_calib>}, {"IMUFlag", field<&R::imu_flag>},
              {"GyroIntegrityFlag", field<&R::gyro_integrity_flag>}, {"AccIntegrity", field<&R::acc_integrity>},
              {"DR_CalibStatus", character<&R::dr_calib_status>})
PMS_PSTM_TREE(DRCONFID, {"LatStdDev", field<&R::lat_std_dev>}, {"LonStdDev", field<&R::lon_std_dev>},
              {"HeadingStdDev", field<&R::heading_std_dev>}, {"Reserved1", field<&R::reserved1>},
              {"GyroBiasStdDev", field<&R::gyro_bias_std_dev>}, {"OdoScaleStdDev", field<&R::odo_scale_std_dev>},
              {"Reserved2", field<&R::reserved2>}, {"AccOffsetStdDev", field<&R::acc_offset_std_dev>},
              {"HeightStdDev", field<&R::height_std_dev>}, {"MajorSemiAxis", field<&R::major_semi_axis>},
              {"MinorSemiAxis", field<&R::minor_semi_axis>}, {"EllipseAngle", field<&R::ellipse_angle>},
              {"SpeedStdDev", field<&R::speed_std_dev>})
PMS_PSTM_TREE(DRGPS, {"Lat", field<&R::lat>}, {"Lon", field<&R::lon>}, {"Vn", field<&R::vn>}, {"Ve", field<&R::ve>},
              {"PDOP", field<&R::pdop>}, {"HDOP", field<&R::hdop>}, {"VDOP", field<&R::vdop>},
              {"RMS_PosResidual", field<&R::rms_pos_residual>}, {"RMS_VelResidual", field<&R::rms_vel_residual>},
              {"V_Up", field<&R::v_up>}, {"Height", field<&R::height>})
PMS_PSTM_TREE(DRPVA, {"TimeStamp", field<&R::time_stamp>}, {"CPUTime", field<&R::cpu_time>},
              {"Latitude", field<&R::latitude>}, {"Longitude", field<&R::longitude>},
              {"Height", field<&R::height>}, {"V_North", field<&R::v_north>}, {"V_East", field<&R::v_east>},
              {"V_Up", field<&R::v_up>}, {"Pitch", field<&R::pitch>}, {"Roll", field<&R::roll>},
              {"Heading", field<&R::heading>})
PMS_PSTM_TREE(DRSINT, {"GyroSampleCount", field<&R::gyro_sample_count>},
              {"AccSampleCount", field<&R::acc_sample_count>}, {"PresSampleCount", field<&R::pres_sample_count>},
              {"OdometerCount", field<&R::odometer_count>}, {"GyroIntTime", field<&R::gyro_int_time>},
              {"AccIntTime", field<&R::acc_int_time>}, {"PressureIntTime", field<&R::pressure_int_time>},
              {"Gyro_X_Avg", field<&R::gyro_x_avg>}, {"Gyro_Y_Avg", field<&R::gyro_y_avg>},
              {"Gyro_Z_Avg", field<&R::gyro_z_avg>}, {"Acc_X_Avg", field<&R::acc_x_avg>},
              {"Acc_Y_Avg", field<&R::acc_y_avg>}, {"Acc_Z_Avg", field<&R::acc_z_avg>},
              {"PresAvg", field<&R::pres_avg>})
// The sentence's first field has no node.
PMS_PSTM_TREE(DRSVF, {"CPUTime", field<&R::cpu_time>}, {"X_Acceleration", field<&R::x_acceleration>},
              {"Y_Acceleration", field<&R::y_acceleration>}, {"Z_Acceleration", field<&R::z_acceleration>},
              {"X_AngularRate", field<&R::x_angular_rate>}, {"Y_AngularRate", field<&R::y_angular_rate>},
              {"Z_AngularRate", field<&R::z_angular_rate>})

// The message id, then the fields that id carries, named by what they hold.
void PMSModel::fillPSTMDRSENMSG(const LUMO_PSTMDRSENMSG_O_T& record, PMSItem* root) {
  using R = LUMO_PSTMDRSENMSG_O_T;
  static const Row<R> kOdometer[] = {
      {"TimeStamp", field<&R::time_stamp>}, {"Odometer", field<&R::value>}, {"Reverse", field<&R::flag>}};
  static const Row<R> kTemperature[] = {
      {"TimeStamp", field<&R::time_stamp>}, {"Temperature", field<&R::value>}, {"Validity", field<&R::flag>}};
  static const Row<R> kAccelerometer[] = {{"TimeStamp", field<&R::time_stamp>},
                                          {"X_ACC", field<&R::x>},
                                          {"Y_ACC", field<&R::y>},
                                          {"Z_ACC", field<&R::z>}};
  static const Row<R> kGyroscope[] = {{"TimeStamp", field<&R::time_stamp>},
                                      {"X_GYRO", field<&R::x>},
                                      {"Y_GYRO", field<&R::y>},
                                      {"Z_GYRO", field<&R::z>}};
  addHead("DRSENMSG", root);
  addFieldItem(QStringLiteral("MsgID"), record.msg_id, root, QString());
  switch (record.msg_id.value) {
    case LUMO_PSTMDRSENMSG_ODOMETER: pms::addRows(record, kOdometer, root); break;
    case LUMO_PSTMDRSENMSG_TEMPERATURE: pms::addRows(record, kTemperature, root); break;
    case LUMO_PSTMDRSENMSG_ACCELEROMETER: pms::addRows(record, kAccelerometer, root); break;
    case LUMO_PSTMDRSENMSG_GYROSCOPE: pms::addRows(record, kGyroscope, root); break;
    default: break;
  }
}
