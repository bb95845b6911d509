// Rows of the console's packet table, one per parsed frame, built from the front ends' records: protocol,
// type text, size, upper-case hexadecimal text and the frame bytes. Each builder reads the record's frame
// only up to its capacity, whatever length the record states. A builder given a row that is no longer needed
// (`reused`) writes the new row into the room its strings already have: a flood of rows then allocates next
// to nothing. What it builds is the same either way.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "lumo_e2e.h"
#include "lumo_nmea.h"
#include "lumo_prvl.h"
#include "lumo_pstm.h"
#include "lumo_rbx.h"
#include "lumo_rtcm3.h"
#include "lumo_rtcm3_999.h"
#include "table_view_s.h"

// The json text of the rows that carry one: an empty JSON value (the field tree is rebuilt from the bytes).
extern const QString kPacketRowJsonNull;

// "24 47 50": each byte as two upper-case hexadecimal digits, separated by single blanks.
QString hexPairs(const char* bytes, int size);

// Characters 3 to 5 of a standard sentence: "$GPGGA,..." gives "GGA".
QString standardSentenceType(const char* text, int length);
// A maker or dead-reckoning sentence's name without "$PRVL" or "$PSTM": the text up to the first '*', then
// up to the first ',', without its first five characters ("$PRVLVERNO,..." gives "VERNO").
QString proprietarySentenceType(const char* text, int length);
// The name of a message-999 sub-type with its number: "RSS(1)", "Unknown(3)".
QString rtcm999SubtypeName(unsigned subType);

table_view_s makeNmeaRow(const LUMO_NMEA_Base_T& sentence, const QDateTime& time, table_view_s reused = {});
table_view_s makePrvlRow(const LUMO_PRVL_Base_T& sentence, const QDateTime& time, table_view_s reused = {});
// Dead-reckoning sentences are listed as NMEA.
table_view_s makePstmRow(const LUMO_PSTM_Base_T& sentence, const QDateTime& time, table_view_s reused = {});
table_view_s makeRtcmRow(const LUMO_RTCM3_MSG_Base_T& message, const QDateTime& time, table_view_s reused = {});
table_view_s makeRtcm999Row(const LUMO_RTCM3_MSG_999_Base_T& message, const QDateTime& time, table_view_s reused = {});
table_view_s makeE2ERow(const LUMO_E2E_StateMachine_T& frame, const QDateTime& time, table_view_s reused = {});
// Type: class * 256 + id in decimal.
table_view_s makeRbxRow(const LUMO_RBX_MSG_Base& frame, const QDateTime& time, table_view_s reused = {});
