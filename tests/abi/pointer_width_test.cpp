// Pointer-sized values cross the interface whole. On 64-bit Windows `long` and `DWORD` are 32
// bits wide while pointers are 64, so a value kept in either on its way through would lose its
// upper half; the callers' contexts are often heap addresses above 4 GiB.
#include "talvex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Seen {
  std::vector<void *> contexts;
};

Seen *seen = nullptr;

int LXAPI sourceOfA(void *context) {
  seen->contexts.push_back(context);
  return 'A';
}

int LXAPI sinkRecording(void *context, int) {
  seen->contexts.push_back(context);
  return 0;
}

// A context with bits set in both halves of a 64-bit pointer (on a 32-bit system, its low half).
void *highContext() {
  return reinterpret_cast<void *>(static_cast<std::uintptr_t>(0xF0E1D2C3B4A59687ull));
}

TEST(PointerWidth, CallbackContextsArriveWhole) {
  Seen record;
  seen = &record;
  int end = -1;
  EXPECT_EQ(lxwget(1252, sourceOfA, highContext(), &end), u'A');
  EXPECT_EQ(end, 0);
  // U+00E9 is one byte in code page 1252, U+4E00 two in code page 936.
  EXPECT_EQ(lxwput(1252, 0xE9, sinkRecording, highContext()), 1);
  EXPECT_EQ(lxwput(936, 0x4E00, sinkRecording, highContext()), 2);
  seen = nullptr;
  ASSERT_EQ(record.contexts.size(), 4u);
  for (void *context : record.contexts) EXPECT_EQ(context, highContext());
}

}  // namespace
