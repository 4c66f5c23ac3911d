/*
 * Calls a function whose signature is known only at run time, by widening each argument to a
 * 32-bit word and casting the pointer to a function type with that many words. ffi_prep_cif
 * records the signature without judging it, and ffi_call later reads the cif and checks it.
 * WebAssembly traps an indirect call whose type differs from the callee's, which is why every
 * argument count has its own cast, with and without a result.
 */
#include "ffi.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#define TYPE(name, size, code) ffi_type ffi_type_##name = {size, size, code, 0};
TYPE(uint8, 1, FFI_TYPE_UINT8)
TYPE(sint8, 1, FFI_TYPE_SINT8)
TYPE(uint16, 2, FFI_TYPE_UINT16)
TYPE(sint16, 2, FFI_TYPE_SINT16)
TYPE(uint32, 4, FFI_TYPE_UINT32)
TYPE(sint32, 4, FFI_TYPE_SINT32)
TYPE(uint64, 8, FFI_TYPE_UINT64)
TYPE(sint64, 8, FFI_TYPE_SINT64)
TYPE(float, 4, FFI_TYPE_FLOAT)
TYPE(double, 8, FFI_TYPE_DOUBLE)
TYPE(longdouble, 16, FFI_TYPE_LONGDOUBLE)
TYPE(pointer, 4, FFI_TYPE_POINTER)
ffi_type ffi_type_void = {1, 1, FFI_TYPE_VOID, 0};

/* Keeps the caller's pointers without copying, so rtype and atypes must live as long as the cif.
   It succeeds for any types; unsupported ones only show in ffi_call. */
ffi_status ffi_prep_cif(ffi_cif* cif, ffi_abi abi, unsigned nargs, ffi_type* rtype, ffi_type** atypes) {
    cif->abi = abi;
    cif->nargs = nargs;
    cif->rtype = rtype;
    cif->arg_types = atypes;
    cif->bytes = 0;
    cif->flags = 0;
    return FFI_OK;
}

typedef uint32_t Word;

static int isWord(const ffi_type* t) {
    /* A float has 4 bytes too, but WebAssembly passes it as f32, not i32, so size alone cannot
       decide. */
    return t->type != FFI_TYPE_STRUCT && t->type != FFI_TYPE_FLOAT && t->size <= 4;
}

static Word wordOf(const ffi_type* t, const void* p) {
    switch (t->type) {
    case FFI_TYPE_UINT8: return *(const uint8_t*)p;
    /* Goes through the signed type so that the sign is extended: -1 becomes 0xFFFFFFFF, while the
       uint8 255 above stays 255. */
    case FFI_TYPE_SINT8: return (Word)*(const int8_t*)p;
    case FFI_TYPE_UINT16: return *(const uint16_t*)p;
    case FFI_TYPE_SINT16: return (Word)*(const int16_t*)p;
    default: return *(const Word*)p;
    }
}

void ffi_call(ffi_cif* cif, void (*fn)(void), void* rvalue, void** avalue) {
    Word a[6] = {0};
    const unsigned n = cif->nargs;
    const int isVoid = cif->rtype->type == FFI_TYPE_VOID;
    /* Checked before the loop, which would otherwise write past a[6]; it also leaves n == 6 as the
       only count that reaches the default case. */
    if (n > 6 || !(isVoid || isWord(cif->rtype))) goto unsupported;
    for (unsigned i = 0; i < n; i++) {
        if (!isWord(cif->arg_types[i])) goto unsupported;
        a[i] = wordOf(cif->arg_types[i], avalue[i]);
    }
    Word result = 0;
    switch (n) {
    case 0:
        if (isVoid)
            ((void (*)(void))fn)();
        else
            result = ((Word(*)(void))fn)();
        break;
    case 1:
        if (isVoid)
            ((void (*)(Word))fn)(a[0]);
        else
            result = ((Word(*)(Word))fn)(a[0]);
        break;
    case 2:
        if (isVoid)
            ((void (*)(Word, Word))fn)(a[0], a[1]);
        else
            result = ((Word(*)(Word, Word))fn)(a[0], a[1]);
        break;
    case 3:
        if (isVoid)
            ((void (*)(Word, Word, Word))fn)(a[0], a[1], a[2]);
        else
            result = ((Word(*)(Word, Word, Word))fn)(a[0], a[1], a[2]);
        break;
    case 4:
        if (isVoid)
            ((void (*)(Word, Word, Word, Word))fn)(a[0], a[1], a[2], a[3]);
        else
            result = ((Word(*)(Word, Word, Word, Word))fn)(a[0], a[1], a[2], a[3]);
        break;
    case 5:
        if (isVoid)
            ((void (*)(Word, Word, Word, Word, Word))fn)(a[0], a[1], a[2], a[3], a[4]);
        else
            result = ((Word(*)(Word, Word, Word, Word, Word))fn)(a[0], a[1], a[2], a[3], a[4]);
        break;
    default:
        if (isVoid)
            ((void (*)(Word, Word, Word, Word, Word, Word))fn)(a[0], a[1], a[2], a[3], a[4], a[5]);
        else
            result = ((Word(*)(Word, Word, Word, Word, Word, Word))fn)(a[0], a[1], a[2], a[3], a[4], a[5]);
        break;
    }
    /* Writes a full ffi_arg even for a narrower result such as uint8, so rvalue needs room for
       one; for void it is left untouched. */
    if (!isVoid) *(ffi_arg*)rvalue = result;
    return;
unsupported:
    fprintf(stderr, "ffi: a call with %u arguments of these types is not supported in the browser\n", n);
    abort();
}
