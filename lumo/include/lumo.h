/* lumo: every public header of the library. */
#ifndef LUMO_H
#define LUMO_H

#include "lumo_base.h"
#include "lumo_e2e.h"
#include "lumo_field.h"
#include "lumo_list.h"

#endif
