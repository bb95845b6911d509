// Bounded reading of text lines.
#pragma once

#include <cstddef>
#include <cstdio>

// Reads the next line of fp into line (size bytes, so at most size - 1 characters), without its line end;
// the rest of a longer line is read and dropped. False at the end of the file.
bool read_bounded_line(std::FILE* fp, char* line, size_t size);
