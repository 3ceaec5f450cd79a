// A client library that stands in for an older one, or for one whose server
// turns the compression parameter away: it passes every call the layer makes
// on to this machine's client, libfbclient.so.2, except an attachment whose
// parameters hold isc_dpb_config, which it refuses as a client or a server
// that doesn't take the parameter would (isc_bad_dpb_content). Built once
// without fb_get_master_interface (a client before Firebird 3, or one that
// doesn't say what it is) and once, AC_STAND_IN_FIREBIRD3, with it.
#include <dlfcn.h>
#include <ibase.h>

namespace {

int refusedAttachments = 0;

template <typename Function>
Function Real(const char* name) {
    static void* const library = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_LOCAL);
    return reinterpret_cast<Function>(library ? dlsym(library, name) : nullptr);
}

// Items of a version 1 block: a tag, a length byte, the value.
bool AsksForConfig(const ISC_SCHAR* dpb, short length) {
    for (short i = 1; i + 1 < length; i += 2 + static_cast<unsigned char>(dpb[i + 1])) {
        if (static_cast<unsigned char>(dpb[i]) == isc_dpb_config) return true;
    }
    return false;
}

}  // namespace

// For the tests: how many attachments it refused for the parameter.
extern "C" int ac_stand_in_refused_attachments() { return refusedAttachments; }

#define AC_FORWARD(result, name, parameters, arguments) \
    extern "C" result ISC_EXPORT name parameters { return Real<decltype(&::name)>(#name) arguments; }

extern "C" ISC_STATUS ISC_EXPORT isc_attach_database(ISC_STATUS* status, short nameLength, const ISC_SCHAR* name,
                                                     isc_db_handle* handle, short dpbLength, const ISC_SCHAR* dpb) {
    if (AsksForConfig(dpb, dpbLength)) {
        ++refusedAttachments;
        status[0] = isc_arg_gds;
        status[1] = isc_bad_dpb_content;
        status[2] = isc_arg_end;
        return status[1];
    }
    return Real<decltype(&::isc_attach_database)>("isc_attach_database")(status, nameLength, name, handle, dpbLength,
                                                                          dpb);
}

AC_FORWARD(ISC_STATUS, isc_detach_database, (ISC_STATUS * s, isc_db_handle* d), (s, d))
AC_FORWARD(ISC_STATUS, isc_database_info,
           (ISC_STATUS * s, isc_db_handle* d, short n, const ISC_SCHAR* items, short m, ISC_SCHAR* buffer),
           (s, d, n, items, m, buffer))
AC_FORWARD(ISC_STATUS, isc_start_multiple, (ISC_STATUS * s, isc_tr_handle* t, short n, void* teb), (s, t, n, teb))
AC_FORWARD(ISC_STATUS, isc_commit_transaction, (ISC_STATUS * s, isc_tr_handle* t), (s, t))
AC_FORWARD(ISC_STATUS, isc_rollback_transaction, (ISC_STATUS * s, isc_tr_handle* t), (s, t))
AC_FORWARD(ISC_STATUS, isc_dsql_allocate_statement, (ISC_STATUS * s, isc_db_handle* d, isc_stmt_handle* st),
           (s, d, st))
AC_FORWARD(ISC_STATUS, isc_dsql_prepare,
           (ISC_STATUS * s, isc_tr_handle* t, isc_stmt_handle* st, unsigned short n, const ISC_SCHAR* sql,
            unsigned short dialect, XSQLDA* out),
           (s, t, st, n, sql, dialect, out))
AC_FORWARD(ISC_STATUS, isc_dsql_describe, (ISC_STATUS * s, isc_stmt_handle* st, unsigned short v, XSQLDA* out),
           (s, st, v, out))
AC_FORWARD(ISC_STATUS, isc_dsql_describe_bind, (ISC_STATUS * s, isc_stmt_handle* st, unsigned short v, XSQLDA* in),
           (s, st, v, in))
AC_FORWARD(ISC_STATUS, isc_dsql_execute,
           (ISC_STATUS * s, isc_tr_handle* t, isc_stmt_handle* st, unsigned short v, const XSQLDA* in),
           (s, t, st, v, in))
AC_FORWARD(ISC_STATUS, isc_dsql_execute_immediate,
           (ISC_STATUS * s, isc_db_handle* d, isc_tr_handle* t, unsigned short n, const ISC_SCHAR* sql,
            unsigned short dialect, const XSQLDA* in),
           (s, d, t, n, sql, dialect, in))
AC_FORWARD(ISC_STATUS, isc_dsql_exec_immed2,
           (ISC_STATUS * s, isc_db_handle* d, isc_tr_handle* t, unsigned short n, const ISC_SCHAR* sql,
            unsigned short dialect, const XSQLDA* in, const XSQLDA* out),
           (s, d, t, n, sql, dialect, in, out))
AC_FORWARD(ISC_STATUS, isc_dsql_fetch, (ISC_STATUS * s, isc_stmt_handle* st, unsigned short v, const XSQLDA* out),
           (s, st, v, out))
AC_FORWARD(ISC_STATUS, isc_dsql_free_statement, (ISC_STATUS * s, isc_stmt_handle* st, unsigned short option),
           (s, st, option))
AC_FORWARD(ISC_LONG, fb_interpret, (ISC_SCHAR * buffer, unsigned int size, const ISC_STATUS** status),
           (buffer, size, status))
AC_FORWARD(ISC_LONG, isc_sqlcode, (const ISC_STATUS* status), (status))

// Deprecated in the header: its type spelt out, as db/ClientApi.h does.
extern "C" ISC_LONG ISC_EXPORT isc_interprete(ISC_SCHAR* buffer, ISC_STATUS** status) {
    return Real<ISC_LONG (*)(ISC_SCHAR*, ISC_STATUS**)>("isc_interprete")(buffer, status);
}

#ifdef AC_STAND_IN_FIREBIRD3
// Only its presence counts: the layer never calls it.
extern "C" void* fb_get_master_interface() { return Real<void* (*)()>("fb_get_master_interface")(); }
#endif
