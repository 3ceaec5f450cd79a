#include "data/MunicipalityList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace {

std::vector<std::string> Names(std::string_view bytes) {
    std::vector<std::string> names;
    for (const auto& record : ReadMunicipalityList(bytes)) names.push_back(record.Comune);
    return names;
}

std::string Utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> names;
};

const Case kCases[] = {
    {"CrLfAfterEveryLine", "1;Roma;\r\n2;Agli\xE8;\r\n", {"ROMA", "AGLIE'"}},
    {"LoneLf", "1;Roma;\n2;Bari;\n", {"ROMA", "BARI"}},
    {"LoneCr", "1;Roma;\r2;Bari;\r", {"ROMA", "BARI"}},
    {"LastLineUnended", "1;Roma;\r\n2;Bari;", {"ROMA", "BARI"}},
    {"EmptyLineKept", "1;Roma;\r\n\r\n2;Bari;\r\n", {"ROMA", "", "BARI"}},
    {"NulEndsTheText", std::string("1;Roma;\r\n2;Bari;\0\r\n3;Como;\r\n", 27), {"ROMA", "BARI"}},
    {"Utf8ByteOrderMark", "\xEF\xBB\xBF" "1;Agli\xC3\xA8;\r\n2;F\xC3\xA9nis;\r\n", {"AGLIE'", "F\xE9NIS"}},
    {"Utf8OverlongNulIsNoCharacter", "\xEF\xBB\xBF" "1;A\xC0\x80" "B;\r\n2;C;\r\n", {"A??B", "C"}},
    {"Utf16LittleEndian", Utf16(u"1;Agli\u00E8;\r\n2;Citt\u00E0;\r\n", false), {"AGLIE'", "CITTA'"}},
    {"Utf16BigEndian", Utf16(u"1;Agli\u00E8;\r\n", true), {"AGLIE'"}},
    {"Utf16OutsideTheCodePage", Utf16(u"1;\u0141\u00F2d\u017A;\r\n", false), {"?O'D?"}},
    {"Empty", "", {}},
};

class ReadMunicipalityListTest : public testing::TestWithParam<Case> {};

TEST_P(ReadMunicipalityListTest, OneRecordPerLine) { EXPECT_EQ(Names(GetParam().bytes), GetParam().names); }

INSTANTIATE_TEST_SUITE_P(Texts, ReadMunicipalityListTest, testing::ValuesIn(kCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
