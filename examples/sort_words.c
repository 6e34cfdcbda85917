/* sort_words.c: the C interface of TALVEX in one small program.
 *
 * It prints, in this order:
 *   1. eight Spanish words in the traditional Spanish sort order (the default sort of LCID
 *      0x040A, from the bundled linguistic data): "ch" sorts after "c", "ll" after "l" and
 *      "ñ" after "n", and "Ávila" sorts with the a's;
 *   2. 5 March 1996, 13:04:05 written under the date model "Dy DD-Mon-YYYY HH24:MI:SS"
 *      (en-US), and the year, month and day read back from that text;
 *   3. 1234567.891 written under the number model "9G999G999D99" (en-US), and the value read back;
 *   4. the code page 1252 text "Grüße" converted to UTF-8 and to code page 850, as bytes in hex.
 * The words are UTF-8; everything else is ASCII. Every call that fails ends the program with
 * its status code.
 */
#include <talvex.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define WORDS 8
#define UNITS 32

static LXHANDLE spanish;

/* A word in UTF-8 and in UCS-2 (as the wide functions take it). */
struct Word {
  const char *utf8;
  LXWCHAR ucs2[UNITS];
  int length;
};

static int byLinguisticOrder(const void *a, const void *b) {
  const struct Word *x = (const struct Word *)a;
  const struct Word *y = (const struct Word *)b;
  return lxCompareStringW(spanish, 0, x->ucs2, x->length, y->ucs2, y->length);
}

static void check(int status, const char *what) {
  if (status < 0) {
    fprintf(stderr, "%s failed: status %d\n", what, status);
    exit(1);
  }
}

static void printHex(const char *label, const char *bytes, int count) {
  int i;
  printf("%s", label);
  for (i = 0; i < count; ++i) printf(" %02X", (unsigned)(unsigned char)bytes[i]);
  printf("\n");
}

int main(void) {
  static const char *const words[WORDS] = {"llama", "oso", "\xc3\xb1u", "chico", "luz", "nube", "cena",
                                           "\xc3\x81vila"};
  struct Word list[WORDS];
  SYSTEMTIME time, parsed;
  char text[64];
  char converted[32];
  int i, n;
  unsigned left;
  double value;

  /* 1. Linguistic sorting. */
  spanish = lxldefault(0x040A);
  if (spanish == NULL) {
    fprintf(stderr, "no Spanish sort: the linguistic data was not found\n");
    return 1;
  }
  for (i = 0; i < WORDS; ++i) {
    list[i].utf8 = words[i];
    list[i].length = (int)lxUTF8ToUCS2(list[i].ucs2, UNITS, (const unsigned char *)words[i],
                                       (unsigned)strlen(words[i]), &left);
  }
  qsort(list, WORDS, sizeof list[0], byLinguisticOrder);
  printf("sorted:");
  for (i = 0; i < WORDS; ++i) printf(" %s", list[i].utf8);
  printf("\n");
  lxldestroy(spanish);

  /* 2. A date to text and back. */
  memset(&time, 0, sizeof time);
  time.wYear = 1996;
  time.wMonth = 3;
  time.wDay = 5;
  time.wDayOfWeek = 2;
  time.wHour = 13;
  time.wMinute = 4;
  time.wSecond = 5;
  n = lxDateToStringA(0x0409, text, sizeof text, "Dy DD-Mon-YYYY HH24:MI:SS", &time);
  check(n, "lxDateToStringA");
  printf("date: %s\n", text);
  memset(&parsed, 0, sizeof parsed);
  check(lxStringToDateA(0x0409, &parsed, &time, text, -1, "Dy DD-Mon-YYYY HH24:MI:SS"), "lxStringToDateA");
  printf("read back: %04u-%02u-%02u %02u:%02u:%02u\n", parsed.wYear, parsed.wMonth, parsed.wDay, parsed.wHour,
         parsed.wMinute, parsed.wSecond);

  /* 3. A number to text and back; the number formatters write no NUL. */
  n = lxFloatToStringA(0x0409, text, sizeof text - 1, 1234567.891, "9G999G999D99");
  check(n, "lxFloatToStringA");
  text[n] = '\0';
  printf("number: [%s]\n", text);
  value = lxStringToFloatA(0x0409, text, n, "9G999G999D99");
  printf("read back: %.2f\n", value);

  /* 4. Code pages: "Grüße" in code page 1252. */
  n = lxgcnv(converted, sizeof converted, 65001, "Gr\xfc\xdf" "e", 5, 1252);
  check(n, "lxgcnv");
  printHex("1252 -> UTF-8:", converted, n);
  n = lxgcnv(converted, sizeof converted, 850, "Gr\xfc\xdf" "e", 5, 1252);
  check(n, "lxgcnv");
  printHex("1252 -> 850:", converted, n);
  return 0;
}
