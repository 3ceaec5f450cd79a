#pragma once
// Internal to db/ (and to the tests' fixture and the benchmarks' bare loop):
// the client library's C API as one table of functions, resolved by name when
// the library is loaded. Include <ibase.h> before this header, in a .cpp file
// only: no header includes the vendor's, so the rest of the program never sees it.
#ifndef ISC_EXPORT
#error "include <ibase.h> before db/ClientApi.h"
#endif

#include <type_traits>

#include "db/ClientLayout.h"

namespace db {

// Every function this program needs, exported by every client since
// InterBase 6: gds32.dll of InterBase or of Firebird 1.5 to 2.5, fbclient of
// Firebird 3 and later. A library lacking one of them is not used.
#define AC_REQUIRED_CLIENT_FUNCTIONS(X) \
    X(isc_attach_database)              \
    X(isc_detach_database)              \
    X(isc_database_info)                \
    X(isc_start_multiple)               \
    X(isc_commit_transaction)           \
    X(isc_rollback_transaction)         \
    X(isc_dsql_allocate_statement)      \
    X(isc_dsql_prepare)                 \
    X(isc_dsql_describe)                \
    X(isc_dsql_describe_bind)           \
    X(isc_dsql_execute)                 \
    X(isc_dsql_execute_immediate)       \
    X(isc_dsql_exec_immed2)             \
    X(isc_dsql_fetch)                   \
    X(isc_dsql_free_statement)

// Used where the client has them: fb_interpret (Firebird 1.5) bounds its
// buffer, fb_sqlstate (Firebird 2.5) gives the SQLSTATE, isc_sqlcode the SQLCODE.
#define AC_OPTIONAL_CLIENT_FUNCTIONS(X) \
    X(fb_interpret)                     \
    X(fb_sqlstate)                      \
    X(isc_sqlcode)

// The pointer types are the header's own declarations (decltype), so each one
// carries the header's calling convention, ISC_EXPORT: __stdcall on 32-bit Windows.
struct ClientApi {
#define AC_CLIENT_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
    AC_REQUIRED_CLIENT_FUNCTIONS(AC_CLIENT_FUNCTION_POINTER)
    AC_OPTIONAL_CLIENT_FUNCTIONS(AC_CLIENT_FUNCTION_POINTER)
#undef AC_CLIENT_FUNCTION_POINTER

    // Required as well: the only formatter InterBase's clients have. The header
    // declares it deprecated, so its type is spelt out, with the same convention.
    ISC_LONG(ISC_EXPORT* isc_interprete)(ISC_SCHAR*, ISC_STATUS**) = nullptr;

    // The library is Firebird 3 or later: it exports fb_get_master_interface,
    // the entry to the object API that Firebird 3.0 brought (never called
    // here). Only such a client reads isc_dpb_config, and with it can be asked
    // to compress the wire (docs/performance.md, "Wire compression").
    // InterBase's gds32 and the clients of Firebird 1.5 to 2.5 lack it. A
    // version number (isc_get_client_major_version) wouldn't tell: InterBase
    // numbers its own versions (6, 7, ... 2020), past Firebird's 3.
    bool firebird3OrLater = false;
};

// Each pointer has exactly the type the header declares, calling convention
// included: a call through one the library doesn't export so can't build.
#define AC_ASSERT_HEADER_TYPE(name)                                                 \
    static_assert(std::is_same_v<decltype(ClientApi::name), decltype(&::name)>, \
                  #name " is not of the type ibase.h declares");
AC_REQUIRED_CLIENT_FUNCTIONS(AC_ASSERT_HEADER_TYPE)
AC_OPTIONAL_CLIENT_FUNCTIONS(AC_ASSERT_HEADER_TYPE)
// Naming the deprecated declaration is no use of the function.
#if defined(_MSC_VER) && !defined(__clang__)
#pragma warning(push)
#pragma warning(disable : 4996)
AC_ASSERT_HEADER_TYPE(isc_interprete)
#pragma warning(pop)
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
AC_ASSERT_HEADER_TYPE(isc_interprete)
#pragma GCC diagnostic pop
#endif
#undef AC_ASSERT_HEADER_TYPE

// Opaque in the public headers, defined here with the vendor's handle types.
struct AttachmentHandle {
    isc_db_handle value = 0;
};
struct TransactionHandle {
    isc_tr_handle value = 0;
};

}  // namespace db
