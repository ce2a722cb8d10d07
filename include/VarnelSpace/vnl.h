#ifndef VARNELSPACE_VNL_H
#define VARNELSPACE_VNL_H

/**
 * @file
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

/** Marks a function of the C interface that the library exports. */
#if defined(_WIN32)
#if defined(VNL_BUILDING)
#define VNL_C_API /* exported by the .def file */
#else
#define VNL_C_API __declspec(dllimport)
#endif
#else
#define VNL_C_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** The major version of the interface this header declares. */
#define VNL_API_VERSION_MAJOR 1
/** The minor version of the interface this header declares; functions are only added. */
#define VNL_API_VERSION_MINOR 0

/** Success. */
#define VNL_OK 0
/** The library's own refusal; vnl_last_message() says why. */
#define VNL_REFUSED 1
#define VNL_E_ARGUMENT (-1)  /**< a null handle or argument, a struct too small, a bad value */
#define VNL_E_EXCEPTION (-2) /**< the library threw; the message is its text */
#define VNL_E_MEMORY (-3)    /**< out of memory */

/** The library's entry object; made by vnl_service_create. */
typedef struct vnl_service vnl_service;
typedef struct vnl_catalogue vnl_catalogue; /**< the catalogue's session and manager */
typedef struct vnl_instance vnl_instance;   /**< an instance file's session and manager, cache loaded */
/** The rows of one query, owned by the library until vnl_rows_free. */
typedef struct vnl_rows vnl_rows;

/** (VNL_API_VERSION_MAJOR << 16) | VNL_API_VERSION_MINOR of the library. */
VNL_C_API int vnl_api_version(void);
/** The message of the calling thread's last call, UTF-8, owned by the
   library, valid until that thread's next call. Never NULL. */
VNL_C_API const char* vnl_last_message(void);

/** Makes the service; *out receives it (NULL on failure). */
VNL_C_API int vnl_service_create(vnl_service** out);
/** Gives the service back; it lives on while a catalogue or instance made from it does. NULL is accepted. */
VNL_C_API void vnl_service_free(vnl_service* service);

/** The catalogue ./VNLConfig.vnl, its tables made when new. */
VNL_C_API int vnl_catalogue_open(vnl_service* service, vnl_catalogue** out);
/** Gives the catalogue back. NULL is accepted. */
VNL_C_API void vnl_catalogue_free(vnl_catalogue* catalogue);

/** A model version to add: its name and the texts stored with it. */
typedef struct vnl_model {
    size_t struct_size;       /**< sizeof(vnl_model) as the host knows it */
    const char* name;         /**< the model's name, UTF-8 */
    const char* display_name; /**< stored only; may be NULL */
    const char* description;  /**< stored only; may be NULL */
    int type;                 /**< stored only */
} vnl_model;
/** A new version of the model named; model_id and version receive its row id
   and number (either may be NULL). */
VNL_C_API int vnl_catalogue_add_model(vnl_catalogue* c, const vnl_model* model, int* model_id, int* version);
/** Locks the version with this row id: instance files are made from locked versions. */
VNL_C_API int vnl_catalogue_lock_version(vnl_catalogue* c, int model_id);

/** A table to add to a model version. */
typedef struct vnl_table {
    size_t struct_size;       /**< sizeof(vnl_table) as the host knows it */
    int model_id;             /**< the version row that owns the table */
    const char* name;         /**< the table's name, UTF-8 */
    const char* inner_name;   /**< its name in instance files; NULL or empty: name + "_" + version */
    const char* display_name; /**< stored only; may be NULL */
    int add_version;          /**< the version that adds it; 0: the owner's */
} vnl_table;
/** Adds a table and links it into its version; *table_id receives its id. */
VNL_C_API int vnl_catalogue_add_table(vnl_catalogue* c, const vnl_table* table, int* table_id);
/** An existing table into another version. */
VNL_C_API int vnl_catalogue_link_table(vnl_catalogue* c, int table_id, int model_id);

/** A column to add to a table. */
typedef struct vnl_column {
    size_t struct_size;     /**< sizeof(vnl_column) as the host knows it */
    int table_id;           /**< the table the column belongs to */
    const char* name;       /**< the column's name, UTF-8 */
    const char* inner_name; /**< its name in instance files; NULL or empty: name + "_" + version */
    int data_type;          /**< 1 integer, 2 text, 3 real, 4/5/6 blob */
    int max_length;         /**< varchar(max_length) for text, real(max_length,3) for real */
    int add_version;        /**< the version that adds it */
} vnl_column;
/** Adds a column to a table; *column_id receives its id. */
VNL_C_API int vnl_catalogue_add_column(vnl_catalogue* c, const vnl_column* column, int* column_id);

/** A new instance file at path from version `version` of `model`. */
VNL_C_API int vnl_instance_create(vnl_catalogue* c, const char* model, int version, const char* path,
                                  vnl_instance** out);
/** An existing instance file; a missing file is refused, nothing created. */
VNL_C_API int vnl_instance_open(vnl_service* service, const char* path, vnl_instance** out);
/** Gives the instance back; what is queued and not committed is dropped. NULL is accepted. */
VNL_C_API void vnl_instance_free(vnl_instance* instance);
/** *version receives the model version the file records. */
VNL_C_API int vnl_instance_version(vnl_instance* instance, int* version);

/** Queues one row: table and columns by inner name, kinds from the catalogue;
   a NULL value is SQL NULL; blob columns are refused. vnl_instance_commit
   runs what is queued in one transaction. */
VNL_C_API int vnl_instance_add_row(vnl_instance* instance, const char* table, int count, const char* const* columns,
                                   const char* const* values);
/** Runs the queued rows in one transaction; on failure none of them is stored. */
VNL_C_API int vnl_instance_commit(vnl_instance* instance);
/** Brings the file to a later version of its model (it only adds tables and columns). */
VNL_C_API int vnl_instance_upgrade(vnl_instance* instance, int version);

/** column operation value; operation one of = != <> < <= > >= like. The value
   is plain text, written as a quoted literal (a numeric column compares it
   as a number). Conditions are joined with AND. */
typedef struct vnl_condition {
    const char* column;    /**< the column's inner name, UTF-8 */
    const char* operation; /**< one of = != <> < <= > >= like */
    const char* value;     /**< plain UTF-8 text, never SQL */
} vnl_condition;
/** Every column, ID first; blob columns left out (vnl_instance_read_blob reads
   them). order_column may be NULL. */
VNL_C_API int vnl_instance_query(vnl_instance* instance, const char* table, const vnl_condition* conditions,
                                 int condition_count, const char* order_column, int descending, vnl_rows** out);
/** The number of rows. */
VNL_C_API int vnl_rows_count(const vnl_rows* rows);
/** The number of columns, ID included. */
VNL_C_API int vnl_rows_column_count(const vnl_rows* rows);
/** A column's name (UTF-8, owned by rows); NULL out of range. */
VNL_C_API const char* vnl_rows_column_name(const vnl_rows* rows, int column);
/** A cell as UTF-8 text, owned by rows; NULL for SQL NULL or out of range. */
VNL_C_API const char* vnl_rows_value(const vnl_rows* rows, int row, int column);
/** Gives the rows back, with every text they handed out. NULL is accepted. */
VNL_C_API void vnl_rows_free(vnl_rows* rows);

/** Stores count doubles in the blob cell of the committed row row_id; runs at once. */
VNL_C_API int vnl_instance_write_blob(vnl_instance* instance, const char* table, const char* column, int64_t row_id,
                                      const double* values, size_t count);
/** The doubles of one blob cell, owned by the library until vnl_blob_free. */
typedef struct vnl_blob vnl_blob;
/** Reads the blob cell of row row_id into *out. */
VNL_C_API int vnl_instance_read_blob(vnl_instance* instance, const char* table, const char* column, int64_t row_id,
                                     vnl_blob** out);
/** The values, owned by blob; NULL when it holds none. */
VNL_C_API const double* vnl_blob_data(const vnl_blob* blob);
/** The number of values. */
VNL_C_API size_t vnl_blob_count(const vnl_blob* blob);
/** Gives the blob back. NULL is accepted. */
VNL_C_API void vnl_blob_free(vnl_blob* blob);

/* ---- Lists: what the reads beyond the core hand out ------------------------
   A list holds entries of one kind; each is read into a struct of that kind
   whose struct_size the host sets: the library writes only the fields that
   size covers. Strings in an entry live as long as the list. */
/** A list of entries of one kind, owned by the library until vnl_list_free. */
typedef struct vnl_list vnl_list;
#define VNL_LIST_MODELS 1        /**< entries of vnl_model_info */
#define VNL_LIST_TABLES 2        /**< entries of vnl_table_info */
#define VNL_LIST_COLUMNS 3       /**< entries of vnl_column_info */
#define VNL_LIST_FOLDERS 4       /**< entries of vnl_folder_info */
#define VNL_LIST_IDS 5           /**< entries of int */
#define VNL_LIST_STEPS 6         /**< vnl_instance_plan */
#define VNL_LIST_DIFFERENCES 7   /**< vnl_instance_check */
#define VNL_LIST_CHANGES 8       /**< vnl_catalogue_diff */
#define VNL_LIST_INSTANCE_INFO 9 /**< entries of vnl_instance_info */

/** A model version, as a VNL_LIST_MODELS list holds it. */
typedef struct vnl_model_info {
    size_t struct_size;       /**< sizeof the struct as the host knows it */
    int id;                   /**< the row id */
    const char* name;         /**< the name, UTF-8 */
    int version;              /**< the model version */
    int type;                 /**< stored only */
    const char* display_name; /**< stored only, UTF-8 */
    const char* description;  /**< stored only, UTF-8 */
    int is_locked;            /**< 1 when the version is locked */
    int is_deleted;           /**< 1 when marked deleted */
    int is_released;          /**< 1 when the version is released */
} vnl_model_info;

/** A table, as a VNL_LIST_TABLES list holds it. */
typedef struct vnl_table_info {
    size_t struct_size;       /**< sizeof the struct as the host knows it */
    int id;                   /**< the row id */
    int model_id;             /**< the version row that owns it */
    const char* name;         /**< the name, UTF-8 */
    const char* inner_name;   /**< the name in instance files, UTF-8 */
    const char* display_name; /**< stored only, UTF-8 */
    const char* description;  /**< stored only, UTF-8 */
    int version;              /**< the model version */
    int add_version;          /**< the version that added it */
    int del_version;          /**< the version that retired it; 0 while live */
    int is_deleted;           /**< 1 when marked deleted */
    int folder_id;            /**< the folder it is placed in (vnl_catalogue_list_placed_tables), else -1 */
} vnl_table_info;

/** A column, as a VNL_LIST_COLUMNS list holds it. */
typedef struct vnl_column_info {
    size_t struct_size;        /**< sizeof the struct as the host knows it */
    int id;                    /**< for vnl_instance_file_columns: the column's position in the file */
    int table_id;              /**< the table the column belongs to */
    const char* name;          /**< the name, UTF-8 */
    const char* inner_name;    /**< the name in instance files, UTF-8 */
    int data_type;             /**< 1 integer, 2 text, 3 real, 4/5/6 blob */
    int max_length;            /**< the length of a text or real column */
    int add_version;           /**< the version that added it */
    int del_version;           /**< the version that retired it; 0 while live */
    int is_deleted;            /**< 1 when marked deleted */
    const char* default_value; /**< stored only, UTF-8 */
    const char* display_name;  /**< stored only, UTF-8 */
    const char* description;   /**< stored only, UTF-8 */
} vnl_column_info;

/** A folder, as a VNL_LIST_FOLDERS list holds it. */
typedef struct vnl_folder_info {
    size_t struct_size;      /**< sizeof the struct as the host knows it */
    int id;                  /**< the row id */
    int model_id;            /**< the version row */
    int parent_id;           /**< the parent folder; -1 for none */
    int folder_type;         /**< stored only */
    const char* name;        /**< the name, UTF-8 */
    const char* description; /**< stored only, UTF-8 */
} vnl_folder_info;

/** One step of an upgrade: 1 create a table, 2 add a column, 3 and 4 take
   over a table or column a stopped upgrade left, 5 record the version. */
typedef struct vnl_step_info {
    size_t struct_size; /**< sizeof the struct as the host knows it */
    int kind;           /**< what the entry is (the codes above) */
    const char* table;  /**< the table, by inner name */
    const char* column; /**< the column, by inner name; empty for a table entry */
    const char* sql;    /**< the statement the step runs; empty when it takes a part over */
} vnl_step_info;

/** One difference of a file from its version: 1 table missing, 2 column
   missing, 3 declared type differs, 4 table or 5 column the version lacks. */
typedef struct vnl_difference_info {
    size_t struct_size;   /**< sizeof the struct as the host knows it */
    int kind;             /**< what the entry is (the codes above) */
    const char* table;    /**< the table, by inner name */
    const char* column;   /**< the column, by inner name; empty for a table entry */
    const char* expected; /**< the declared type the version gives */
    const char* found;    /**< the declared type in the file */
} vnl_difference_info;

/** One change between two versions: 1 table added, 2 table removed, 3 column
   added, 4 column removed, 5 column changed, 6 table changed. */
typedef struct vnl_change_info {
    size_t struct_size;            /**< sizeof the struct as the host knows it */
    int kind;                      /**< what the entry is (the codes above) */
    const char* table;             /**< the table, by inner name */
    const char* table_inner_name;  /**< the table's inner name */
    const char* column;            /**< the column, by inner name; empty for a table entry */
    const char* column_inner_name; /**< the column's inner name */
    const char* detail;            /**< each changed field as "Field: old -> new" */
} vnl_change_info;

/** The information row of an instance file. */
typedef struct vnl_instance_info {
    size_t struct_size;       /**< sizeof the struct as the host knows it */
    const char* name;         /**< the name, UTF-8 */
    int version;              /**< the model version */
    const char* type;         /**< stored only */
    const char* description;  /**< stored only, UTF-8 */
    const char* location;     /**< the path recorded at creation, UTF-8 */
    const char* check_code;   /**< the fixed check text */
    const char* project_guid; /**< stored only, UTF-8 */
    const char* vns_version;  /**< stored only, UTF-8 */
    int is_encrypted;         /**< stored only */
} vnl_instance_info;

/** The number of entries, VNL_E_ARGUMENT for NULL. */
VNL_C_API int vnl_list_count(const vnl_list* list);
/** VNL_LIST_*, VNL_E_ARGUMENT for NULL. */
VNL_C_API int vnl_list_kind(const vnl_list* list);
/** Entry index into out: 0, or VNL_E_ARGUMENT for another kind, an index out
   of range or a struct_size below the first field. */
VNL_C_API int vnl_list_model(const vnl_list* list, int index, vnl_model_info* out);
/** Entry index of a VNL_LIST_TABLES list into out, as vnl_list_model reads. */
VNL_C_API int vnl_list_table(const vnl_list* list, int index, vnl_table_info* out);
/** Entry index of a VNL_LIST_COLUMNS list into out, as vnl_list_model reads. */
VNL_C_API int vnl_list_column(const vnl_list* list, int index, vnl_column_info* out);
/** Entry index of a VNL_LIST_FOLDERS list into out, as vnl_list_model reads. */
VNL_C_API int vnl_list_folder(const vnl_list* list, int index, vnl_folder_info* out);
/** Entry index of a VNL_LIST_IDS list into out, as vnl_list_model reads. */
VNL_C_API int vnl_list_id(const vnl_list* list, int index, int* out);
/** Entry index of a VNL_LIST_STEPS list into out, as vnl_list_model reads. */
VNL_C_API int vnl_list_step(const vnl_list* list, int index, vnl_step_info* out);
/** Entry index of a VNL_LIST_DIFFERENCES list into out, as vnl_list_model reads. */
VNL_C_API int vnl_list_difference(const vnl_list* list, int index, vnl_difference_info* out);
/** Entry index of a VNL_LIST_CHANGES list into out, as vnl_list_model reads. */
VNL_C_API int vnl_list_change(const vnl_list* list, int index, vnl_change_info* out);
/** Entry index of a VNL_LIST_INSTANCE_INFO list into out, as vnl_list_model reads. */
VNL_C_API int vnl_list_instance_info(const vnl_list* list, int index, vnl_instance_info* out);
/** Gives the list back, with every string its entries hold. NULL is accepted. */
VNL_C_API void vnl_list_free(vnl_list* list);

/* ---- Catalogue: models and versions ---------------------------------------- */
/** Every version of every model (VNL_LIST_MODELS). */
VNL_C_API int vnl_catalogue_list_models(vnl_catalogue* c, vnl_list** out);
/** Lists of one entry, or none when there is no such version. */
VNL_C_API int vnl_catalogue_get_model(vnl_catalogue* c, int model_id, vnl_list** out);
/** The version `version` of the model name (VNL_LIST_MODELS: one entry, or none). */
VNL_C_API int vnl_catalogue_find_model(vnl_catalogue* c, const char* name, int version, vnl_list** out);
/** The highest version of the name, 0 when there is none. */
VNL_C_API int vnl_catalogue_max_version(vnl_catalogue* c, const char* name, int* version);
/** *locked receives 1 when the version is locked, else 0. */
VNL_C_API int vnl_catalogue_is_locked(vnl_catalogue* c, const char* name, int version, int* locked);
/** Unlocks the version with this row id. */
VNL_C_API int vnl_catalogue_unlock_version(vnl_catalogue* c, int model_id);
/** Releases a locked version: it can no longer be deleted (an unlocked one is refused). */
VNL_C_API int vnl_catalogue_release_version(vnl_catalogue* c, const char* name, int version);
/** The display name, description and type of a version row; a NULL text
   keeps the stored one. The name cannot change. */
VNL_C_API int vnl_catalogue_update_model(vnl_catalogue* c, int model_id, const vnl_model* model);
/** Deletes the version with this row id and the tables no other version links; a released version is refused. */
VNL_C_API int vnl_catalogue_delete_model(vnl_catalogue* c, int model_id);
/** Deletes one version of the model name, as vnl_catalogue_delete_model does. */
VNL_C_API int vnl_catalogue_delete_version(vnl_catalogue* c, const char* name, int version);
/** Everything the catalogue holds about one version: its tables and columns. */
VNL_C_API int vnl_catalogue_snapshot(vnl_catalogue* c, const char* name, int version, vnl_list** tables,
                                     vnl_list** columns);
/** What changed from one version of the model to another (VNL_LIST_CHANGES). */
VNL_C_API int vnl_catalogue_diff(vnl_catalogue* c, const char* name, int from_version, int to_version, vnl_list** out);

/* ---- Catalogue: tables and columns ----------------------------------------- */
/** The table with this id (VNL_LIST_TABLES: one entry, or none). */
VNL_C_API int vnl_catalogue_get_table(vnl_catalogue* c, int table_id, vnl_list** out);
/** The tables of one version, owned then linked (VNL_LIST_TABLES). */
VNL_C_API int vnl_catalogue_list_tables(vnl_catalogue* c, int model_id, vnl_list** out);
/** The version rows a table is linked into (VNL_LIST_IDS). */
VNL_C_API int vnl_catalogue_table_models(vnl_catalogue* c, int table_id, vnl_list** out);
/** Name, inner name, display name (NULL keeps each) and add_version (0 keeps it). */
VNL_C_API int vnl_catalogue_update_table(vnl_catalogue* c, int table_id, const vnl_table* table);
/** Removes the table's link into one version; the table stays. */
VNL_C_API int vnl_catalogue_unlink_table(vnl_catalogue* c, int table_id, int model_id);
/** The table out of one version; its rows go when no other version links it. */
VNL_C_API int vnl_catalogue_delete_table(vnl_catalogue* c, int table_id, int model_id);
/** Every table out of one version, as vnl_catalogue_delete_table does. */
VNL_C_API int vnl_catalogue_delete_tables(vnl_catalogue* c, int model_id);
/** The column with this id (VNL_LIST_COLUMNS: one entry, or none). */
VNL_C_API int vnl_catalogue_get_column(vnl_catalogue* c, int column_id, vnl_list** out);
/** Every column of a table, retired ones included (VNL_LIST_COLUMNS). */
VNL_C_API int vnl_catalogue_list_columns(vnl_catalogue* c, int table_id, vnl_list** out);
/** filter 0: the version's live columns; 1: every column of its tables. */
VNL_C_API int vnl_catalogue_list_model_columns(vnl_catalogue* c, int model_id, int filter, vnl_list** out);
/** Name, inner name (NULL keeps each), data_type, max_length and add_version (0 keeps each). */
VNL_C_API int vnl_catalogue_update_column(vnl_catalogue* c, int column_id, const vnl_column* column);
/** Marks the column deleted from the version model_id on; earlier versions keep it. */
VNL_C_API int vnl_catalogue_delete_column(vnl_catalogue* c, int column_id, int model_id);

/* ---- Catalogue: folders ---------------------------------------------------- */
/** A folder to add to a version. */
typedef struct vnl_folder {
    size_t struct_size;      /**< sizeof the struct as the host knows it */
    int model_id;            /**< the version row */
    const char* name;        /**< the name, UTF-8 */
    const char* description; /**< stored only, UTF-8 */
    int parent_id;           /**< 0 or -1: none */
    int folder_type;         /**< 0: 1 */
} vnl_folder;
/** Adds a folder to a version; *folder_id receives its id. */
VNL_C_API int vnl_catalogue_add_folder(vnl_catalogue* c, const vnl_folder* folder, int* folder_id);
/** The folder with this id (VNL_LIST_FOLDERS: one entry, or none). */
VNL_C_API int vnl_catalogue_get_folder(vnl_catalogue* c, int folder_id, vnl_list** out);
/** The folders of one version (VNL_LIST_FOLDERS). */
VNL_C_API int vnl_catalogue_list_folders(vnl_catalogue* c, int model_id, vnl_list** out);
/** Deletes a folder and its placements; its tables and sub-folders stay. */
VNL_C_API int vnl_catalogue_delete_folder(vnl_catalogue* c, int folder_id);
/** Places a table in a folder; a missing table or folder is refused. */
VNL_C_API int vnl_catalogue_add_folder_table(vnl_catalogue* c, int table_id, int folder_id);
/** Takes a table out of a folder. */
VNL_C_API int vnl_catalogue_remove_folder_table(vnl_catalogue* c, int table_id, int folder_id);
/** The tables placed in a folder (VNL_LIST_TABLES). */
VNL_C_API int vnl_catalogue_list_folder_tables(vnl_catalogue* c, int folder_id, vnl_list** out);
/** The version's tables with the folder each is placed in. */
VNL_C_API int vnl_catalogue_list_placed_tables(vnl_catalogue* c, int model_id, vnl_list** out);

/* ---- Instance: information, cache, schema ---------------------------------- */
/** The file's information row (VNL_LIST_INSTANCE_INFO: one entry). */
VNL_C_API int vnl_instance_get_info(vnl_instance* instance, vnl_list** out);
/** type, description, location, project_guid, vns_version (NULL keeps each)
   and is_encrypted; name, version and check code stay. */
VNL_C_API int vnl_instance_update_info(vnl_instance* instance, const vnl_instance_info* info);
/** Reads the file's version and its metadata from the catalogue again. */
VNL_C_API int vnl_instance_reload_cache(vnl_instance* instance);
/** The cached tables of the file's version, and one table's cached columns. */
VNL_C_API int vnl_instance_list_tables(vnl_instance* instance, vnl_list** out);
/** The cached columns of one table (VNL_LIST_COLUMNS). */
VNL_C_API int vnl_instance_list_columns(vnl_instance* instance, const char* table, vnl_list** out);
/** The columns the file declares for a table (ID left out): position, inner
   name and the kind read from the declared type. */
VNL_C_API int vnl_instance_file_columns(vnl_instance* instance, const char* table, vnl_list** out);
/** Schema changes, each committed at once. Tables and columns are those the
   file has; a new name is a plain name (letters, digits, '_', any character
   outside ASCII; not starting with a digit). */
VNL_C_API int vnl_instance_rename_table(vnl_instance* instance, const char* table, const char* new_name);
/** Adds a column to a table of the file. */
VNL_C_API int vnl_instance_add_column(vnl_instance* instance, const char* table, const vnl_column* column);
/** Renames a column of a table of the file. */
VNL_C_API int vnl_instance_rename_column(vnl_instance* instance, const char* table, const char* column,
                                         const char* new_name);
/** Drops a table of the file. */
VNL_C_API int vnl_instance_delete_table(vnl_instance* instance, const char* table);
/** Removes a column of a table of the file; rows, ids and their numbering stay. */
VNL_C_API int vnl_instance_delete_column(vnl_instance* instance, const char* table, const char* column);
/** SQLite keeps no text length: the file is left as it is. */
VNL_C_API int vnl_instance_alter_length(vnl_instance* instance, const char* table, const char* column, int length);
/** What vnl_instance_upgrade(version) would do now, in order; nothing written. */
VNL_C_API int vnl_instance_plan(vnl_instance* instance, int version, vnl_list** out);
/** How the file's tables and declared types differ from its version; empty when they match. */
VNL_C_API int vnl_instance_check(vnl_instance* instance, vnl_list** out);

/* ---- Instance: more row reads and writes ----------------------------------- */
/** Queued like vnl_instance_add_row: the rows that match every condition get
   the values (NULL is SQL NULL); no condition means every row. */
VNL_C_API int vnl_instance_update_rows(vnl_instance* instance, const char* table, int count, const char* const* columns,
                                       const char* const* values, const vnl_condition* conditions, int condition_count);
/** Queues the delete of the row with this ID. */
VNL_C_API int vnl_instance_delete_row(vnl_instance* instance, const char* table, int64_t row_id);
/** At least one condition. */
VNL_C_API int vnl_instance_delete_rows(vnl_instance* instance, const char* table, const vnl_condition* conditions,
                                       int condition_count);
/** Queues the delete of every row of the table. */
VNL_C_API int vnl_instance_delete_all(vnl_instance* instance, const char* table);
/** vnl_instance_query with the columns named (blob columns refused). */
VNL_C_API int vnl_instance_query_columns(vnl_instance* instance, const char* table, const char* const* columns,
                                         int column_count, const vnl_condition* conditions, int condition_count,
                                         const char* order_column, int descending, vnl_rows** out);
/** Called once per row with the row's values (NULL for SQL NULL), valid only
   during the call; a return other than 0 stops the read. Must not throw or
   longjmp. */
typedef int (*vnl_row_callback)(void* context, int column_count, const char* const* column_names,
                                const char* const* values);
/** vnl_instance_query's rows, one at a time, none held. */
VNL_C_API int vnl_instance_for_each(vnl_instance* instance, const char* table, const vnl_condition* conditions,
                                    int condition_count, const char* order_column, int descending,
                                    vnl_row_callback callback, void* context);

/* ---- Helpers ----------------------------------------------------------------
   Results go into the host's buffer of size bytes with a terminating NUL;
   needed (may be NULL) receives the bytes the result takes with its NUL.
   A buffer too small gets nothing and answers 1. */
/** GBK text as UTF-8, into the buffer as the helpers above say. */
VNL_C_API int vnl_text_gbk_to_utf8(const char* gbk, char* buffer, size_t size, size_t* needed);
/** UTF-8 text as GBK (what GBK lacks becomes "?"), into the buffer as the helpers above say. */
VNL_C_API int vnl_text_utf8_to_gbk(const char* utf8, char* buffer, size_t size, size_t* needed);
/** A path in Windows form as the operating system names it ("C:\tmp\x" is
   "/tmp/x" outside Windows; unchanged on Windows). A share or device path
   ("\\server\share\x") has no form outside Windows: 1 with a message. */
VNL_C_API int vnl_path_native(const char* path, char* buffer, size_t size, size_t* needed);
/** 0 when the drive of path, a path in Windows form ("C:\data\x.db"; outside
   Windows every drive is the root), has needed_k KiB free, else 1 with a message. */
VNL_C_API int vnl_disk_check(const char* path, double needed_k);
/** The free space, in KiB, of a drive named by its letter ("C"); *free_k is
   -1 when unknown. */
VNL_C_API int vnl_disk_free_space(const char* drive, double* free_k);

#ifdef __cplusplus
}
#endif

/* The calls of the portable C++ layer (VarnelSpace/Portable.h). */
#include "vnl_portable.h"

#endif /* VARNELSPACE_VNL_H */
