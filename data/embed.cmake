# Writes the bytes of INPUT as a C++ source defining EmbeddedComuni(), so the
# program carries its list with nothing beside it, and EmbeddedComuniOrigin():
# where the list comes from (ORIGIN, the generator's record beside it) and how
# many municipalities it holds, counted here from its lines. HEADER gets the
# same as a line of text for the version information of the Windows program.
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" hexLength)
math(EXPR size "${hexLength} / 2")

# Lines as the program reads them (data/MunicipalityList.h): each ends at
# CR LF, LF or CR, and a last line without an end counts too.
string(REGEX REPLACE "(..)" "\\1 " pairs "${bytes}")
string(REPLACE "0d 0a " "0a " pairs "${pairs}")
string(REPLACE "0d " "0a " pairs "${pairs}")
string(REGEX MATCHALL "0a " ends "${pairs}")
list(LENGTH ends count)
if(NOT pairs STREQUAL "" AND NOT pairs MATCHES "0a $")
  math(EXPR count "${count} + 1")
endif()

foreach(key source date)
  file(STRINGS "${ORIGIN}" line REGEX "^${key}=")
  string(REGEX REPLACE "^${key}=" "" value "${line}")
  # It goes into C++ and resource strings as it is.
  if(NOT value MATCHES "^[A-Za-z0-9 ,.()/-]+$")
    message(FATAL_ERROR "${ORIGIN}: \"${key}=\" wants a value of letters, digits, spaces and , . ( ) / -")
  endif()
  set(${key} "${value}")
endforeach()
set(originText "${source}, ${date}, ${count}")

string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${bytes}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" body "${body}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT} and ${ORIGIN}; do not edit.\n"
  "#include \"data/EmbeddedComuni.h\"\n\n"
  "namespace {\nconst unsigned char kComuni[${size} + 1] = {\n${body}0};\n}\n\n"
  "std::string_view EmbeddedComuni() {\n"
  "    return std::string_view(reinterpret_cast<const char*>(kComuni), ${size});\n}\n\n"
  "MunicipalityListOrigin EmbeddedComuniOrigin() { return {\"${source}\", \"${date}\", ${count}}; }\n\n"
  "std::string_view EmbeddedComuniOriginText() { return \"${originText}\"; }\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
file(WRITE "${HEADER}.tmp"
  "// Generated from ${INPUT} and ${ORIGIN}; do not edit.\n"
  "#pragma once\n"
  "#define AC_COMUNI_LIST_COMMENT \"Elenco comuni: ${originText}\"\n")
file(RENAME "${HEADER}.tmp" "${HEADER}")
