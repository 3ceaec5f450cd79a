// A shared object that stands in for a client library: built once exporting
// only the first few of the functions the layer needs, once exporting none.
extern "C" {
#ifdef AC_STAND_IN_PARTIAL
int isc_attach_database() { return 0; }
int isc_detach_database() { return 0; }
int isc_database_info() { return 0; }
#endif
int ac_stand_in_library() { return 1; }
}
