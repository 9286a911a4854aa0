// The file layout written for new files, appends and rewrites, and the checks of loading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "save/save_file_build.h"
#include "save/save_file_read.h"
#include "save/slot_stream.h"
#include "save_test_util.h"

namespace mv {
namespace {

using test::directory_entry;
using test::prepare;
using test::u32_at;

// Only for builds that must succeed, as any fault fails the test. A null old file means a new one.
// The result is a separate vector, so a test may assign it back to the file it passed in.
std::vector<uint8_t> build(const std::vector<uint8_t>* old, const PendingSlots& pending) {
  std::vector<uint8_t> out;
  SaveFault fault = build_save_file(old, pending, out);
  EXPECT_EQ(fault.code, 0) << fault.detail;
  return out;
}

// The payload stored for `slot`, inflated, or the fault's code as text.
std::string load(const std::vector<uint8_t>& file, int slot) {
  std::span<const uint8_t> bytes(file);
  SlotRecord record;
  // The two ways to fail stay apart: a fault in the header, directory or record gives its code
  // here, while a stream that does not inflate to the recorded plain size gives "damaged" below.
  if (SaveFault fault = read_slot_record(memory_source(bytes), slot, record)) {
    return "error " + std::to_string(fault.code);
  }
  std::vector<uint8_t> payload;
  if (inflate_payload(record.stream, record.plain_size, payload) != StreamResult::Ok) {
    return "damaged";
  }
  return std::string(payload.begin(), payload.end());
}

TEST(SaveFile, NewFileHoldsTheHeaderDirectoryAndOneRecord) {
  PendingSlots pending;
  prepare(pending, 5, "five");
  std::vector<uint8_t> file = build(nullptr, pending);
  const std::vector<uint8_t>& body = pending_body(pending, 5);
  // The record is the 4-byte slot number followed by the pending body, which starts at 4116.
  ASSERT_EQ(file.size(), 4112 + 4 + body.size());
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "MVSD");
  EXPECT_EQ(u32_at(file, 4), 192u);
  EXPECT_EQ(u32_at(file, 8), 1u);
  EXPECT_EQ(u32_at(file, 12), 1024u);
  // Entries are offsets from the start of the file; 0 marks a slot that is not in it.
  EXPECT_EQ(directory_entry(file, 5), 4112u);
  for (int slot = 1; slot <= 1024; slot++) {
    if (slot != 5) {
      ASSERT_EQ(directory_entry(file, slot), 0u) << slot;
    }
  }
  EXPECT_EQ(u32_at(file, 4112), 5u);
  EXPECT_EQ(file[4116], kSlotKindVariable);
  EXPECT_EQ(file[4117], 1);
  // Only the two bytes at 4118 and 4119 are meant; the mask drops the other two, which already
  // belong to the stored size at 4120.
  EXPECT_EQ(u32_at(file, 4118) & 0xFFFF, 0u);
  // The body begins with 12 bytes: the kind, one more byte, two zero bytes and the two sizes. What
  // remains, from 4128 on, is the compressed stream.
  EXPECT_EQ(u32_at(file, 4120), body.size() - 12);  // stored size
  EXPECT_EQ(u32_at(file, 4124), 4u);                // plain size
  EXPECT_EQ(load(file, 5), "five");
}

TEST(SaveFile, NewFileTakesThePendingSlotsInSlotOrder) {
  PendingSlots pending;
  // Prepared in the wrong order on purpose: the file must follow the slot numbers, not the order
  // of saving.
  prepare(pending, 9, "nine");
  prepare(pending, 2, "two");
  std::vector<uint8_t> file = build(nullptr, pending);
  EXPECT_EQ(u32_at(file, 8), 2u);
  EXPECT_EQ(directory_entry(file, 2), 4112u);
  EXPECT_GT(directory_entry(file, 9), directory_entry(file, 2));
  EXPECT_EQ(load(file, 2), "two");
  EXPECT_EQ(load(file, 9), "nine");
}

TEST(SaveFile, SavingTheSameSlotAgainReplacesItInPlace) {
  PendingSlots first;
  prepare(first, 5, "old five");
  std::vector<uint8_t> file = build(nullptr, first);
  PendingSlots again;
  prepare(again, 5, "the new five, longer");
  std::vector<uint8_t> rewritten = build(&file, again);
  EXPECT_EQ(u32_at(rewritten, 8), 1u);
  EXPECT_EQ(directory_entry(rewritten, 5), 4112u);
  // The size is that of a file holding only the new record, so nothing of the shorter old one is
  // left behind.
  EXPECT_EQ(rewritten.size(), 4112 + 4 + pending_body(again, 5).size());
  EXPECT_EQ(load(rewritten, 5), "the new five, longer");
}

TEST(SaveFile, ANewSlotIsAppendedAfterTheOldBytes) {
  PendingSlots first;
  prepare(first, 5, "five");
  std::vector<uint8_t> file = build(nullptr, first);
  PendingSlots second;
  prepare(second, 7, "seven");
  std::vector<uint8_t> appended = build(&file, second);
  EXPECT_EQ(u32_at(appended, 8), 2u);
  EXPECT_EQ(directory_entry(appended, 5), 4112u);
  // The new record begins exactly where the old file ended.
  EXPECT_EQ(directory_entry(appended, 7), file.size());
  // Apart from the count and slot 7's entry, the old bytes stand as they were.
  std::vector<uint8_t> head(appended.begin(), appended.begin() + static_cast<long>(file.size()));
  // The count went from 1 to 2, so only its lowest byte differs and has to be put back.
  head[8] = file[8];
  for (size_t i = 0; i < 4; i++) {
    // Slots are numbered from 1, so slot 7 has the entry at index 6. It was 0 in the old file.
    head[kSaveDirectoryOffset + 4 * 6 + i] = 0;
  }
  EXPECT_EQ(head, file);
  EXPECT_EQ(load(appended, 5), "five");
  EXPECT_EQ(load(appended, 7), "seven");
}

TEST(SaveFile, RewriteKeepsFileOrderAndAppendsOnlyTheNewSlots) {
  PendingSlots a;
  prepare(a, 8, "eight");
  std::vector<uint8_t> file = build(nullptr, a);
  PendingSlots b;
  prepare(b, 3, "three");
  file = build(&file, b);  // file order: 8, 3
  // Slots 3 and 8 are already in the file and keep its order, 8 before 3, whatever order they are
  // prepared in; slot 1 is new and goes to the end although its number is the lowest.
  PendingSlots c;
  prepare(c, 3, "THREE");
  prepare(c, 1, "one");
  prepare(c, 8, "EIGHT!");
  std::vector<uint8_t> out = build(&file, c);
  EXPECT_EQ(u32_at(out, 8), 3u);  // 2 + the one appended record
  EXPECT_EQ(directory_entry(out, 8), 4112u);
  EXPECT_LT(directory_entry(out, 8), directory_entry(out, 3));
  EXPECT_LT(directory_entry(out, 3), directory_entry(out, 1));
  EXPECT_EQ(load(out, 8), "EIGHT!");
  EXPECT_EQ(load(out, 3), "THREE");
  EXPECT_EQ(load(out, 1), "one");
  SaveLayout layout;
  // Parsing the whole layout without a fault shows that count, directory and records still agree
  // after records changed their length.
  EXPECT_FALSE(parse_save_layout(out, layout));
  EXPECT_EQ(layout.records.size(), 3u);
}

TEST(SaveFile, NothingPendingStillMakesAnEmptyFile) {
  PendingSlots none;
  // Just the 16-byte header and the 1024 * 4 bytes of the directory.
  std::vector<uint8_t> file = build(nullptr, none);
  EXPECT_EQ(file.size(), 4112u);
  EXPECT_EQ(u32_at(file, 8), 0u);
  EXPECT_EQ(load(file, 1), "error 102110");
}

// A file with slots 5 and 7 to damage.
std::vector<uint8_t> two_slot_file() {
  // Building in two steps puts slot 5's record at 4112 with slot 7's behind it, and the damages
  // below use these offsets. The payload of slot 5 is 19 bytes long.
  PendingSlots a;
  prepare(a, 5, "five five five five");
  std::vector<uint8_t> file = build(nullptr, a);
  PendingSlots b;
  prepare(b, 7, "seven");
  return build(&file, b);
}

// Works on a bare pointer, so the four bytes must lie inside the file; a damage that shortens the
// file cannot write past its new end.
void put32(std::vector<uint8_t>& file, size_t at, uint32_t v) { store_le32(file.data() + at, v); }

struct Damage {
  const char* name;
  void (*apply)(std::vector<uint8_t>& file);
  // 0 when slot 5 still loads, -1 when its record is read but its stream does not inflate as
  // recorded.
  int32_t load5;   // code when loading slot 5
  int32_t write;   // code when writing another slot into the file
};

// The entry of slot 5 is at 16 + 4 * 4 = 32, that of slot 7 at 16 + 24 = 40. Loading and writing
// differ in what they refuse: trailing bytes do not disturb the load of slot 5 but stop a write,
// while a wrong plain size or changed stream bytes spoil the load and do not stop another slot
// from being added. With 19 bytes stored, a plain size of 20 is one too many.
const Damage kDamages[] = {
    {"wrong magic", [](std::vector<uint8_t>& f) { f[0] = 'X'; }, 108030, 108030},
    {"wrong version", [](std::vector<uint8_t>& f) { put32(f, 4, 191); }, 108040, 108040},
    {"only the magic", [](std::vector<uint8_t>& f) { f.resize(4); }, 108040, 108040},
    {"empty", [](std::vector<uint8_t>& f) { f.clear(); }, 108030, 108030},
    {"cut inside the directory", [](std::vector<uint8_t>& f) { f.resize(2000); }, 900000, 900000},
    {"entry into the header", [](std::vector<uint8_t>& f) { put32(f, 16 + 16, 20); }, 900000,
     900000},
    {"entry past the end",
     [](std::vector<uint8_t>& f) { put32(f, 16 + 16, static_cast<uint32_t>(f.size())); }, 900000,
     900000},
    {"entry at another slot's record",
     [](std::vector<uint8_t>& f) { put32(f, 16 + 16, load_le32(f.data() + 16 + 24)); }, 900000,
     900000},
    {"stored size past the end", [](std::vector<uint8_t>& f) { put32(f, 4112 + 8, 1u << 30); },
     900000, 900000},
    {"plain size beyond what deflate can hold",
     [](std::vector<uint8_t>& f) { put32(f, 4112 + 12, 0xFFFFFFF0u); }, 900000, 0},
    {"plain size one too many", [](std::vector<uint8_t>& f) { put32(f, 4112 + 12, 20); }, -1, 0},
    {"stream bytes changed", [](std::vector<uint8_t>& f) { f[4112 + 16 + 3] ^= 0xFF; }, -1, 0},
    {"trailing bytes", [](std::vector<uint8_t>& f) { f.push_back(0); }, 0, 900000},
    {"slot number 0 in a record", [](std::vector<uint8_t>& f) { put32(f, 4112, 0); }, 900000,
     900000},
};

TEST(SaveFile, DamagedFilesAreRefusedWithTheirCode) {
  for (const Damage& d : kDamages) {
    // A new file for every row, because the damage is done in place.
    std::vector<uint8_t> file = two_slot_file();
    d.apply(file);
    std::string loaded = load(file, 5);
    if (d.load5 == -1) {
      EXPECT_EQ(loaded, "damaged") << d.name;
    } else if (d.load5 == 0) {
      EXPECT_EQ(loaded, "five five five five") << d.name;
    } else {
      EXPECT_EQ(loaded, "error " + std::to_string(d.load5)) << d.name;
    }
    PendingSlots pending;
    // Slot 9 is not in the file, so this write has to keep both old records, the damaged one
    // included, and append its own.
    prepare(pending, 9, "nine");
    std::vector<uint8_t> out;
    EXPECT_EQ(build_save_file(&file, pending, out).code, d.write) << d.name;
  }
}

TEST(SaveFile, SlotNotInTheFileIs102110) {
  std::vector<uint8_t> file = two_slot_file();
  // Slot 6 lies between two saved slots and 1024 is the last one in the directory; both entries
  // are 0, which means not saved rather than damaged.
  EXPECT_EQ(load(file, 6), "error 102110");
  EXPECT_EQ(load(file, 1024), "error 102110");
}

}  // namespace
}  // namespace mv
