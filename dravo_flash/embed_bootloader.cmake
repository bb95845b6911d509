# Turns the STA9100 bootloader image into a C++ source of its bytes. The build fails unless the image has
# exactly the size the boot ROM is told.
#   cmake -DINPUT=<image> -DOUTPUT=<source> -DSIZE=<bytes> -P embed_bootloader.cmake
file(SIZE ${INPUT} actual)
if(NOT actual EQUAL SIZE)
  message(FATAL_ERROR "${INPUT} has ${actual} bytes; the STA9100 bootloader must have exactly ${SIZE}")
endif()
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT}.tmp
  "// Generated from ${INPUT}: do not edit.\n#include \"sta9100.h\"\n\n"
  "const std::uint8_t sta9100::sta9100_bootloader_Bx_buffer[sta9100::kBootloaderSize] = {${bytes}};\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
