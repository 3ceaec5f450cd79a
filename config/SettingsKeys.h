#pragma once

// Names in the maker's settings files, used character for character, and the
// defaults of the Orvanto reading. Section and key names match without regard
// to case when read.
inline constexpr const char* kSettingsFileName = "config.ini";
inline constexpr const char* kDatabaseSection = "Database";

inline constexpr const char* kProtocolKey = "protocollo";  // integer protocol code
inline constexpr const char* kFileKey = "File";
inline constexpr const char* kHostKey = "host";
inline constexpr const char* kUserKey = "user";
inline constexpr const char* kPasswordKey = "pwd";
inline constexpr const char* kRoleKey = "ruolo";

inline constexpr const char* kOrvantoDefaultFile = "CONFIG.GDB";
inline constexpr const char* kOrvantoDefaultUser = "SYSDBA";
