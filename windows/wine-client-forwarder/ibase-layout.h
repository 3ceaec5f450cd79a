/* The layouts a Windows program and the Linux client library must agree on,
 * since the forwarder hands their pointers through untouched. Included after
 * <ibase.h> by both sides: by the forwarder (built by winegcc as Linux code)
 * and by the probe (built by MinGW-w64 as Windows code). Each side checks its
 * own compiler's layout against the same figures, so a difference between the
 * two data models (a 64-bit long on Linux, a handle's size, padding) fails the
 * build instead of corrupting a parameter at run time. The figures hold for
 * one pointer size P: 4 on 32-bit, 8 on 64-bit. */
#ifndef AC_IBASE_LAYOUT_H
#define AC_IBASE_LAYOUT_H

#include <stddef.h>

#ifdef __cplusplus
#define AC_LAYOUT_ASSERT(what) static_assert(what, #what)
#else
#define AC_LAYOUT_ASSERT(what) _Static_assert(what, #what)
#endif

#define AC_P sizeof(void *)

AC_LAYOUT_ASSERT(AC_P == 4 || AC_P == 8);
AC_LAYOUT_ASSERT(sizeof(ISC_STATUS) == AC_P);
AC_LAYOUT_ASSERT(sizeof(ISC_LONG) == 4);
AC_LAYOUT_ASSERT(sizeof(ISC_SHORT) == 2);
AC_LAYOUT_ASSERT(sizeof(ISC_INT64) == 8);
/* A 32-bit handle on 64-bit, a pointer-sized one on 32-bit: four bytes on both
 * sides only because each side picks by its own pointer size. */
AC_LAYOUT_ASSERT(sizeof(isc_db_handle) == 4);
AC_LAYOUT_ASSERT(sizeof(isc_tr_handle) == 4);
AC_LAYOUT_ASSERT(sizeof(isc_stmt_handle) == 4);

AC_LAYOUT_ASSERT(offsetof(XSQLVAR, sqltype) == 0);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, sqllen) == 6);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, sqldata) == 8);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, sqlind) == 8 + AC_P);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, sqlname_length) == 8 + 2 * AC_P);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, sqlname) == 10 + 2 * AC_P);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, relname) == 44 + 2 * AC_P);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, ownname) == 78 + 2 * AC_P);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, aliasname_length) == 110 + 2 * AC_P);
AC_LAYOUT_ASSERT(offsetof(XSQLVAR, aliasname) == 112 + 2 * AC_P);
AC_LAYOUT_ASSERT(sizeof(XSQLVAR) == (AC_P == 8 ? 160 : 152));

AC_LAYOUT_ASSERT(offsetof(XSQLDA, version) == 0);
AC_LAYOUT_ASSERT(offsetof(XSQLDA, sqldaid) == 2);
AC_LAYOUT_ASSERT(offsetof(XSQLDA, sqldabc) == 12);
AC_LAYOUT_ASSERT(offsetof(XSQLDA, sqln) == 16);
AC_LAYOUT_ASSERT(offsetof(XSQLDA, sqld) == 18);
AC_LAYOUT_ASSERT(offsetof(XSQLDA, sqlvar) == (AC_P == 8 ? 24 : 20));
AC_LAYOUT_ASSERT(sizeof(XSQLDA) == offsetof(XSQLDA, sqlvar) + sizeof(XSQLVAR));

#undef AC_P
#endif
