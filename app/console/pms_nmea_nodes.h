// Nodes the standard sentences and their PRVL forms share: the first node of every tree, and the bodies of the
// GGA, GSA, GSV and RMC trees after it.
#pragma once

#include <QString>

#include "lumo_nmea.h"
#include "pms_item.h"

namespace pms {

// The first node of a tree: "name" with the message's label and a second identification as its unit.
PMSItem* addNameNode(const QString& label, const QString& unit, PMSItem* root);

void addGGANodes(const LUMO_NMEA_GGA_T& record, PMSItem* root);
void addGSANodes(const LUMO_NMEA_GSA_T& record, PMSItem* root);
void addGSVNodes(const LUMO_NMEA_GSV_T& record, PMSItem* root);
void addRMCNodes(const LUMO_NMEA_RMC_T& record, PMSItem* root);

}  // namespace pms
