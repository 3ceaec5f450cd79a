/* The data model the client library's C API assumes, checked at compile
 * time: the layer's own buffers (db/), and the Wine client forwarder, which
 * hands a Windows program's pointers to the Linux client library untouched
 * (windows/wine-client-forwarder/). Included after <ibase.h>, from C and C++.
 * The figures hold for one pointer size P: 4 on 32-bit (Windows and Linux
 * alike: ILP32), 8 on 64-bit. A compiler that lays a structure out otherwise
 * than the client library was built to read it (a 64-bit long, a handle's
 * size, padding, packing) fails the build instead of corrupting a parameter
 * at run time. */
#ifndef AC_CLIENT_LAYOUT_H
#define AC_CLIENT_LAYOUT_H

#include <stddef.h>

#ifdef __cplusplus
#define AC_LAYOUT_ASSERT(what) static_assert(what, #what)
#else
#define AC_LAYOUT_ASSERT(what) _Static_assert(what, #what)
#endif

#define AC_POINTER_SIZE sizeof(void *)

AC_LAYOUT_ASSERT(AC_POINTER_SIZE == 4 || AC_POINTER_SIZE == 8);
/* A status vector's entries hold codes and the addresses of strings alike. */
AC_LAYOUT_ASSERT(sizeof(ISC_STATUS) == AC_POINTER_SIZE);
AC_LAYOUT_ASSERT(sizeof(ISC_LONG) == 4);
AC_LAYOUT_ASSERT(sizeof(ISC_SHORT) == 2);
AC_LAYOUT_ASSERT(sizeof(ISC_INT64) == 8);
/* A 32-bit handle on 64-bit, a pointer-sized one on 32-bit: four bytes on
 * every target only because each picks by its own pointer size. */
AC_LAYOUT_ASSERT(sizeof(isc_db_handle) == 4);
AC_LAYOUT_ASSERT(sizeof(isc_tr_handle) == 4);
AC_LAYOUT_ASSERT(sizeof(isc_stmt_handle) == 4);

/* The pieces of a variable the layer fills (type, length, data, null flag)
 * and the names the client writes back. */
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, sqltype) == 0);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, sqlscale) == 2);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, sqlsubtype) == 4);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, sqllen) == 6);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, sqldata) == 8);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, sqlind) == 8 + AC_POINTER_SIZE);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, sqlname_length) == 8 + 2 * AC_POINTER_SIZE);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, sqlname) == 10 + 2 * AC_POINTER_SIZE);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, relname) == 44 + 2 * AC_POINTER_SIZE);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, ownname) == 78 + 2 * AC_POINTER_SIZE);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, aliasname_length) == 110 + 2 * AC_POINTER_SIZE);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, aliasname) == 112 + 2 * AC_POINTER_SIZE);
AC_LAYOUT_ASSERT(sizeof(XSQLVAR) == (AC_POINTER_SIZE == 8 ? 160 : 152));

/* XSQLDA_LENGTH(n) counts on the variables coming last, the first inside. */
AC_LAYOUT_ASSERT(offsetof(XSQLDA, version) == 0);
AC_LAYOUT_ASSERT(offsetof(XSQLDA, sqldaid) == 2);
AC_LAYOUT_ASSERT(offsetof(XSQLDA, sqldabc) == 12);
AC_LAYOUT_ASSERT(offsetof(XSQLDA, sqln) == 16);
AC_LAYOUT_ASSERT(offsetof(XSQLDA, sqld) == 18);
AC_LAYOUT_ASSERT(offsetof(XSQLDA, sqlvar) == (AC_POINTER_SIZE == 8 ? 24 : 20));
AC_LAYOUT_ASSERT(sizeof(XSQLDA) == offsetof(XSQLDA, sqlvar) + sizeof(XSQLVAR));

/* A transaction existence block, one per database in isc_start_multiple's
 * list, which every client reads as the database handle's address, the TPB's
 * length as a 32-bit integer (a long on Windows), and the TPB's address, each
 * on its natural boundary. ibase.h declares no type for it: each user
 * declares its own, and checks it with this. */
#define AC_ASSERT_TEB_LAYOUT(type, database, length, tpb)                \
    AC_LAYOUT_ASSERT(offsetof(type, database) == 0);                     \
    AC_LAYOUT_ASSERT(sizeof(((type *)0)->length) == 4);                  \
    AC_LAYOUT_ASSERT(offsetof(type, length) == AC_POINTER_SIZE);         \
    AC_LAYOUT_ASSERT(offsetof(type, tpb) == 2 * AC_POINTER_SIZE);        \
    AC_LAYOUT_ASSERT(sizeof(type) == 3 * AC_POINTER_SIZE)

#endif
