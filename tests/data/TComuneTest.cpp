#include "data/TComune.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    std::string line;
    std::vector<std::string> fields;  // Codice .. CodFisc, then web
};

const std::string kWeb = "http://www.comuni-italiani.it/";

const Case kCases[] = {
    {"FirstLine", "028001;Abano Terme;PD;VEN;049;35031;A001;" + kWeb + "028/001/",
     {"028001", "ABANO TERME", "PD", "VEN", "049", "35031", "A001", kWeb + "028/001/"}},
    {"AccentAtTheEnd", "001001;Agli\xE8;TO;PIE;0124;10011;A074;w", {"001001", "AGLIE'", "TO", "PIE", "0124", "10011", "A074", "w"}},
    {"AccentAndApostrophe", "068012;Citt\xE0 Sant'Angelo;PE;ABR;085;65013;C750;w",
     {"068012", "CITTA' SANT'ANGELO", "PE", "ABR", "085", "65013", "C750", "w"}},
    {"AcuteELeftAlone", "007027;F\xE9nis;AO;VDA;0165;11020;D537;w", {"007027", "F\xE9NIS", "AO", "VDA", "0165", "11020", "D537", "w"}},
    {"AcuteAndHyphens", "007064;Saint-Rh\xE9my-en-Bosses;AO;VDA;0165;11010;H675;w",
     {"007064", "SAINT-RH\xE9MY-EN-BOSSES", "AO", "VDA", "0165", "11010", "H675", "w"}},
    {"SixDigitPrefix", "013040;Campione d'Italia;CO;LOM;004191;22060;B513;w",
     {"013040", "CAMPIONE D'ITALIA", "CO", "LOM", "004191", "22060", "B513", "w"}},
    {"LeadingZerosKept", "058091;Roma;RM;LAZ;06;00100;H501;w", {"058091", "ROMA", "RM", "LAZ", "06", "00100", "H501", "w"}},
    {"CapWithXUpperCased", "006003;Alessandria;AL;PIE;0131;1512x;A182;w",
     {"006003", "ALESSANDRIA", "AL", "PIE", "0131", "1512X", "A182", "w"}},
    {"TwoAccentedVowels", "083002;Al\xEC Terme \xF2;ME;SIC;0942;98020;A201;w",
     {"083002", "ALI' TERME O'", "ME", "SIC", "0942", "98020", "A201", "w"}},
    {"CapitalAccentedVowels", "1;\xC0\xC8\xCC\xD2\xD9;2;3;4;5;6;w", {"1", "A'E'I'O'U'", "2", "3", "4", "5", "6", "w"}},
    {"AccentsOutsideTheNameKept", "1;x;\xE0;\xE8;4;5;6;\xF9", {"1", "X", "\xE0", "\xE8", "4", "5", "6", "\xF9"}},
    {"WebKeepsLowerCase", "1;a;b;c;d;e;f;Http://Host/a;b", {"1", "A", "B", "C", "D", "E", "F", "Http://Host/a;b"}},
    {"NoSeparator", "riga senza campi", {"", "", "", "", "", "", "", "riga senza campi"}},
    {"FewerSeparators", "a;b;c", {"A", "B", "", "", "", "", "", "c"}},
    {"MoreSeparators", "1;2;3;4;5;6;7;8;9;", {"1", "2", "3", "4", "5", "6", "7", "8;9;"}},
    {"ConsecutiveSeparators", "1;;3;4;5;6;7;w", {"1", "", "3", "4", "5", "6", "7", "w"}},
    {"EmptyLine", "", {"", "", "", "", "", "", "", ""}},
};

class TComuneCreate : public testing::TestWithParam<Case> {};

TEST_P(TComuneCreate, ParsesAndNormalisesTheLine) {
    const TComune record = TComune::create(GetParam().line);
    const std::vector<std::string> fields = {record.Codice, record.Comune,  record.provincia, record.regione,
                                             record.prefisso, record.Cap, record.CodFisc, record.web};
    EXPECT_EQ(fields, GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(Lines, TComuneCreate, testing::ValuesIn(kCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
