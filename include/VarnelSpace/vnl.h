#ifndef VARNELSPACE_VNL_H
#define VARNELSPACE_VNL_H

/*
 * The C interface of VNLService: plain C99, usable from any compiler and any
 * language that calls C. It is exported by libVNLService / VNLService.dll
 * beside the C++ classes and runs over the same implementation.
 *
 * Rules:
 * - Every int function returns the operation's code: 0 success, 1 the
 *   library's refusal, other positive values SQLite's result codes, negative
 *   values the C layer's own (VNL_E_*). vnl_last_message() is the message of
 *   the calling thread's last call.
 * - Text is UTF-8 in both directions: names, values, paths, messages.
 * - A NULL value going in is SQL NULL; a NULL cell comes out as a NULL pointer.
 * - Handles come from vnl_*_create, _open and _query into an out parameter
 *   (NULL on failure) and go back with the matching vnl_*_free, which accepts
 *   NULL. They may be freed in any order: a catalogue or instance keeps its
 *   service alive. Strings and arrays handed out live as long as the handle
 *   that made them.
 * - Structs that come in start with struct_size; the library reads only the
 *   fields that size covers and defaults the rest. Fields are only appended.
 * - No exception crosses: every entry point catches everything and answers
 *   VNL_E_EXCEPTION. A callback of the host must not throw or longjmp.
 * - A handle is used by one thread at a time; threads may each use their own.
 */

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  if defined(VNL_BUILDING)
#    define VNL_C_API /* exported by the .def file */
#  else
#    define VNL_C_API __declspec(dllimport)
#  endif
#else
#  define VNL_C_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define VNL_API_VERSION_MAJOR 1
#define VNL_API_VERSION_MINOR 0

#define VNL_OK 0
#define VNL_REFUSED 1
#define VNL_E_ARGUMENT (-1)  /* a null handle or argument, a struct too small, a bad value */
#define VNL_E_EXCEPTION (-2) /* the library threw; the message is its text */
#define VNL_E_MEMORY (-3)    /* out of memory */

typedef struct vnl_service vnl_service;
typedef struct vnl_catalogue vnl_catalogue; /* the catalogue's session and manager */
typedef struct vnl_instance vnl_instance;   /* an instance file's session and manager, cache loaded */
typedef struct vnl_rows vnl_rows;

/* (VNL_API_VERSION_MAJOR << 16) | VNL_API_VERSION_MINOR of the library. */
VNL_C_API int vnl_api_version(void);
/* The message of the calling thread's last call, UTF-8, owned by the
   library, valid until that thread's next call. Never NULL. */
VNL_C_API const char* vnl_last_message(void);

VNL_C_API int vnl_service_create(vnl_service** out);
VNL_C_API void vnl_service_free(vnl_service* service);

/* The catalogue ./VNLConfig.vnl, its tables made when new. */
VNL_C_API int vnl_catalogue_open(vnl_service* service, vnl_catalogue** out);
VNL_C_API void vnl_catalogue_free(vnl_catalogue* catalogue);

typedef struct vnl_model {
    size_t struct_size;
    const char* name;
    const char* display_name;
    const char* description;
    int type;
} vnl_model;
/* A new version of the model named; model_id and version receive its row id
   and number (either may be NULL). */
VNL_C_API int vnl_catalogue_add_model(vnl_catalogue* c, const vnl_model* model, int* model_id, int* version);
VNL_C_API int vnl_catalogue_lock_version(vnl_catalogue* c, int model_id);

typedef struct vnl_table {
    size_t struct_size;
    int model_id;
    const char* name;
    const char* inner_name;
    const char* display_name;
    int add_version;
} vnl_table;
VNL_C_API int vnl_catalogue_add_table(vnl_catalogue* c, const vnl_table* table, int* table_id);
/* An existing table into another version. */
VNL_C_API int vnl_catalogue_link_table(vnl_catalogue* c, int table_id, int model_id);

typedef struct vnl_column {
    size_t struct_size;
    int table_id;
    const char* name;
    const char* inner_name;
    int data_type; /* 1 integer, 2 text, 3 real, 4/5/6 blob */
    int max_length;
    int add_version;
} vnl_column;
VNL_C_API int vnl_catalogue_add_column(vnl_catalogue* c, const vnl_column* column, int* column_id);

/* A new instance file at path from version `version` of `model`. */
VNL_C_API int vnl_instance_create(vnl_catalogue* c, const char* model, int version, const char* path,
                                  vnl_instance** out);
/* An existing instance file; a missing file is refused, nothing created. */
VNL_C_API int vnl_instance_open(vnl_service* service, const char* path, vnl_instance** out);
VNL_C_API void vnl_instance_free(vnl_instance* instance);
VNL_C_API int vnl_instance_version(vnl_instance* instance, int* version);

/* Queues one row: table and columns by inner name, kinds from the catalogue;
   a NULL value is SQL NULL; blob columns are refused. vnl_instance_commit
   runs what is queued in one transaction. */
VNL_C_API int vnl_instance_add_row(vnl_instance* instance, const char* table, int count,
                                   const char* const* columns, const char* const* values);
VNL_C_API int vnl_instance_commit(vnl_instance* instance);
VNL_C_API int vnl_instance_upgrade(vnl_instance* instance, int version);

/* column operation value; operation one of = != <> < <= > >= like. The value
   is plain text, written as a quoted literal (a numeric column compares it
   as a number). Conditions are joined with AND. */
typedef struct vnl_condition {
    const char* column;
    const char* operation;
    const char* value;
} vnl_condition;
/* Every column, ID first; blob columns left out (vnl_instance_read_blob reads
   them). order_column may be NULL. */
VNL_C_API int vnl_instance_query(vnl_instance* instance, const char* table, const vnl_condition* conditions,
                                 int condition_count, const char* order_column, int descending, vnl_rows** out);
VNL_C_API int vnl_rows_count(const vnl_rows* rows);
VNL_C_API int vnl_rows_column_count(const vnl_rows* rows);
VNL_C_API const char* vnl_rows_column_name(const vnl_rows* rows, int column);
/* NULL for SQL NULL or out of range. */
VNL_C_API const char* vnl_rows_value(const vnl_rows* rows, int row, int column);
VNL_C_API void vnl_rows_free(vnl_rows* rows);

VNL_C_API int vnl_instance_write_blob(vnl_instance* instance, const char* table, const char* column,
                                      int64_t row_id, const double* values, size_t count);
typedef struct vnl_blob vnl_blob;
VNL_C_API int vnl_instance_read_blob(vnl_instance* instance, const char* table, const char* column,
                                     int64_t row_id, vnl_blob** out);
VNL_C_API const double* vnl_blob_data(const vnl_blob* blob);
VNL_C_API size_t vnl_blob_count(const vnl_blob* blob);
VNL_C_API void vnl_blob_free(vnl_blob* blob);

#ifdef __cplusplus
}
#endif

#endif /* VARNELSPACE_VNL_H */
