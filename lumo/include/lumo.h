/* lumo: every public header of the library. */
#ifndef LUMO_H
#define LUMO_H

#include "lumo_base.h"
#include "lumo_e2e.h"
#include "lumo_field.h"
#include "lumo_list.h"
#include "lumo_nmea.h"
#include "lumo_prvl.h"
#include "lumo_pstm.h"
#include "lumo_sentence_record.h"

#endif
