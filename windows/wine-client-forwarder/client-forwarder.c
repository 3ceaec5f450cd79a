/* A Wine built-in DLL that gives a Windows program the client library's C API
 * (gds32.dll, fbclient.dll) by forwarding each call to the Linux client
 * library, libfbclient.so.2. Built with winegcc, it is Linux code: <ibase.h>
 * is seen with _WIN32 defined, so its declarations carry the Windows calling
 * convention the program calls with (ISC_EXPORT), and the functions below are
 * checked against them. The Linux library's functions, reached through dlsym,
 * take the Linux convention instead (LINUX_ABI).
 *
 * Only what the program uses is forwarded. Everything crosses by pointer or as
 * a 32-bit integer, and db/ClientLayout.h checks that both sides lay out the
 * structures those pointers reach in the same way.
 *
 * The one call that is more than forwarded is isc_attach_database: its texts
 * are read as a Windows client reads them (see below). The message texts
 * (fb_interpret, isc_interprete) come back unchanged, as a Windows client's
 * do: what they quote from the server (a file name, the system's reason) is
 * in the server's own encoding, UTF-8 from a Linux server, which no client
 * converts; the program reads it so. */
#include <dlfcn.h>
#include <locale.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <windef.h>
#include <winbase.h>
#include <winnls.h>

#include <ibase.h>

#include "db/ClientLayout.h"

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
AC_ASSERT_TEB_LAYOUT(TransactionDatabase, database, tpb_length, tpb);

/* The functions with a body of their own: the variadic isc_start_transaction
 * (through isc_start_multiple) and isc_attach_database. */
#define CALLED(X)                                                                                 \
    X(ISC_STATUS, isc_attach_database,                                                            \
      (ISC_STATUS * s, short n, const ISC_SCHAR *name, isc_db_handle *db, short m,                \
       const ISC_SCHAR *dpb),                                                                     \
      (s, n, name, db, m, dpb))

/* X(return type, name, parameters, arguments) for every function forwarded
 * as it is that returns a value. */
#define FORWARDED(X)                                                                              \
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
    CALLED(LINUX_POINTER)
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

/* A Windows client reads the database's name and the texts of the connection
 * parameters (user name, password, role) in the ANSI code page; one of
 * Firebird 2.5 or later sends them to the server as UTF-8, with
 * isc_dpb_utf8_filename in the parameters. The Linux client would read the
 * same bytes in the codeset of its locale instead (UTF-8 here, where "à" of
 * Windows-1252, byte E0, is no character: "Cannot transliterate character
 * between character sets"). So the attach makes the Windows client's
 * conversion and hands the Linux client UTF-8 texts marked as such; it runs
 * under a UTF-8 LC_CTYPE for its thread, in which the Linux client still
 * reads the name for its own use. Every letter of the code page converts to
 * its own character, so no name becomes a look-alike. A block that is
 * already marked goes on as it is, with the name. */

/* The parameters whose values a Windows client converts. */
static BOOL converted_parameter(unsigned char tag)
{
    switch (tag) {
    case isc_dpb_user_name:
    case isc_dpb_password:
    case isc_dpb_sql_role_name:
    case isc_dpb_trusted_auth:
    case isc_dpb_trusted_role:
    case isc_dpb_working_directory:
    case isc_dpb_set_db_charset:
    case isc_dpb_process_name:
        return TRUE;
    default:
        return FALSE;
    }
}

/* Appends `length` bytes of ANSI text as UTF-8 to `out` (which has room for
 * 3 bytes per byte); returns how many it wrote. */
static int append_as_utf8(const char *ansi, int length, char *out)
{
    WCHAR *wide;
    int wide_length, written;

    if (length == 0) return 0;
    wide = malloc(sizeof *wide * (size_t)length);
    if (!wide) abort();
    wide_length = MultiByteToWideChar(CP_ACP, 0, ansi, length, wide, length);
    written = WideCharToMultiByte(CP_UTF8, 0, wide, wide_length, out, length * 3, NULL, NULL);
    free(wide);
    return written;
}

/* Whether the parameter block `dpb` says its texts are UTF-8 already. */
static BOOL marked_utf8(const ISC_SCHAR *dpb, short dpb_length)
{
    int i = 1;
    if (dpb_length < 1 || dpb[0] != isc_dpb_version1) return FALSE;
    for (; i + 1 < dpb_length; i += 2 + (unsigned char)dpb[i + 1]) {
        if ((unsigned char)dpb[i] == isc_dpb_utf8_filename) return TRUE;
    }
    return FALSE;
}

/* The parameter block `dpb` with its texts as UTF-8 and marked so, into `out`
 * (room for 3 bytes per byte, and 2 more); returns its length, or -1 for a
 * block a client would refuse. */
static int utf8_parameters(const ISC_SCHAR *dpb, short dpb_length, char *out)
{
    int i = 1, length = 1;

    if (dpb_length < 1 || dpb[0] != isc_dpb_version1) return -1;
    out[0] = dpb[0];
    while (i < dpb_length) {
        const unsigned char tag = (unsigned char)dpb[i];
        const int value_length = i + 1 < dpb_length ? (unsigned char)dpb[i + 1] : -1;
        const char *value = dpb + i + 2;
        if (value_length < 0 || i + 2 + value_length > dpb_length) return -1;
        out[length] = (char)tag;
        if (converted_parameter(tag)) {
            const int converted = append_as_utf8(value, value_length, out + length + 2);
            if (converted > 255) return -1;
            out[length + 1] = (char)converted;
            length += 2 + converted;
        } else {
            out[length + 1] = (char)value_length;
            memcpy(out + length + 2, value, (size_t)value_length);
            length += 2 + value_length;
        }
        i += 2 + value_length;
    }
    out[length++] = (char)isc_dpb_utf8_filename;
    out[length++] = 0;
    return length;
}

ISC_STATUS ISC_EXPORT isc_attach_database(ISC_STATUS *status, short name_length, const ISC_SCHAR *name,
                                          isc_db_handle *db, short dpb_length, const ISC_SCHAR *dpb)
{
    const int length = name_length > 0 ? name_length : (int)strlen(name);
    char *utf8_name = malloc((size_t)length * 3 + 1);
    char *utf8_dpb = malloc((size_t)(dpb_length > 0 ? dpb_length : 0) * 3 + 2);
    const locale_t utf8_locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
    const locale_t previous = utf8_locale ? uselocale(utf8_locale) : (locale_t)0;
    int utf8_dpb_length;
    ISC_STATUS result;

    if (!utf8_name || !utf8_dpb) abort();
    if (marked_utf8(dpb, dpb_length)) {
        memcpy(utf8_name, name, (size_t)length);
        utf8_name[length] = '\0';
        memcpy(utf8_dpb, dpb, (size_t)dpb_length);
        utf8_dpb_length = dpb_length;
    } else {
        utf8_name[append_as_utf8(name, length, utf8_name)] = '\0';
        utf8_dpb_length = utf8_parameters(dpb, dpb_length, utf8_dpb);
    }
    if (utf8_dpb_length < 0) {
        status[0] = isc_arg_gds;
        status[1] = isc_bad_dpb_form;
        status[2] = isc_arg_end;
        result = status[1];
    } else {
        result = linux_client.isc_attach_database(status, 0, utf8_name, db, (short)utf8_dpb_length, utf8_dpb);
    }
    if (utf8_locale) {
        uselocale(previous);
        freelocale(utf8_locale);
    }
    free(utf8_name);
    free(utf8_dpb);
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
    CALLED(RESOLVE)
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
