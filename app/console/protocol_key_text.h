#pragma once

#include <QString>

// The key text of a dv_global::Protocol value ("NMEA", "RTCM3", ...), empty for a value that is no single key.
QString protocolKeyText(int protocol);
