# Writes the bytes of INPUT as a C++ source defining EmbeddedComuni(), so the
# program carries its list with nothing beside it.
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${bytes}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" body "${body}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include \"data/EmbeddedComuni.h\"\n\n"
  "namespace {\nconst unsigned char kComuni[${size} + 1] = {\n${body}0};\n}\n\n"
  "std::string_view EmbeddedComuni() {\n"
  "    return std::string_view(reinterpret_cast<const char*>(kComuni), ${size});\n}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
