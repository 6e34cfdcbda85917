// The SQLite extension, loaded into the real sqlite3 library: every function with its NULL,
// locale and error cases, round trips, and the collations against the sort keys.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs SQL through a real SQLite connection that has the extension loaded, and compares the
// results as text. The fixture opens a fresh in-memory database for each of its tests.
// Table-driven tests wrap an expression in quote(), send it through one() and rows(), and compare
// the string with the expected one. Errors come back along the same path as strings starting with
// "error: ", so failures are checked like values. The later tests build tables with exec() for
// round trips, collation order and indexes. The thread test opens its own connections and does not
// use the fixture.
class Sqlite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // SQLite refuses sqlite3_load_extension until this is switched on. The option opens only the C
    // call and leaves the SQL function load_extension() as it was, so the order of these two calls
    // matters.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    char *error = nullptr;
    // With a null entry point SQLite finds the init function by its default names. A failed ASSERT
    // here keeps the test body from running, and the streamed text shows SQLite's reason.
    ASSERT_EQ(sqlite3_load_extension(db, TALVEX_SQLITE_MODULE, nullptr, &error), SQLITE_OK) << (error ? error : "");
  }
  // sqlite3_close refuses to close while statements are open, so rows() has to finalize whatever
  // it prepares.
  void TearDown() override { sqlite3_close(db); }

  // The rows of a query, each row's columns joined by '|', NULL written as NULL; on failure the
  // error message prefixed with "error: ".
  std::vector<std::string> rows(const std::string &sql) {
    std::vector<std::string> out;
    sqlite3_stmt *st = nullptr;
    // Only the first statement of the text is compiled, so scripts with several statements go
    // through exec(). On failure st stays null and there is nothing to finalize before returning.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      return {std::string("error: ") + sqlite3_errmsg(db)};
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        if (i) row += '|';
        // SQLite converts the column to text here, and the pointer holds only until the next step
        // or finalize, so the text is copied into row at once. A null pointer means SQL NULL. The
        // text 'NULL' would look the same, which is why the value tables go through quote(): it
        // gives NULL for one and 'NULL' in quotes for the other.
        const unsigned char *text = sqlite3_column_text(st, i);
        row += text ? reinterpret_cast<const char *>(text) : "NULL";
      }
      out.push_back(row);
    }
    // An error in the middle of the query replaces the rows gathered so far, so a caller never
    // sees a partial result. The message is read before finalize, while it still belongs to the
    // failed step.
    if (rc != SQLITE_DONE) out = {std::string("error: ") + sqlite3_errmsg(db)};
    sqlite3_finalize(st);
    return out;
  }
  // An error is a single-element vector and therefore passes through unchanged. Any other row
  // count turns into text such as "rows: 0", which matches no expected value and shows the count
  // in the failure.
  std::string one(const std::string &sql) {
    std::vector<std::string> r = rows(sql);
    return r.size() == 1 ? r[0] : "rows: " + std::to_string(r.size());
  }
  // Runs several statements separated by semicolons. The ASSERT leaves only this function, and the
  // failure it records still fails the calling test.
  void exec(const std::string &sql) {
    char *error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << "\n" << sql;
  }

  sqlite3 *db = nullptr;
};

struct Row {
  const char *sql;   // an expression
  const char *want;  // its value through quote(); "error: ..." for the start of an error message
};

// The German rows name one locale in four ways: 'de_DE', 'de-DE', the number 1031 and its
// hexadecimal text '0x0407' (4 * 256 + 7 = 1031). Text that looks like a number is read as a
// Julian day: '2451544.5' is half a day before noon of 2000-01-01, hence 00:00. In the SSSSS row,
// 86400 seconds are 24 * 3600, a full day, so the result moves to 2 January.
const Row dateRows[] = {
    {"talvex_date('2024-03-05 14:07:09', 'DD-MON-YYYY HH24:MI:SS')", "'05-MAR-2024 14:07:09'"},
    {"talvex_date('2024-03-05T14:07', 'HH24:MI:SS')", "'14:07:00'"},
    {"talvex_date('2024-03-05 14:07:09.987', 'SS')", "'09'"},  // fractions dropped, not rounded
    {"talvex_date('2024-03-05 23:30:00-02:00', 'YYYY-MM-DD HH24:MI')", "'2024-03-06 01:30'"},  // to UTC
    {"talvex_date('2024-03-05 01:30Z', 'YYYY-MM-DD HH24:MI')", "'2024-03-05 01:30'"},
    {"talvex_date('12:30', 'YYYY-MM-DD HH24:MI')", "'2000-01-01 12:30'"},
    {"talvex_date(2451545.0, 'YYYY-MM-DD HH24:MI:SS')", "'2000-01-01 12:00:00'"},  // Julian days begin at noon
    {"talvex_date(2451545, 'J')", "'2451545'"},
    {"talvex_date('2451544.5', 'YYYY-MM-DD HH24:MI')", "'2000-01-01 00:00'"},
    {"talvex_date(julianday('2024-02-29'), 'DD.MM.YYYY')", "'29.02.2024'"},
    {"talvex_date('2023-02-29', 'DD.MM.YYYY')", "'01.03.2023'"},  // as SQLite reads it
    {"talvex_date('2024-03-05', 'FMDay, DD. Month YYYY', 'de_DE')", "'Dienstag, 5. März 2024'"},
    {"talvex_date('2024-03-05', 'FMDay', 'de-DE')", "'Dienstag'"},
    {"talvex_date('2024-03-05', 'FMDay', 1031)", "'Dienstag'"},
    {"talvex_date('2024-03-05', 'FMDay', '0x0407')", "'Dienstag'"},
    {"talvex_date('2024-03-05', 'FMDay', 'sv_SE')", "'Tisdag'"},
    {"talvex_date('2024-03-05', 'FMDAY')", "'TUESDAY'"},
    {"talvex_date(NULL, 'DD')", "NULL"},
    {"talvex_date('2024-03-05', NULL)", "NULL"},
    {"talvex_date('2024-03-05', 'DD', NULL)", "NULL"},
    {"talvex_date('now', 'DD')", "error: talvex_date: 'now' is not a date"},
    {"talvex_date('2024-13-01', 'DD')", "error: talvex_date: '2024-13-01' is not a date"},
    {"talvex_date('2024-03-05 25:00', 'DD')", "error: talvex_date: '2024-03-05 25:00' is not a date"},
    {"talvex_date(-1, 'DD')", "error: talvex_date: '-1' is not a date"},
    {"talvex_date(x'00', 'DD')", "error: talvex_date:"},
    {"talvex_date('2024-03-05', 'DD', 'xx_YY')", "error: talvex_date: unknown locale 'xx_YY'"},
    {"talvex_parse_date('05-MAR-1999', 'DD-MON-YYYY')", "'1999-03-05 00:00:00'"},
    {"talvex_parse_date('05-mar-1999 23:59:58', 'DD-MON-YYYY HH24:MI:SS')", "'1999-03-05 23:59:58'"},
    {"talvex_parse_date('5. März 1999', 'FMDD. Month YYYY', 'de_DE')", "'1999-03-05 00:00:00'"},
    {"talvex_parse_date('29.02.2000', 'DD.MM.YYYY')", "'2000-02-29 00:00:00'"},
    // Fields the model leaves out are those of 2000-01-01; short years complete from 2000.
    {"talvex_parse_date('03-15', 'MM-DD')", "'2000-03-15 00:00:00'"},
    {"talvex_parse_date('97', 'YY')", "'2097-01-01 00:00:00'"},
    {"talvex_parse_date('97', 'RR')", "'1997-01-01 00:00:00'"},
    {"talvex_parse_date('86400', 'SSSSS')", "'2000-01-02 00:00:00'"},  // the midnight ending the day
    {"talvex_parse_date('2451545', 'J')", "'2000-01-01 00:00:00'"},
    {"talvex_parse_date(NULL, 'DD')", "NULL"},
    {"talvex_parse_date('32-01-2000', 'DD-MM-YYYY')",
     "error: talvex_parse_date: the text '32-01-2000' does not match the date model 'DD-MM-YYYY'"},
    {"talvex_parse_date('31-02-2000', 'DD-MM-YYYY')", "error: talvex_parse_date: the text '31-02-2000' names no date"},
    {"talvex_parse_date('29.02.1900', 'DD.MM.YYYY')", "error: talvex_parse_date: the text '29.02.1900' names no date"},
    {"talvex_parse_date('', 'DD')", "error: talvex_parse_date: the text '' does not match"},
    {"talvex_parse_date('2', 'Q')", "error: talvex_parse_date: the date model 'Q' cannot be read"},
    {"talvex_parse_date('05', 'DD', 'nowhere')", "error: talvex_parse_date: unknown locale 'nowhere'"},
};

// The quotes in the expected text also check the type. A parsed number is an integer where it fits
// 64 bits, a real where a double keeps its digits, and otherwise text: 9223372036854775807 is the
// largest integer, so one more comes back in quotes. Without FM a positive number keeps a blank
// where the minus would stand, as in ' 1.234,50' against '-1,234.50'.
const Row numberRows[] = {
    {"talvex_number(1234.5, '9G999D99', 'de-DE')", "' 1.234,50'"},
    {"talvex_number(-1234.5, '9G999D99')", "'-1,234.50'"},
    {"talvex_number('0.05', 'FM990D00')", "'0.05'"},
    {"talvex_number(12, 'RN')", "'            XII'"},
    // Integers are exact, and a real is its shortest decimal text, not its binary expansion.
    {"talvex_number(9223372036854775807, 'FM9999999999999999999')", "'9223372036854775807'"},
    {"talvex_number(0.1, 'FM0D99999999999999999999')", "'0.1'"},
    {"talvex_number('-123456789012345678901234.5', 'FMS999999999999999999999999D9')", "'-123456789012345678901234.5'"},
    {"talvex_number(NULL, '9')", "NULL"},
    {"talvex_number(1, NULL)", "NULL"},
    {"talvex_number(99999, '999')", "error: talvex_number: the value '99999' cannot be written with the number model '999'"},
    {"talvex_number(1, 'XYZ')", "error: talvex_number: the number model 'XYZ' cannot be read"},
    {"talvex_number('abc', '9')", "error: talvex_number: 'abc' is not a number"},
    {"talvex_number('1e400', '9')", "error: talvex_number: '1e400' is out of range"},
    {"talvex_number(x'31', '9')", "error: talvex_number: a BLOB is not a number"},
    {"talvex_number(1, '9', 'xx')", "error: talvex_number: unknown locale 'xx'"},
    {"talvex_parse_number('1.234,50', '9G999D99', 'de_DE')", "1234.5"},
    {"typeof(talvex_parse_number('1.234,50', '9G999D99', 'de_DE'))", "'real'"},
    {"typeof(talvex_parse_number('1234', '9999'))", "'integer'"},
    {"talvex_parse_number('-9223372036854775808', 'S9999999999999999999')", "-9223372036854775808"},
    {"typeof(talvex_parse_number('-9223372036854775808', 'S9999999999999999999'))", "'integer'"},
    // One beyond 64 bits, and more digits than a double keeps: the exact text.
    {"talvex_parse_number('9223372036854775808', '9999999999999999999')", "'9223372036854775808'"},
    {"talvex_parse_number('0.1000000000000000000001', '9D9999999999999999999999')", "'0.1000000000000000000001'"},
    {"typeof(talvex_parse_number('0.1', '9D9'))", "'real'"},
    {"talvex_parse_number('0', '9')", "0"},
    {"talvex_parse_number(NULL, '9')", "NULL"},
    {"talvex_parse_number('12x', '99')", "error: talvex_parse_number: the text '12x' does not match the number model '99'"},
    {"talvex_parse_number('12', 'XYZ')", "error: talvex_parse_number: the number model 'XYZ' cannot be read"},
};

const Row caseRows[] = {
    {"talvex_upper('straße')", "'STRASSE'"},
    {"talvex_lower('ÄPFEL Und BIRNEN')", "'äpfel und birnen'"},
    {"talvex_initcap('hello wORLD')", "'Hello World'"},
    {"talvex_upper('istanbul', 'tr_TR')", "'İSTANBUL'"},
    {"talvex_lower('ISTANBUL', 'tr_TR')", "'ıstanbul'"},
    {"talvex_upper('istanbul', 'en_US')", "'ISTANBUL'"},
    {"talvex_upper('')", "''"},
    {"talvex_upper(NULL)", "NULL"},
    {"talvex_upper('a', NULL)", "NULL"},
    {"talvex_lower('A', 'xx_XX')", "error: talvex_lower: unknown locale 'xx_XX'"},
};

// The rows compare keys with each other and do not spell out their bytes, so they fix the order
// and not the encoding. SQLite compares blobs byte by byte and yields 1 when the relation holds.
// An empty text still gives a blob, unlike NULL.
const Row sortKeyRows[] = {
    {"talvex_sortkey('Apfel', 'GERMAN_DIN') < talvex_sortkey('Birne', 'GERMAN_DIN')", "1"},
    {"talvex_sortkey('Äpfel', 'GERMAN_DIN') < talvex_sortkey('Apfel', 'GERMAN_DIN')", "1"},  // ä as ae
    {"talvex_sortkey('Äpfel', 'SWEDISH') > talvex_sortkey('Zebra', 'SWEDISH')", "1"},      // ä after z
    {"talvex_sortkey('Apfel', 'german_din') = talvex_sortkey('Apfel', 'GERMAN_DIN')", "1"},
    {"typeof(talvex_sortkey('', 'GENERIC'))", "'blob'"},
    {"talvex_sortkey(NULL, 'GENERIC')", "NULL"},
    {"talvex_sortkey('a', NULL)", "NULL"},
    {"talvex_sortkey('a', 'NO_SUCH')", "error: talvex_sortkey: no linguistic sort 'NO_SUCH'"},
};

}  // namespace

// Each row's expression through quote(): its value, or the start of its error message.
#define TALVEX_CHECK_ROWS(table)                                              \
  for (const Row &r : table) {                                                \
    SCOPED_TRACE(r.sql);                                                      \
    const std::string got = one(std::string("SELECT quote(") + r.sql + ")");  \
    const std::string want = r.want;                                          \
    if (want.rfind("error: ", 0) == 0) EXPECT_EQ(got.substr(0, want.size()), want) << got; \
    else EXPECT_EQ(got, want);                                                \
  }

// The macro calls one(), so it works only inside a test of this fixture. Its checks are EXPECTs,
// so a failing row does not stop the later ones, and the trace names the expression. An expected
// error is compared over its own length only: "error: talvex_date:" checks the first 19 characters
// and accepts any ending.
TEST_F(Sqlite, Dates) { TALVEX_CHECK_ROWS(dateRows) }
TEST_F(Sqlite, Numbers) { TALVEX_CHECK_ROWS(numberRows) }
TEST_F(Sqlite, Case) { TALVEX_CHECK_ROWS(caseRows) }
TEST_F(Sqlite, SortKeys) { TALVEX_CHECK_ROWS(sortKeyRows) }

// A value written under a model and read back under the same model is the value again.
TEST_F(Sqlite, RoundTrips) {
  // The values are written exactly as talvex_parse_date returns them, because the comparison is
  // textual. A model may leave out only fields that equal the defaults: the German row has no SS
  // and works because its seconds are 00.
  exec("CREATE TABLE d(v TEXT, m TEXT, l TEXT);"
       "INSERT INTO d VALUES ('2024-03-05 14:07:09', 'DD-MON-YYYY HH24:MI:SS', 'en_US'),"
       " ('1999-12-31 23:59:59', 'YYYYMMDDHH24MISS', 'en_US'),"
       " ('0001-01-01 00:00:00', 'J SSSSS', 'en_US'),"
       " ('2000-02-29 08:05:00', 'FMDay DD Month YYYY HH24:MI', 'de_DE'),"
       " ('2010-10-10 10:10:10', 'DD/MON/YYYY HH24:MI:SS', 'sv_SE');");
  const std::vector<std::string> dates = rows("SELECT v, talvex_parse_date(talvex_date(v, m, l), m, l) FROM d");
  // A failing row turns the whole result into one error string, so the size check catches it and
  // prints the message.
  ASSERT_EQ(dates.size(), 5u) << dates[0];
  for (const std::string &row : dates) {
    // Neither the values nor the results contain '|', so the first one is the column separator.
    const std::size_t bar = row.find('|');
    ASSERT_NE(bar, std::string::npos) << row;
    EXPECT_EQ(row.substr(0, bar), row.substr(bar + 1));
  }
  // Column v has no declared type, so SQLite stores the integers, reals and texts as given. A TEXT
  // column would turn 1234.5 into text, and the quote() comparison would no longer check that the
  // type survives too.
  exec("CREATE TABLE n(v, m TEXT, l TEXT);"
       "INSERT INTO n VALUES (1234.5, '9G999D99', 'de_DE'), (-0.001, 'S0D999', 'en_US'),"
       " (9223372036854775807, '9999999999999999999', 'en_US'), (-42, 'FM999MI', 'en_US'),"
       " (1.5e-7, '9D9EEEE', 'en_US'), ('12345678901234567890.5', '99999999999999999999D9', 'en_US');");
  const std::vector<std::string> numbers =
      rows("SELECT quote(v), quote(talvex_parse_number(talvex_number(v, m, l), m, l)) FROM n");
  ASSERT_EQ(numbers.size(), 6u) << numbers[0];
  for (const std::string &row : numbers) {
    const std::size_t bar = row.find('|');
    ASSERT_NE(bar, std::string::npos) << row;
    EXPECT_EQ(row.substr(0, bar), row.substr(bar + 1));
  }
}

// Every collation orders as the sort keys do, equal keys by the bytes: the same words in the
// same order by `ORDER BY w COLLATE talvex_x` and `ORDER BY talvex_sortkey(w, 'X'), CAST(w AS BLOB)`.
TEST_F(Sqlite, CollationsFollowTheKeys) {
  // The list mixes case variants, accents, ligatures, punctuation, digits, the empty string and
  // several scripts, so that many keys tie or nearly tie. It holds 40 words, a number checked
  // again below.
  exec("CREATE TABLE w(w TEXT);"
       "INSERT INTO w VALUES ('Zebra'), ('Apfel'), ('apfel'), ('APFEL'), ('Äpfel'), ('Ärger'), ('Bär'), ('Baer'),"
       " ('Straße'), ('Strasse'), ('strasse'), ('ß'), ('ss'), ('Øre'), ('Åse'), ('Öl'), ('Ol'), ('Ökonom'),"
       " ('ch'), ('cz'), ('Čapek'), ('Łódź'), ('Lodz'), ('ñu'), ('nu'), ('Ýmir'), ('æble'), ('a-b'), ('ab'),"
       " ('a b'), ('10'), ('9'), (''), ('Ωmega'), ('Жук'), ('жук'), ('日本'), ('ไทย'), ('istanbul'), ('İzmir');");
  std::vector<std::string> sorts;
  for (const std::string &row : rows("SELECT name FROM pragma_collation_list WHERE name LIKE 'talvex_%' ORDER BY name"))
    sorts.push_back(row);
  // Every bundled sort has its collation.
  EXPECT_EQ(sorts.size(), 29u);
  for (const std::string &collation : sorts) {
    SCOPED_TRACE(collation);
    // Cuts off the seven characters of "talvex_", so talvex_german_din gives german_din. The
    // lower-case name works because talvex_sortkey ignores case in sort names.
    const std::string sort = collation.substr(7);
    const std::vector<std::string> byCollation = rows("SELECT w FROM w ORDER BY w COLLATE " + collation);
    const std::vector<std::string> byKey =
        rows("SELECT w FROM w ORDER BY talvex_sortkey(w, '" + sort + "'), CAST(w AS BLOB)");
    EXPECT_EQ(byCollation, byKey);
    // Two queries failing with the same message would compare equal above, so the count shows that
    // real rows were compared.
    ASSERT_EQ(byCollation.size(), 40u);
  }
  // Orders worked out by hand: ä as ae (DIN), ä as a with a mark (GENERIC), ä after z (Swedish).
  const char *five = "SELECT group_concat(w, ',') FROM (SELECT w FROM w WHERE w IN ('Zebra','Apfel','Äpfel','Ärger','Bär') ORDER BY w COLLATE ";
  // The appended text ends with the parenthesis that closes the subquery. With ä as ae, Äpfel and
  // Ärger sort as aepfel and aerger, both before apfel.
  EXPECT_EQ(one(std::string(five) + "talvex_german_din)"), "Äpfel,Ärger,Apfel,Bär,Zebra");
  // Here the mark counts only after the letters: Äpfel follows Apfel directly, and Ärger comes
  // later because r follows p.
  EXPECT_EQ(one(std::string(five) + "talvex_generic)"), "Apfel,Äpfel,Ärger,Bär,Zebra");
  EXPECT_EQ(one(std::string(five) + "talvex_swedish)"), "Apfel,Bär,Zebra,Äpfel,Ärger");
  // GERMAN_DIN keys put ss before ß, whatever a comparison of the two texts would say.
  EXPECT_EQ(one("SELECT 'ss' < 'ß' COLLATE talvex_german_din"), "1");
}

// Collations in indexes and UNIQUE constraints; deterministic functions in expression indexes
// and generated columns.
TEST_F(Sqlite, IndexesAndConstraints) {
  exec("CREATE TABLE u(w TEXT UNIQUE COLLATE talvex_generic);"
       "INSERT INTO u VALUES ('Apfel'), ('apfel'), ('Birne');");  // a tie of keys is not a duplicate
  // Only byte-identical text compares equal under the collation, so this insert breaks the
  // constraint while 'apfel' beside 'Apfel' did not.
  EXPECT_EQ(one("INSERT INTO u VALUES ('Apfel')"), "error: UNIQUE constraint failed: u.w");
  // The index uses another collation than the column, so only a query that names talvex_german_din
  // can take its order from it.
  exec("CREATE INDEX ui ON u(w COLLATE talvex_german_din)");
  const std::vector<std::string> plan = rows("EXPLAIN QUERY PLAN SELECT w FROM u ORDER BY w COLLATE talvex_german_din");
  ASSERT_FALSE(plan.empty());
  // A separate sort would appear as a later plan row, so finding the index in the last row shows
  // that the order comes from the index itself.
  EXPECT_NE(plan.back().find("USING COVERING INDEX ui"), std::string::npos) << plan.back();
  EXPECT_EQ(rows("SELECT w FROM u ORDER BY w COLLATE talvex_german_din"),
            (std::vector<std::string>{"Apfel", "apfel", "Birne"}));
  // SQLite accepts only deterministic functions in index expressions and generated columns, so the
  // success of these statements is itself a check. The STORED key is computed on insert, the
  // VIRTUAL column when it is read.
  exec("CREATE INDEX uk ON u(talvex_sortkey(w, 'GERMAN_DIN'));"
       "CREATE TABLE g(w TEXT, k BLOB GENERATED ALWAYS AS (talvex_sortkey(w, 'GENERIC')) STORED,"
       " up TEXT GENERATED ALWAYS AS (talvex_upper(w, 'de_DE')) VIRTUAL);"
       "INSERT INTO g(w) VALUES ('Birne'), ('apfel');");
  EXPECT_EQ(rows("SELECT w, up FROM g ORDER BY k"), (std::vector<std::string>{"apfel|APFEL", "Birne|BIRNE"}));
}

// Connections in several threads share the extension's handles and keep their results apart.
TEST(SqliteThreads, ConnectionsInParallel) {
  // Reports through out alone: if a step fails, the string stays empty and the comparison after
  // the joins shows it. Each call has its own connection, so the threads share nothing of SQLite's
  // handles.
  auto run = [](std::string &out) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) return;
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    if (sqlite3_load_extension(db, TALVEX_SQLITE_MODULE, nullptr, nullptr) == SQLITE_OK) {
      sqlite3_stmt *st = nullptr;
      // Builds 2000 pieces and joins them in collation order into one row, so case mapping, dates,
      // numbers and comparison all run side by side. For i = 1 the characters are 98, 229 and 104,
      // giving BÅH, followed by 02.01.2000 and 0.125.
      const char *sql =
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
          " SELECT group_concat(w, ',') FROM (SELECT talvex_upper(char(97 + i % 26, 228 + i % 3, 97 + i * 7 % 26), 'de_DE')"
          " || talvex_date(2451545 + i, 'DD.MM.YYYY') || talvex_number(i / 8.0, 'FM9990D999') AS w FROM n"
          " ORDER BY w COLLATE talvex_german_din)";
      // The text belongs to the statement, so it is copied into out before the finalize below.
      if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
  };
  std::string alone;
  run(alone);
  // Rules out an empty reference, which would equal the empty results of threads that failed too.
  ASSERT_GT(alone.size(), 2000u * 20);
  std::vector<std::string> results(4);
  std::vector<std::thread> threads;
  // std::thread copies its arguments, so std::ref is needed for the result to reach the vector.
  // The vector has its full size before the first thread starts and does not grow, so the
  // references stay valid and each thread writes its own element.
  for (std::string &r : results) threads.emplace_back(run, std::ref(r));
  // The strings may be read only after the joins, which also make the threads' writes visible
  // here.
  for (std::thread &t : threads) t.join();
  for (const std::string &r : results) EXPECT_EQ(r, alone);
}

// Text beyond the first 256 code points of case mapping and beyond the BMP: case mapping covers
// every script and supplementary characters travel as surrogate pairs.
const Row unicodeRows[] = {
    {"talvex_upper('łódź', 'pl_PL')", "'ŁÓDŹ'"},
    {"talvex_lower('ŁÓDŹ', 'pl_PL')", "'łódź'"},
    {"talvex_initcap('łódź wrocław', 'pl_PL')", "'Łódź Wrocław'"},
    {"talvex_upper('a😀b')", "'A😀B'"},
    {"talvex_sortkey('a😀', 'GENERIC') > talvex_sortkey('a', 'GENERIC')", "1"},
    {"talvex_parse_date('😀05-03-1999', '\"😀\"DD-MM-YYYY')", "'1999-03-05 00:00:00'"},
};
// In the last row the model's quoted literal has to match the same character in the text before
// the date fields are read.
TEST_F(Sqlite, AllOfUnicode) { TALVEX_CHECK_ROWS(unicodeRows) }
