/* lumo's positioning base: every header of it. */
#ifndef LUMO_RTK_H
#define LUMO_RTK_H

#include "lumo_rtk_decoder.h"
#include "lumo_rtk_encoder.h"
#include "lumo_rtk_engine.h"
#include "lumo_rtk_files.h"
#include "lumo_rtk_geometry.h"
#include "lumo_rtk_models.h"
#include "lumo_rtk_orbits.h"
#include "lumo_rtk_records.h"
#include "lumo_rtk_signals.h"
#include "lumo_rtk_solution.h"
#include "lumo_rtk_time.h"

#endif
