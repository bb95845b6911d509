// Pieces of the NMEA epoch builder that work on the epoch record alone: satellite tables and the time and
// date fields of the sentences.
#pragma once

#include <QDate>
#include <QTime>
#include <optional>

#include "lumo_nmea.h"
#include "nmea_s.h"

// Marks the satellites a GSA lists as used in the table of `antenna` (0 or 1); for antenna 0 also takes the
// fix mode and the three DOPs.
void fillSatellitesFromGSA(const LUMO_NMEA_GSA_T& gsa, nmea_s& epoch, int antenna);
// Adds or updates the satellites a GSV lists, under the sentence's signal id, in the table of `antenna`.
void fillSatellitesFromGSV(const LUMO_NMEA_GSV_T& gsv, nmea_s& epoch, int antenna);

// "hhmmss" with an optional fraction of any number of digits, truncated to milliseconds; invalid otherwise.
QTime nmeaTimeOfDay(const char* text, int length);
// "ddmmyy" with the century below 80 taken as 20yy, else 19yy; an invalid date for a malformed text of six
// or more characters, and nothing for a shorter one.
std::optional<QDate> nmeaDate(const char* text, int length);
