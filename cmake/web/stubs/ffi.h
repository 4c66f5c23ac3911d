/* Just enough of libffi for GObject's generic marshaller: libffi has no wasm32 port. Types and
   ffi_prep_cif are real; ffi_call handles up to six word-sized arguments and aborts otherwise. */
#ifndef PUPPY_WEB_FFI_H
#define PUPPY_WEB_FFI_H
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
typedef enum { FFI_OK = 0, FFI_BAD_TYPEDEF, FFI_BAD_ABI, FFI_BAD_ARGTYPE } ffi_status;
typedef enum { FFI_FIRST_ABI = 0, FFI_DEFAULT_ABI = 1, FFI_LAST_ABI } ffi_abi;
typedef struct _ffi_type {
    size_t size;
    unsigned short alignment;
    /* One of the FFI_TYPE_ codes below; ffi_call picks the width and sign extension of an argument
       by it. */
    unsigned short type;
    struct _ffi_type** elements;
} ffi_type;
typedef struct {
    ffi_abi abi;
    unsigned nargs;
    /* Borrowed from the caller of ffi_prep_cif, with nargs entries; ffi_call reads it again on
       each call. */
    ffi_type** arg_types;
    ffi_type* rtype;
    unsigned bytes;
    unsigned flags;
} ffi_cif;
/* The unit in which ffi_call stores a result: 4 bytes on wasm32, where long is 32 bits wide. */
typedef unsigned long ffi_arg;
typedef signed long ffi_sarg;
#define FFI_TYPE_VOID 0
#define FFI_TYPE_INT 1
#define FFI_TYPE_FLOAT 2
#define FFI_TYPE_DOUBLE 3
#define FFI_TYPE_LONGDOUBLE 4
#define FFI_TYPE_UINT8 5
#define FFI_TYPE_SINT8 6
#define FFI_TYPE_UINT16 7
#define FFI_TYPE_SINT16 8
#define FFI_TYPE_UINT32 9
#define FFI_TYPE_SINT32 10
#define FFI_TYPE_UINT64 11
#define FFI_TYPE_SINT64 12
#define FFI_TYPE_STRUCT 13
#define FFI_TYPE_POINTER 14
extern ffi_type ffi_type_void, ffi_type_uint8, ffi_type_sint8, ffi_type_uint16, ffi_type_sint16, ffi_type_uint32,
    ffi_type_sint32, ffi_type_uint64, ffi_type_sint64, ffi_type_float, ffi_type_double, ffi_type_longdouble,
    ffi_type_pointer;
#define ffi_type_uchar ffi_type_uint8
#define ffi_type_schar ffi_type_sint8
#define ffi_type_ushort ffi_type_uint16
#define ffi_type_sshort ffi_type_sint16
#define ffi_type_uint ffi_type_uint32
#define ffi_type_sint ffi_type_sint32
/* long has 4 bytes on wasm32, so it shares the 32-bit descriptors; the 64-bit ones would make
   ffi_call abort. */
#define ffi_type_ulong ffi_type_uint32
#define ffi_type_slong ffi_type_sint32
ffi_status ffi_prep_cif(ffi_cif* cif, ffi_abi abi, unsigned nargs, ffi_type* rtype, ffi_type** atypes);
void ffi_call(ffi_cif* cif, void (*fn)(void), void* rvalue, void** avalue);
/* Drops the function's real type, so the cif passed along with it must describe that type exactly:
   ffi_call rebuilds the signature from the cif alone. */
#define FFI_FN(f) ((void (*)(void))(f))
#ifdef __cplusplus
}
#endif
#endif
