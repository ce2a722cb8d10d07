#ifndef VARNELSPACE_VNL_PORTABLE_H
#define VARNELSPACE_VNL_PORTABLE_H

/*
 * The calls of the header-only C++ layer (VarnelSpace/Portable.h): every
 * member of the C++ interface a host uses, reached by its number in
 * VarnelSpace/portable/Methods.inc, with its arguments and result as
 * vnl_p_value trees. The layer, compiled by the host's own compiler, turns
 * them back into its own records; no C++ object crosses.
 *
 * Rules beyond vnl.h's:
 * - Text here is the C++ interface's narrow text (GBK), handed on byte for
 *   byte with its size, unconverted: these calls keep the C++ interface's
 *   GBK rules and its statement echo, where the rest of vnl.h speaks UTF-8
 *   and never echoes.
 * - An out argument or a result carries a sink: after the member returns,
 *   the library calls sink(target, value) once with the final value, valid
 *   only during that call. A sink must not throw or longjmp.
 * - vnl_p_value's layout is fixed; a changed layout would come with a new
 *   call function and a new vnl_portable_version major.
 */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VNL_PORTABLE_VERSION_MAJOR 1
#define VNL_PORTABLE_VERSION_MINOR 0

/* What the library caught, in error->integer of vnl_portable_call. */
#define VNL_P_THROWN_TEXT 1 /* a thrown const char*: text is the thrown pointer itself */
#define VNL_P_THROWN_FILESYSTEM                                                                   \
    2                         /* std::filesystem::filesystem_error: text what(), items[0] and [1] \
                                 the paths, real the error code's value, items[0].integer 1 for   \
                                 the generic category, 0 for the system one */
#define VNL_P_THROWN_MEMORY 3 /* std::bad_alloc */
#define VNL_P_THROWN_OTHER 4  /* another std::exception: text what() */

typedef struct vnl_p_value vnl_p_value;
/* An out argument's or a result's receiver; returns what a row callback
   answers (non-zero: go on), 0 otherwise. */
typedef int (*vnl_p_sink)(void* target, const vnl_p_value* value);

/** One argument, result, record field or list entry. */
struct vnl_p_value {
    int64_t integer;          /**< int, long, bool; 1 for a present optional record, 0 absent */
    double real;              /**< a double */
    const char* text;         /**< text and size: a string (NULL with size 0 for a NULL const char*) */
    size_t size;              /**< the bytes of text */
    const vnl_p_value* items; /**< a record's fields in order, or a list's entries */
    size_t count;             /**< the number of items */
    void* pointer;            /**< a handle, or the host's raw memory (blob values, in-place text) */
    void* target;             /**< out arguments and results: passed back to sink */
    vnl_p_sink sink;          /**< receives out arguments and results, with target */
};

/* (VNL_PORTABLE_VERSION_MAJOR << 16) | VNL_PORTABLE_VERSION_MINOR. */
VNL_C_API int vnl_portable_version(void);
/* Runs member `method` on object (the library object a handle names; NULL
   for static members and constructors) with count arguments. result's sink
   receives the member's result. Returns 0; VNL_E_ARGUMENT for an unknown
   method, a wrong count or a NULL object; VNL_E_EXCEPTION when the member
   threw, with error's sink receiving what it threw (VNL_P_THROWN_*). */
VNL_C_API int vnl_portable_call(int method, void* object, const vnl_p_value* arguments, int count, vnl_p_value* result,
                                vnl_p_value* error);

#ifdef __cplusplus
}
#endif

#endif /* VARNELSPACE_VNL_PORTABLE_H */
