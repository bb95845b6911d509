// Which front ends the received bytes go to, as the settings switch them.
#pragma once

class QSettings;

// `mask` with its NMEA, RTCM 3 and RBX bits taken from "Parse_NMEA", "Parse_RTCM" and "Parse_V" (each on by
// default); its other bits unchanged.
int readProtocolMask(const QSettings& settings, int mask);
