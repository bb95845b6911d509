// The FusionEngine messages of the configuration window's five pages, each a pure function of its page's
// values (list entries by position, first = 0). A message is sync 2E 31, two reserved bytes, the CRC-32 of
// everything after it, a 16-byte header (protocol and message version, message type, sequence number, payload
// size, source) and the payload, all little-endian; its text carries the CRC as the window writes it.
#pragma once

#include "binary_command.h"

// The one flags entry that names no source of a rate query (0x11): the query refuses it.
constexpr const char* kFusionRateSourceRefusal = "Get Message Rate: flags 0x11 is not a valid source.";

BinaryCommand fusionResetRequest(int restartEntry);
BinaryCommand fusionShutdownRequest(int flagEntry);
BinaryCommand fusionSetConfiguration(int parameterTypeEntry, int flagsEntry, int valueEntry);
BinaryCommand fusionGetConfiguration(int parameterTypeEntry, int sourceEntry);
BinaryCommand fusionSaveConfiguration(int actionEntry);

// The message-rate page's protocol entry whose messages the NMEA list names (the other, the Debug list).
constexpr int kFusionNmeaProtocolEntry = 1;
// The NMEA messages, by their entry, whose rate the full list gives.
constexpr int kFusionFirstTimedNmeaMessage = 1;  // GGA
constexpr int kFusionLastTimedNmeaMessage = 6;   // VTG

// The message-rate page. Its message id comes from the list of the chosen protocol, and its rate from the full
// list for the NMEA messages GGA to VTG, from the short list otherwise (also while the NMEA list is hidden),
// whichever rate list shows.
struct FusionRateValues {
  int interfaceEntry;
  int protocolEntry;
  int flagsEntry;
  int debugMessageEntry;
  int nmeaMessageEntry;
  bool nmeaMessagesHidden;
  int fullRateEntry;
  int shortRateEntry;
};
BinaryCommand fusionSetMessageRate(const FusionRateValues& values);
BinaryCommand fusionGetMessageRate(const FusionRateValues& values);
