/* Marks a routine or data item of the engine that the program exports under its
 * plain name; everything else of the program stays hidden. Plain C, for the
 * engine's C-compatible headers. */
#pragma once

#define QC_EXPORT __attribute__((visibility("default")))
