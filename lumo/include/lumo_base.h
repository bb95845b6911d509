/* lumo base: return codes, the debug hook, field type codes, build identity, bit access and checksums. */
#ifndef LUMO_BASE_H
#define LUMO_BASE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define LUMO_BEGIN_DECLS extern "C" {
#define LUMO_END_DECLS }
#else
#define LUMO_BEGIN_DECLS
#define LUMO_END_DECLS
#endif

/* Layout checks that hold in C and C++ alike. */
#ifdef __cplusplus
#define LUMO_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define LUMO_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

/* Marks a function or data item that leaves the shared library. */
#define LUMO_EXPORT __attribute__((visibility("default")))

/* Return codes of every lumo function. For byte-wise extractors LUMO_OK means "byte taken, feed the next";
 * a completed frame shows in the extractor's state, not in the result. */
#define LUMO_OK (-1)
#define LUMO_ERROR_EPARM (-2)     /* NULL pointer or bad argument */
#define LUMO_ERROR_E2LEN (-3)     /* frame or field over (or under) its length; allocation failure */
#define LUMO_ERROR_ELOSS (-4)     /* sentence broken off */
#define LUMO_ERROR_ECHECKSUM (-5) /* checksum or CRC mismatch */

/* Type codes stored beside every parsed field. */
#define LUMO_TYPE_CHAR 0
#define LUMO_TYPE_U8 1
#define LUMO_TYPE_I8 2
#define LUMO_TYPE_U16 3
#define LUMO_TYPE_I16 4
#define LUMO_TYPE_U32 5
#define LUMO_TYPE_I32 6
#define LUMO_TYPE_U64 7
#define LUMO_TYPE_FLOAT 9
#define LUMO_TYPE_DOUBLE 10

/* Kinds of LUMO_Get_Bit_Scaled. */
#define LUMO_BITS_UNSIGNED 0
#define LUMO_BITS_TWOS_COMPLEMENT 1
#define LUMO_BITS_SIGN_MAGNITUDE 2

LUMO_BEGIN_DECLS

/* Called on every error path as handler(format, exportName, ...); the format holds one %s for the name. */
typedef void (*LUMO_Debug_Handler_T)(const char* format, ...);

/* Replaces the process-wide debug hook; NULL silences all messages. Safe to call from any thread. */
LUMO_EXPORT void LUMO_Set_Debug_Handler(LUMO_Debug_Handler_T handler);

/* Version of the library ("1.0.0") and its build time ("yyyyMMdd-HHmmss", UTC). */
LUMO_EXPORT const char* LUMO_Get_Version_String(void);
LUMO_EXPORT const char* LUMO_Get_Compile_Time(void);

/* Bit fields, most significant bit first: bit 0 is the top bit of byte 0. The readers take widths 1-32 and
 * return 0 for any other width or a NULL buffer; the caller keeps pos + width inside its buffer. */
LUMO_EXPORT uint32_t LUMO_Get_Bit_U(const uint8_t* buf, int pos, int width);
LUMO_EXPORT uint32_t LUMO_getbitu(const uint8_t* buf, int pos, int width);
/* Sign-extended from the field's top bit for widths 1-31; a 32-bit field is returned unchanged. */
LUMO_EXPORT int32_t LUMO_Get_Bit_S(const uint8_t* buf, int pos, int width);
LUMO_EXPORT int32_t LUMO_getbits(const uint8_t* buf, int pos, int width);

/* Reads a field of 1-64 bits of the given kind (LUMO_BITS_*), stores the raw integer through raw (when not
 * NULL) and returns raw * scale; for type code LUMO_TYPE_FLOAT the raw integer is first rounded to single
 * precision. Widths outside 1-64, an unknown kind or a NULL buffer give raw 0 and result 0. */
LUMO_EXPORT double LUMO_Get_Bit_Scaled(int64_t* raw, int width, int kind, double scale, const uint8_t* buf,
                                       int pos, int type);

/* Bit n (0-63) of value as 0 or 1; 0 for any other n. */
LUMO_EXPORT int LUMO_Get_Bit_Bool(uint64_t value, int n);

/* Writers: the low `width` bits of value, MSB first, changing only those bits; widths outside 1-32 (or a NULL
 * buffer) write nothing. The signed form sets the field's top bit from the sign first. */
LUMO_EXPORT void LUMO_Set_Bit_U(uint8_t* buf, int pos, int width, uint32_t value);
LUMO_EXPORT void LUMO_setbitu(uint8_t* buf, int pos, int width, uint32_t value);
LUMO_EXPORT void LUMO_Set_Bit_S(uint8_t* buf, int pos, int width, int32_t value);
LUMO_EXPORT void LUMO_setbits(uint8_t* buf, int pos, int width, int32_t value);
/* A 38-bit signed field: floor(value / 64) in 32 signed bits, then the truncated remainder in 6 bits. */
LUMO_EXPORT void LUMO_Set_Bit_S_38(uint8_t* buf, int pos, double value);

/* CRC-24Q of RTCM 3 (poly 0x1864CFB, init 0, no final XOR) as the low 24 bits; 0 for NULL or len <= 0. */
LUMO_EXPORT uint32_t LUMO_CRC24q(const uint8_t* buf, int len);
LUMO_EXPORT uint32_t LUMO_rtk_crc24q(const uint8_t* buf, int len);
/* Reflected CRC-32 (0xEDB88320) with initial register 0 and no final inversion. */
LUMO_EXPORT uint32_t LUMO_rtk_crc32(const uint8_t* buf, int len);
/* Standard CRC-32 (IEEE 802.3) continued from `start`: pass 0 to begin, pass a result back to chain.
 * Every byte is covered. NULL returns 0. */
LUMO_EXPORT uint32_t LUMO_CRC32(uint32_t start, const uint8_t* buf, uint32_t len);

LUMO_END_DECLS

#endif
