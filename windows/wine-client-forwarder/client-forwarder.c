/* A Wine built-in DLL that gives a Windows program the client library's C API
 * (gds32.dll, fbclient.dll) by forwarding each call to the Linux client
 * library, libfbclient.so.2. Built with winegcc, it is Linux code: <ibase.h>
 * is seen with _WIN32 defined, so its declarations carry the Windows calling
 * convention the program calls with (ISC_EXPORT), and the functions below are
 * checked against them. The Linux library's functions, reached through dlsym,
 * take the Linux convention instead (LINUX_ABI).
 *
 * Only what the program uses is forwarded. Everything crosses by pointer or as
 * a 32-bit integer, and ibase-layout.h checks that both sides lay out the
 * structures those pointers reach in the same way. */
#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <windef.h>
#include <winbase.h>

#include <ibase.h>

#include "ibase-layout.h"

#if defined(__x86_64__)
#define LINUX_ABI __attribute__((__sysv_abi__))
#elif defined(__i386__)
#define LINUX_ABI __attribute__((__cdecl__))
#else
#error "the forwarder is built for x86 only"
#endif

/* The transaction existence block of isc_start_multiple: one per database. */
typedef struct {
    isc_db_handle *database;
    ISC_LONG tpb_length;
    const ISC_SCHAR *tpb;
} TransactionDatabase;

/* X(return type, name, parameters, arguments) for every forwarded function
 * that returns a value, but the variadic isc_start_transaction. */
#define FORWARDED(X)                                                                              \
    X(ISC_STATUS, isc_attach_database,                                                            \
      (ISC_STATUS * s, short n, const ISC_SCHAR *name, isc_db_handle *db, short m,                \
       const ISC_SCHAR *dpb),                                                                     \
      (s, n, name, db, m, dpb))                                                                   \
    X(ISC_STATUS, isc_detach_database, (ISC_STATUS * s, isc_db_handle *db), (s, db))              \
    X(ISC_STATUS, isc_database_info,                                                              \
      (ISC_STATUS * s, isc_db_handle *db, short n, const ISC_SCHAR *items, short m,               \
       ISC_SCHAR *buffer),                                                                        \
      (s, db, n, items, m, buffer))                                                               \
    X(ISC_STATUS, isc_start_multiple,                                                             \
      (ISC_STATUS * s, isc_tr_handle *tr, short n, void *teb), (s, tr, n, teb))                   \
    X(ISC_STATUS, isc_commit_transaction, (ISC_STATUS * s, isc_tr_handle *tr), (s, tr))           \
    X(ISC_STATUS, isc_commit_retaining, (ISC_STATUS * s, isc_tr_handle *tr), (s, tr))             \
    X(ISC_STATUS, isc_rollback_transaction, (ISC_STATUS * s, isc_tr_handle *tr), (s, tr))         \
    X(ISC_STATUS, isc_dsql_allocate_statement,                                                    \
      (ISC_STATUS * s, isc_db_handle *db, isc_stmt_handle *st), (s, db, st))                      \
    X(ISC_STATUS, isc_dsql_prepare,                                                               \
      (ISC_STATUS * s, isc_tr_handle *tr, isc_stmt_handle *st, unsigned short n,                  \
       const ISC_SCHAR *sql, unsigned short dialect, XSQLDA *out),                                \
      (s, tr, st, n, sql, dialect, out))                                                          \
    X(ISC_STATUS, isc_dsql_describe_bind,                                                         \
      (ISC_STATUS * s, isc_stmt_handle *st, unsigned short version, XSQLDA *in),                  \
      (s, st, version, in))                                                                       \
    X(ISC_STATUS, isc_dsql_describe,                                                              \
      (ISC_STATUS * s, isc_stmt_handle *st, unsigned short version, XSQLDA *out),                 \
      (s, st, version, out))                                                                      \
    X(ISC_STATUS, isc_dsql_execute,                                                               \
      (ISC_STATUS * s, isc_tr_handle *tr, isc_stmt_handle *st, unsigned short version,            \
       const XSQLDA *in),                                                                         \
      (s, tr, st, version, in))                                                                   \
    X(ISC_STATUS, isc_dsql_execute2,                                                              \
      (ISC_STATUS * s, isc_tr_handle *tr, isc_stmt_handle *st, unsigned short version,            \
       const XSQLDA *in, const XSQLDA *out),                                                      \
      (s, tr, st, version, in, out))                                                              \
    X(ISC_STATUS, isc_dsql_fetch,                                                                 \
      (ISC_STATUS * s, isc_stmt_handle *st, unsigned short version, const XSQLDA *out),           \
      (s, st, version, out))                                                                      \
    X(ISC_STATUS, isc_dsql_free_statement,                                                        \
      (ISC_STATUS * s, isc_stmt_handle *st, unsigned short option), (s, st, option))              \
    X(ISC_STATUS, isc_dsql_execute_immediate,                                                     \
      (ISC_STATUS * s, isc_db_handle *db, isc_tr_handle *tr, unsigned short n,                    \
       const ISC_SCHAR *sql, unsigned short dialect, const XSQLDA *in),                           \
      (s, db, tr, n, sql, dialect, in))                                                           \
    X(ISC_STATUS, isc_dsql_exec_immed2,                                                           \
      (ISC_STATUS * s, isc_db_handle *db, isc_tr_handle *tr, unsigned short n,                    \
       const ISC_SCHAR *sql, unsigned short dialect, const XSQLDA *in, const XSQLDA *out),        \
      (s, db, tr, n, sql, dialect, in, out))                                                      \
    X(ISC_STATUS, isc_dsql_sql_info,                                                              \
      (ISC_STATUS * s, isc_stmt_handle *st, short n, const ISC_SCHAR *items, short m,             \
       ISC_SCHAR *buffer),                                                                        \
      (s, st, n, items, m, buffer))                                                               \
    X(ISC_LONG, fb_interpret, (ISC_SCHAR * buffer, unsigned int n, const ISC_STATUS **vector),    \
      (buffer, n, vector))                                                                        \
    X(ISC_LONG, isc_interprete, (ISC_SCHAR * buffer, ISC_STATUS **vector), (buffer, vector))      \
    X(ISC_LONG, isc_sqlcode, (const ISC_STATUS *s), (s))                                          \
    X(ISC_LONG, isc_vax_integer, (const ISC_SCHAR *bytes, short n), (bytes, n))                   \
    X(ISC_INT64, isc_portable_integer, (const ISC_UCHAR *bytes, short n), (bytes, n))

/* The same for those that return nothing. */
#define FORWARDED_VOID(X)                                                                         \
    X(void, isc_sql_interprete, (short sqlcode, ISC_SCHAR *buffer, short n),                      \
      (sqlcode, buffer, n))                                                                       \
    X(void, fb_sqlstate, (char *state, const ISC_STATUS *s), (state, s))

#define LINUX_POINTER(type, name, parameters, arguments) type(LINUX_ABI *name) parameters;
static struct {
    FORWARDED(LINUX_POINTER)
    FORWARDED_VOID(LINUX_POINTER)
} linux_client;

/* isc_interprete is declared deprecated; forwarding it is no use of it. */
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#define FORWARD(type, name, parameters, arguments) \
    type ISC_EXPORT name parameters { return linux_client.name arguments; }
#define FORWARD_VOID(type, name, parameters, arguments) \
    type ISC_EXPORT name parameters { linux_client.name arguments; }
FORWARDED(FORWARD)
FORWARDED_VOID(FORWARD_VOID)

/* Variadic: (isc_db_handle *, short tpb length, const char *tpb) per database.
 * The Windows caller passes them by its own variadic convention, so they are
 * read here and handed on as the block isc_start_multiple takes. */
ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS *status, isc_tr_handle *transaction,
                                                   short count, ...)
{
    TransactionDatabase *blocks = calloc(count > 0 ? (size_t)count : 1, sizeof *blocks);
    __ms_va_list arguments;
    ISC_STATUS result;
    short i;

    if (!blocks) abort();
    __ms_va_start(arguments, count);
    for (i = 0; i < count; ++i) {
        blocks[i].database = va_arg(arguments, isc_db_handle *);
        blocks[i].tpb_length = (short)va_arg(arguments, int);
        blocks[i].tpb = va_arg(arguments, const ISC_SCHAR *);
    }
    __ms_va_end(arguments);
    result = linux_client.isc_start_multiple(status, transaction, count, blocks);
    free(blocks);
    return result;
}

#define LINUX_LIBRARY "libfbclient.so.2"

/* Everything is resolved on load, so a program whose client lacks a function
 * learns it from LoadLibrary, as with a Windows client, not at the call. */
static BOOL resolve_linux_client(void)
{
    void *library = dlopen(LINUX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "client forwarder: %s\n", dlerror());
        return FALSE;
    }
#define RESOLVE(type, name, parameters, arguments)                                     \
    if (!(*(void **)&linux_client.name = dlsym(library, #name))) {                     \
        fprintf(stderr, "client forwarder: %s lacks %s\n", LINUX_LIBRARY, #name);      \
        return FALSE;                                                                  \
    }
    FORWARDED(RESOLVE)
    FORWARDED_VOID(RESOLVE)
    return TRUE;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void *reserved)
{
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    DisableThreadLibraryCalls(instance);
    return resolve_linux_client();
}
