/* Compiled as C11 by the build: the public headers must stay plain C. */
#include "lumo_prvl.h"
#include "lumo_pstm.h"

LUMO_STATIC_ASSERT(sizeof(LUMO_PSTMDRCAL_O_T) == LUMO_PSTMDRCAL_O_SIZE, "same layout in C");
