// locale_test.cpp: the error type, the owning locale handle and the character set ids of the
// C++ interface, each against the C call it wraps.
#include "cxx/cxx_fixture.h"
#include "platform/data_file.h"

#include <cstring>

namespace talvex::test {
namespace {

TEST(CxxError, CarriesCodeAndName) {
  struct Row {
    int code;
    const char *name;
  };
  const Row rows[] = {
      {LXERR_NOENTRY, "LXERR_NOENTRY"}, {LXERR_NOBOOT, "LXERR_NOBOOT"},     {LXERR_FORMAT, "LXERR_FORMAT"},
      {LXERR_NOTUCS2, "LXERR_NOTUCS2"}, {LXERR_LOCALE, "LXERR_LOCALE"},     {LXERR_NODIGITS, "LXERR_NODIGITS"},
      {LXERR_NOROOM, "LXERR_NOROOM"},   {LXERR_INVALID, "LXERR_INVALID"},   {LXERR_NOCHARSET, "LXERR_NOCHARSET"},
      {-3, "LXERR_UNKNOWN"},            {0, "LXERR_UNKNOWN"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_STREQ(statusName(r.code), r.name);
    Error e(r.code, "lxTest", "detail");
    EXPECT_EQ(e.code(), r.code);
    EXPECT_STREQ(e.name(), r.name);
    EXPECT_EQ(std::string(e.what()), std::string("lxTest: ") + r.name + " (" + std::to_string(r.code) + "): detail");
  }
  // An Error is a std::runtime_error.
  EXPECT_THROW(throw Error(LXERR_NOROOM, "lxTest"), std::runtime_error);
}

using CxxLocale = DataTest;

TEST_F(CxxLocale, MadeEveryWayGivesTheSortOfTheCCall) {
  // The attribute bytes tell the sorts apart: MINI has 7, 1, 0, 9.
  Locale byWideName = Locale::named(enUS, u"MINI");
  Locale byName = Locale::namedAnsi(enUS, std::string_view("mini"));  // names fold A..Z
  Locale byLanguage = Locale::forLanguage(enUS);
  dir_.setDefaultSort("MINI");
  Locale fromEnv = Locale::fromEnvironment(deDE);
  for (const Locale *l : {&byWideName, &byName, &byLanguage, &fromEnv}) {
    ASSERT_TRUE(*l);
    for (int selector = 0; selector < 4; ++selector) EXPECT_EQ(l->info(selector), lxlinfo(l->get(), selector));
    EXPECT_EQ(l->info(0), 7);
    EXPECT_EQ(l->info(3), 9);
  }
  EXPECT_EQ(fromEnv.lcid(), deDE);
  EXPECT_EQ(Locale::forLanguage(deDE).info(1), 1);  // WIDE, the default of German
}

TEST_F(CxxLocale, FailuresThrow) {
  expectError(LXERR_NOENTRY, "LXERR_NOENTRY", [] { Locale::named(enUS, u"NOSUCH"); });
  expectError(LXERR_NOENTRY, "LXERR_NOENTRY", [] { Locale::namedAnsi(enUS, std::string_view("NOSUCH")); });
  // Longer than the 19 ANSI bytes that the wide form converts a name into.
  expectError(LXERR_NOENTRY, "LXERR_NOENTRY", [] { Locale::named(enUS, u"MINIMINIMINIMINIMINI"); });
  expectError(LXERR_NOENTRY, "LXERR_NOENTRY", [] { Locale::fromEnvironment(enUS); });  // NLS_SORT unset
  expectError(LXERR_NOENTRY, "LXERR_NOENTRY", [] { Locale::forLanguage(0x0411); });   // no default sort
  Locale mini = Locale::named(enUS, u"MINI");
  expectError(LXERR_NOENTRY, "LXERR_NOENTRY", [&] { mini.info(4); });
  expectError(LXERR_NOENTRY, "LXERR_NOENTRY", [&] { mini.info(-1); });
  Locale empty;
  expectError(LXERR_INVALID, "LXERR_INVALID", [&] { empty.info(0); });
}

// The sort file is removed once a handle holds the sort: a new handle of that sort can then be
// made exactly while some handle still holds a reference, which shows when each Locale gave its
// handle back.
TEST_F(CxxLocale, MoveHandsOverTheHandleAndDestroysExactlyOnce) {
  // A sort without handles keeps its table, but a request a second later looks at the file, which
  // is gone; while a handle holds the table, the request takes it as it is.
  auto sortLoads = [] {
    faults::advanceClock(1001);
    LXHANDLE h = lxlgetA(enUS, "MINI");
    if (!h) return false;
    lxldestroy(h);
    return true;
  };
  Locale a = Locale::named(enUS, u"MINI");
  LXHANDLE handle = a.get();
  dir_.remove(sortFileName(miniId));
  ASSERT_TRUE(sortLoads());

  Locale b(std::move(a));
  EXPECT_FALSE(a);
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(b.get(), handle);
  EXPECT_EQ(b.lcid(), enUS);
  EXPECT_TRUE(sortLoads());

  Locale c;
  c = std::move(b);
  EXPECT_FALSE(b);
  EXPECT_EQ(c.get(), handle);
  Locale &alias = c;
  c = std::move(alias);  // self-move keeps the handle
  EXPECT_EQ(c.get(), handle);
  EXPECT_TRUE(sortLoads());

  // Assigning over a Locale destroys its handle: the last reference goes.
  c = Locale();
  EXPECT_FALSE(c);
  EXPECT_FALSE(sortLoads());
}

TEST_F(CxxLocale, ReleaseGivesUpOwnership) {
  Locale a = Locale::named(enUS, u"MINI");
  dir_.remove(sortFileName(miniId));
  LXHANDLE h = a.release();
  EXPECT_FALSE(a);
  a.reset();  // an empty Locale destroys nothing
  ASSERT_NE(lxlinfo(h, 0), -1);
  EXPECT_EQ(lxldestroy(h), 1);
  {
    Locale scoped = Locale::namedAnsi(enUS, std::string_view("EMPTY"));
    dir_.remove(sortFileName(emptyId));
  }
  // The destructor gave the last reference back, so a request a second later looks at the sort's
  // file again, and it is gone.
  faults::advanceClock(1001);
  EXPECT_EQ(lxlgetA(enUS, "EMPTY"), nullptr);
}

TEST_F(CxxLocale, CharsetIdsAsTheCCall) {
  EXPECT_EQ(codePageOfCharset(31), lxgcpid(31));
  EXPECT_EQ(codePageOfCharset(31), 1252);  // the first of two entries
  EXPECT_EQ(charsetOfCodePage(65001), 871);
  EXPECT_EQ(charsetOfCodePage(850), lxgcsid(850));
  expectError(LXERR_NOCHARSET, "LXERR_NOCHARSET", [] { codePageOfCharset(99); });
  expectError(LXERR_NOENTRY, "LXERR_NOENTRY", [] { charsetOfCodePage(437); });
}

TEST(CxxCharsetIds, WithoutBootFile) {
  LingDataDir emptyDir;
  expectError(LXERR_NOBOOT, "LXERR_NOBOOT", [] { codePageOfCharset(31); });
  expectError(LXERR_NOBOOT, "LXERR_NOBOOT", [] { charsetOfCodePage(1252); });
}

}  // namespace
}  // namespace talvex::test
