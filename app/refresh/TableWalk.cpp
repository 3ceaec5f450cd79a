#include "app/refresh/TableWalk.h"

#include <algorithm>

#include "app/refresh/ComuniChanges.h"
#include "db/SqlTemplate.h"

namespace table_walk {

std::string Walk::Variables() const {
    std::string text;
    const auto declare = [&](const std::string& name, const std::string& type) {
        text += "DECLARE VARIABLE " + p_ + name + " " + type + ";\n";
    };
    for (std::size_t c = 0; c < kColumns; ++c) {
        declare("N" + N(c), db::packed::TextType(std::max<std::size_t>(db::packed::Longest(digits_[c]), 1)));
        declare("O" + N(c), db::packed::TextType(kOldValue));
        declare("K" + N(c), db::packed::TextType(kOldValue));
    }
    declare("TEXT", db::packed::TextType(kTextBytes));
    declare("LAST", db::packed::TextType(kOldValue));
    declare("MARKS", db::packed::TextType(std::max<std::size_t>(rows_, 1)));
    for (const char* name : {"AT", "NEXT", "RANK", "HAVE", "FOUND", "ROWS", "ORDERED", "LENGTH", "MUNICIPALITIES",
                             "FOREIGN", "FAIL"}) {
        declare(name, "INTEGER");
    }
    if (send_) {
        for (std::size_t c = 0; c < kColumns; ++c) declare("S" + N(c), db::packed::TextType(kSentValue));
        declare("BUFFER", db::packed::TextType(kTextBytes));
        declare("ONE", db::packed::TextType(kTextBytes));
        for (const char* name : {"OUT", "LISTED", "FULL"}) declare(name, "INTEGER");
    }
    return text;
}

std::string Walk::Statements() const {
    std::string sql = Fill(R"(  {{P}}ROWS = 0; {{P}}ORDERED = 1; {{P}}MARKS = ''; {{P}}LAST = '';
  {{P}}TEXT = ''; {{P}}AT = 1; {{P}}NEXT = 0; {{P}}RANK = 0; {{P}}HAVE = 0; {{P}}FOUND = 0;
  {{P}}MUNICIPALITIES = 0; {{P}}FOREIGN = 0;
{{START_SENDING}}{{NEXT_NEW_ROW}}  FOR SELECT C.CODICE, C.PROVINCIA, C.COMUNE, C.CAP, C.PREFISSO FROM COMUNI C ORDER BY C.CODICE
INTO :{{P}}O0, :{{P}}O1, :{{P}}O2, :{{P}}O3, :{{P}}O4 DO
  BEGIN
{{NULLS_AS_EMPTY}}    IF ({{P}}ROWS > 0 AND {{P}}O0 < {{P}}LAST) THEN {{P}}ORDERED = 0;
{{P}}LAST = {{P}}O0;
{{P}}ROWS = {{P}}ROWS + 1;
WHILE ({{P}}HAVE = 1 AND {{P}}N0 < {{P}}O0) DO
BEGIN
{{SETTLE}}{{NEXT_NEW_ROW}}    END
IF ({{P}}HAVE = 1 AND {{P}}N0 = {{P}}O0) THEN
BEGIN
  IF ({{P}}FOUND <> 1 AND {{SAME}}) THEN
  BEGIN
    IF ({{P}}FOUND = 2) THEN
    BEGIN
{{REMOVE_KEPT}}        END
    {{P}}FOUND = 1;
  END
  ELSE IF ({{P}}FOUND = 0) THEN
  BEGIN
{{KEEP}}        {{P}}FOUND = 2;
  END
  ELSE
  BEGIN
{{REMOVE_OLD}}      END
END
ELSE
BEGIN
{{REMOVE_OLD}}    END
  END
  WHILE ({{P}}HAVE = 1) DO
  BEGIN
{{SETTLE}}{{NEXT_NEW_ROW}}  END
{{STOP_SENDING}}  -- A table the server orders otherwise than the program sorted the new rows
  -- (a collation of the column's own): the walk went wrong, and so does the block.
  IF ({{P}}ORDERED = 0) THEN {{P}}FAIL = CAST('AC$UNORDERED' AS INTEGER);
)");
    return sql;
}

std::string Walk::Fill(const char* sqlTemplate) const {
    std::string nulls, same = "(", keep, readNew;
    for (std::size_t c = 0; c < kColumns; ++c) {
        const std::string old = p_ + "O" + N(c);
        nulls += "    IF (" + old + " IS NULL) THEN " + old + " = '';\n";
        keep += "        " + p_ + "K" + N(c) + " = " + old + ";\n";
        if (c > 0 && (c < 4 || comparePrefix_)) {
            same += std::string(same.size() > 1 ? " AND " : "") + old + " = " + p_ + "N" + N(c);
        }
        readNew += db::packed::ReadValueSql(p_ + "TEXT", p_ + "AT", p_ + "N" + N(c), digits_[c], false,
                                            p_ + "LENGTH", "    ");
    }
    same += ")";
    const std::string nextNewRow = db::FillSql(R"(  IF ({{P}}RANK = {{ROWS}}) THEN {{P}}HAVE = 0;
  ELSE
  BEGIN
IF ({{P}}AT > CHAR_LENGTH({{P}}TEXT)) THEN
BEGIN
  {{P}}TEXT = {{PICK}};
  {{P}}NEXT = {{P}}NEXT + 1;
  {{P}}AT = 1;
END
{{READ}}    {{P}}RANK = {{P}}RANK + 1; {{P}}HAVE = 1; {{P}}FOUND = 0;
  END
)",
                                               {{"P", p_}, {"ROWS", N(rows_)}, {"PICK", texts_.Pick(p_ + "NEXT")},
                                                {"READ", readNew}});
    const std::string settle = db::FillSql(R"(    IF ({{P}}FOUND = 1) THEN {{P}}MARKS = {{P}}MARKS || '=';
ELSE IF ({{P}}FOUND = 2) THEN
BEGIN
  {{P}}MARKS = {{P}}MARKS || '*';
{{SEND_KEPT}}    END
ELSE {{P}}MARKS = {{P}}MARKS || '+';
)",
                                           {{"P", p_}, {"SEND_KEPT", Send("D", "K", false)}});
    return db::FillSql(sqlTemplate, {{"P", p_},
                                     {"START_SENDING", send_ ? db::FillSql("  {{P}}BUFFER = ''; {{P}}OUT = 0; "
                                                                           "{{P}}LISTED = 0; {{P}}FULL = 0;\n",
                                                                           {{"P", p_}})
                                                             : ""},
                                     {"NEXT_NEW_ROW", nextNewRow},
                                     {"NULLS_AS_EMPTY", nulls},
                                     {"SETTLE", settle},
                                     {"SAME", same},
                                     {"REMOVE_KEPT", Removed("K")},
                                     {"KEEP", keep},
                                     {"REMOVE_OLD", Removed("O")},
                                     {"STOP_SENDING", send_ ? StoreBuffer("  ", true) : ""}});
}

std::string Walk::Removed(const std::string& row) const {
    return db::FillSql(R"(        IF ({{P}}{{ROW}}1 = 'EE') THEN {{P}}FOREIGN = {{P}}FOREIGN + 1;
    ELSE {{P}}MUNICIPALITIES = {{P}}MUNICIPALITIES + 1;
{{SEND}})",
                       {{"P", p_}, {"ROW", row}, {"SEND", Send("R", row, true)}});
}

std::string Walk::Send(const std::string& kind, const std::string& row, bool listed) const {
    if (!send_) return std::string();
    // Each value cut first into a text of its own: the record's length
    // is then what the server can hold.
    std::string cut, record = "'1" + kind + "'";
    for (std::size_t c = 0; c < kColumns; ++c) {
        cut += "          " + p_ + "S" + N(c) + " = SUBSTRING(" + p_ + row + N(c) + " FROM 1 FOR " + N(kSentValue) +
               ");\n";
        record += " || " + db::packed::ValueSql(p_ + "S" + N(c), kSentDigits);
    }
    return db::FillSql(R"(        IF ({{LISTED_ONLY}}) THEN
    BEGIN
{{CUT}}          {{P}}ONE = {{RECORD}};
      IF (CHAR_LENGTH({{P}}BUFFER) + CHAR_LENGTH({{P}}ONE) > {{BYTES}}) THEN
      BEGIN
{{STORE}}          END
      {{P}}BUFFER = {{P}}BUFFER || {{P}}ONE;
      {{COUNT}}
    END
)",
                       {{"P", p_},
                        {"LISTED_ONLY", listed ? p_ + "LISTED < " + N(kListedChanges) : "1 = 1"},
                        {"CUT", cut},
                        {"RECORD", record},
                        {"BYTES", N(kTextBytes)},
                        {"STORE", StoreBuffer("            ", false)},
                        {"COUNT", listed ? p_ + "LISTED = " + p_ + "LISTED + 1;" : ""}});
}

std::string Walk::StoreBuffer(const std::string& indent, bool last) const {
    std::string sql = indent + (last ? "IF (" + p_ + "BUFFER <> '') THEN\n" + indent + "BEGIN\n" : "");
    sql += indent + "  ";
    for (std::size_t t = 0; t < kOldTexts; ++t) {
        sql += "IF (" + p_ + "OUT = " + N(t) + ") THEN AC$OLD" + N(t) + " = " + p_ + "BUFFER; ELSE ";
    }
    sql += p_ + "FULL = 1;\n" + indent + "  " + p_ + "OUT = " + p_ + "OUT + 1;\n" + indent + "  " + p_ +
           "BUFFER = '';\n";
    if (last) sql += indent + "END\n";
    return sql;
}

std::string OldTextsOutputs() {
    std::string text;
    for (std::size_t t = 0; t < kOldTexts; ++t) text += ", AC$OLD" + N(t) + " " + db::packed::TextType(kTextBytes);
    return text + ", AC$FULL INTEGER";
}

std::string OldTextsStart() {
    std::string text;
    for (std::size_t t = 0; t < kOldTexts; ++t) text += "  AC$OLD" + N(t) + " = '';\n";
    return text;
}

}  // namespace table_walk
