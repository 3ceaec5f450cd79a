#include "data/EmbeddedComuni.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "data/MunicipalityList.h"
#include "data/TComune.h"

namespace {

std::string CommittedList() {
    std::ifstream in(AC_COMUNI_LIST, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t end; (end = line.find(';', start)) != std::string_view::npos; start = end + 1) {
        fields.emplace_back(line.substr(start, end - start));
    }
    fields.emplace_back(line.substr(start));
    return fields;
}

TEST(EmbeddedComuniTest, TheProgramCarriesTheCommittedList) { EXPECT_EQ(EmbeddedComuni(), CommittedList()); }

// The value of `key=` in the generator's record beside the list.
std::string CommittedOrigin(const std::string& key) {
    std::ifstream in(AC_COMUNI_ORIGIN);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return "(" + key + " missing)";
}

TEST(EmbeddedComuniTest, TheListsOriginComesFromTheDataNotFromTheProgram) {
    const MunicipalityListOrigin origin = EmbeddedComuniOrigin();
    EXPECT_EQ(origin.source, CommittedOrigin("source"));
    EXPECT_EQ(origin.date, CommittedOrigin("date"));
    EXPECT_EQ(origin.count, ReadMunicipalityList(EmbeddedComuni()).size());
    EXPECT_EQ(EmbeddedComuniOriginText(),
              CommittedOrigin("source") + ", " + CommittedOrigin("date") + ", " + std::to_string(origin.count));
}

TEST(EmbeddedComuniTest, EveryLineIsWellFormedWindows1252) {
    const std::string list = CommittedList();
    ASSERT_FALSE(list.empty());
    ASSERT_EQ(list.substr(list.size() - 2), "\r\n");
    ASSERT_NE(list.substr(0, 3), "\xEF\xBB\xBF");
    // Only CR LF ends lines, and the name's letters are those of Windows-1252 Italian.
    EXPECT_EQ(list.find('\n') - 1, list.find('\r'));
    // Each pattern is compiled once: compiling five for each of the eight
    // thousand lines took over a minute in the emulated PC's 32-bit run.
    const std::regex istatCode("[0-9]{6}");
    const std::regex name("[A-Za-z' \\-\xC0-\xFF]+");
    const std::regex province("[A-Z]{2}");
    const std::regex regions("ABR|BAS|CAL|CAM|EMR|FVG|LAZ|LIG|LOM|MAR|MOL|PIE|PUG|SAR|SIC|TAA|TOS|UMB|VDA|VEN");
    const std::regex dialingCode("0[0-9]{1,3}|004191");
    const std::regex postCode("[0-9]{5}|[0-9]{4}x");
    const std::regex cadastralCode("[A-Z][0-9]{3}");
    std::set<std::string> istat, cadastral;
    for (const auto line : SplitLines(list)) {
        const auto f = Fields(line);
        SCOPED_TRACE(std::string(line));
        ASSERT_EQ(f.size(), 8u);
        EXPECT_TRUE(std::regex_match(f[0], istatCode));
        EXPECT_TRUE(std::regex_match(f[1], name));
        EXPECT_TRUE(std::regex_match(f[2], province));
        EXPECT_TRUE(std::regex_match(f[3], regions));
        EXPECT_TRUE(std::regex_match(f[4], dialingCode));
        EXPECT_TRUE(std::regex_match(f[5], postCode));
        EXPECT_TRUE(std::regex_match(f[6], cadastralCode));
        EXPECT_EQ(f[7], "http://www.comuni-italiani.it/" + f[0].substr(0, 3) + "/" + f[0].substr(3) + "/");
        EXPECT_LE(TComune::create(line).Comune.size(), 35u);
        EXPECT_TRUE(istat.insert(f[0]).second) << "ISTAT code twice";
        EXPECT_TRUE(cadastral.insert(f[6]).second) << "cadastral code twice";
    }
}

TEST(EmbeddedComuniTest, ParsesIntoOneRecordPerMunicipality) {
    const TListaComuni list = ReadMunicipalityList(EmbeddedComuni());
    ASSERT_EQ(list.size(), SplitLines(CommittedList()).size());
    EXPECT_EQ(list.front().Comune, "ABANO TERME");
    EXPECT_EQ(list.front().CodFisc, "A001");
    EXPECT_EQ(list.back().Comune, "ZUNGRI");
    EXPECT_EQ(list.back().CodFisc, "M204");
    std::set<std::string> codes;
    for (const auto& record : list) codes.insert(record.CodFisc);
    EXPECT_EQ(codes.size(), list.size());
}

// Italy as ISTAT lists it on 21 February 2026, as the program writes it: the
// provinces of Sardinia redrawn in 2025 (Sud Sardegna gone), Lirio absorbed by
// Montalto Pavese, Castegnero and Nanto merged, three municipalities renamed.
struct Today {
    const char* name;  // as the program writes it, normalised
    const char* province;
    const char* cadastralCode;
};
const Today kToday[] = {
    {"OLBIA", "OT", "G015"},    {"TORTOLI'", "OG", "A355"}, {"CARBONIA", "CI", "B745"},
    {"VILLACIDRO", "VS", "L924"}, {"ARMUNGIA", "CA", "A419"}, {"CAGLIARI", "CA", "B354"},
    {"SASSARI", "SS", "I452"},  {"NUORO", "NU", "F979"},    {"ORISTANO", "OR", "G113"},
    {"CASTEGNERO NANTO", "VI", "M439"}, {"MONTALTO PAVESE", "PV", "F417"},
    {"JONADI", "VV", "E321"},   {"MURISENGO MONFERRATO", "AL", "F814"}, {"TRIPI - ABAKAINON", "ME", "L431"},
};
// Gone: merged, absorbed, or under their old names.
const char* const kGone[] = {"LIRIO", "CASTEGNERO", "NANTO", "IONADI", "MURISENGO", "TRIPI"};

TEST(EmbeddedComuniTest, HoldsItalyAsIstatListsItToday) {
    const TListaComuni list = ReadMunicipalityList(EmbeddedComuni());
    EXPECT_EQ(list.size(), 7894u);
    std::multimap<std::string, const TComune*> byName;
    for (const auto& record : list) {
        byName.emplace(record.Comune, &record);
        EXPECT_NE(record.provincia, "SU") << record.Comune;
    }
    for (const Today& today : kToday) {
        SCOPED_TRACE(today.name);
        ASSERT_EQ(byName.count(today.name), 1u);
        const TComune& record = *byName.find(today.name)->second;
        EXPECT_EQ(record.provincia, today.province);
        EXPECT_EQ(record.CodFisc, today.cadastralCode);
    }
    for (const char* gone : kGone) EXPECT_EQ(byName.count(gone), 0u) << gone;
}

}  // namespace
