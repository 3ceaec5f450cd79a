// Identifiers of the program's resources, shared by AggiornaComuni.rc and the
// code that loads them.
#pragma once

// The program's icon (16, 32 and 48 pixels): the lowest identifier, so
// Explorer shows it for the file.
#define AC_PROGRAM_ICON 1
