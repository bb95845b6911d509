// The epoch store's two tables and the fixed SQL that creates and reads them. Every statement is constant
// text; values only ever travel as bound parameters or through appenders.
#pragma once

namespace nmea_tables {

// One row per epoch. Row ids are 64-bit: the satellite table passes 2^31 rows within weeks of 10 Hz data.
inline constexpr char kCreateNmea[] =
    "CREATE TABLE nmea_s (row_id BIGINT, CONSTRAINT NMEA_PK PRIMARY KEY (row_id), utc_time TEXT, "
    "status INTEGER, nmea_source INTEGER, current_sentence INTEGER, head_sentence INTEGER, fixmode INTEGER, "
    "nav_status INTEGER, gnss_quality INTEGER, latitude DOUBLE, longitude DOUBLE, altitude DOUBLE, "
    "speed DOUBLE, cog DOUBLE, mag DOUBLE, pdop DOUBLE, hdop DOUBLE, vdop DOUBLE, sep DOUBLE, diffage DOUBLE, "
    "diffid INTEGER, nmea_date INTEGER, total_epochs UINTEGER, fixed_epochs UINTEGER, rtk_fixed UINTEGER, "
    "rtk_float UINTEGER, ttff_send_time UBIGINT, ttff_receive_time UBIGINT, ttff_fix_time UBIGINT, "
    "ttff_ttffstate UINTEGER);";

// One row per signal of a satellite of an epoch; `nmea_row_id` is the epoch's `row_id`.
inline constexpr char kCreateSatInfo[] =
    "CREATE TABLE sat_info (row_id BIGINT, CONSTRAINT NMEA_PK PRIMARY KEY (row_id), antenna_id INTEGER, "
    "nmea_row_id BIGINT, sys_id INTEGER, sat_id INTEGER, sig_id INTEGER, used INTEGER, elevation INTEGER, "
    "azimuth INTEGER, snr INTEGER);";

inline constexpr char kNmeaTable[] = "nmea_s";
inline constexpr char kSatInfoTable[] = "sat_info";

// The epochs in (first, last], all 30 columns in table order.
inline constexpr char kSelectNmea[] =
    "SELECT row_id, utc_time, status, nmea_source, current_sentence, head_sentence, fixmode, nav_status, "
    "gnss_quality, latitude, longitude, altitude, speed, cog, mag, pdop, hdop, vdop, sep, diffage, diffid, "
    "nmea_date, total_epochs, fixed_epochs, rtk_fixed, rtk_float, ttff_send_time, ttff_receive_time, "
    "ttff_fix_time, ttff_ttffstate FROM nmea_s where row_id>? and row_id<=? ;";

// The satellite rows of the epochs in [first, last].
inline constexpr char kSelectSatInfo[] =
    "SELECT antenna_id, nmea_row_id, sys_id, sat_id, sig_id, used, elevation, azimuth, snr FROM sat_info "
    "where nmea_row_id>=? and nmea_row_id <= ? ;";

// "hhmmss.zzz", the text form of `utc_time`.
inline constexpr int kTimeTextLength = 10;

}  // namespace nmea_tables
