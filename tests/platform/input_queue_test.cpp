// The input queue every display pushes into: the order of keys and pointer changes, and
// the rules a poll applies to them.
#include "platform/console/input_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace plx {
namespace {

TEST(InputQueue, EveryPressAndReleaseReachesAPollOfItsOwn) {
  InputQueue queue;
  queue.PushPointer({1, 100, 20});
  queue.PushPointer({0, 100, 20});
  queue.PushPointer({0, 200, 30});  // moves: only the latest is kept
  queue.PushPointer({0, 210, 40});
  EXPECT_EQ(queue.TakePointer().buttons, 1);
  EXPECT_EQ(queue.TakePointer().buttons, 0);
  const PointerState moved = queue.TakePointer();
  EXPECT_EQ(moved.x, 210);
  EXPECT_EQ(moved.y, 40);
  EXPECT_FALSE(queue.HasPointerChange());
  EXPECT_EQ(queue.TakePointer().x, 210) << "nothing new: the pointer as it is";
}

TEST(InputQueue, ChangesWhileThePointerWasHiddenAreNotReplayed) {
  InputQueue queue;
  queue.PushPointer({1, 300, 230});  // the click that opened an editor
  EXPECT_EQ(queue.TakePointer().buttons, 1);
  queue.PushPointer({0, 300, 230});
  queue.PushPointer({1, 300, 255});  // clicks on other lines while the editor ran
  queue.PushPointer({0, 300, 255});
  queue.PushPointer({1, 300, 330});
  queue.ForgetPointerChanges();  // the editor is done, the pointer shown again
  const PointerState now = queue.TakePointer();
  EXPECT_EQ(now.buttons, 1) << "held now: reported as held";
  EXPECT_EQ(now.y, 330);
  EXPECT_FALSE(queue.HasPointerChange());
}

TEST(InputQueue, APollDropsTheKeysThatCameBeforeWhatItReports) {
  InputQueue queue;
  queue.PushKey('1');  // typed with no field open
  queue.PushKey('2');
  queue.PushPointer({1, 180, 145});  // the click that opens the month
  queue.PushKey('0');                // typed into it
  queue.PushKey('7');
  EXPECT_EQ(queue.TakePointer().buttons, 1);
  ASSERT_TRUE(queue.HasKey());
  EXPECT_EQ(queue.TakeKey(), '0');
  EXPECT_EQ(queue.TakeKey(), '7');
  EXPECT_FALSE(queue.HasKey());
  queue.PushKey('x');  // after the editor: no one reads it
  queue.TakePointer();
  EXPECT_FALSE(queue.HasKey());
}

// Moves in a row are one change, at the latest position: keys typed between them came
// before what the poll reports.
TEST(InputQueue, KeysBetweenMovesCameBeforeTheMoveAPollReports) {
  InputQueue queue;
  queue.PushPointer({0, 5, 5});
  queue.PushKey('a');
  queue.PushPointer({0, 10, 10});
  EXPECT_EQ(queue.TakePointer().x, 10);
  EXPECT_FALSE(queue.HasKey());
}

// While nothing reads the keyboard the buffer holds 15 keys, as the PC's did; a key read
// takes a burst whole.
TEST(InputQueue, KeysBeyondFifteenAreLostUnlessAKeyReadWaits) {
  InputQueue queue;
  for (int i = 0; i < 20; ++i) queue.PushKey('a' + i);
  std::string kept;
  while (queue.HasKey()) kept += static_cast<char>(queue.TakeKey());
  EXPECT_EQ(kept, "abcdefghijklmno");
  queue.ReadingKeys(true);
  for (int i = 0; i < 80; ++i) queue.PushKey('x');
  int taken = 0;
  for (; queue.HasKey(); ++taken) queue.TakeKey();
  EXPECT_EQ(taken, 80);
}

}  // namespace
}  // namespace plx
