/*
 * Turns a list of inputs into one pack: header, entry table, then the data of each entry with its
 * record behind it. check_inputs sorts and vets the inputs first, and that order then holds for
 * chunks, data and table rows alike. PackStream reads the inputs chunk by chunk and hands the
 * chunks to a pool for compression, while a single loop takes them back in reading order and
 * writes them. An entry is stored deflated only if that makes it smaller. The table is filled in
 * at the end, over zeros written earlier to keep its place.
 */
#include "files/pack_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

#include "common/byte_reader.h"
#include "common/checksum.h"
#include "common/sjis.h"
#include "files/chunk_pool.h"
#include "files/compressed_formats.h"
#include "files/file_types.h"
#include "files/pack_compress.h"
#include "files/pack_format.h"
#include "files/pack_keys.h"
#include "files/recovery_record.h"

namespace mv {

namespace {

// Plain bytes read ahead of the writer (each with its compressed copy), and the largest entry
// kept whole until it is known whether it shrinks; larger ones are written as they come and
// rewritten plain when they do not.
constexpr size_t kReadAheadBytes = size_t{16} << 20;
// Held pieces still count in read_ahead, so at half of kReadAheadBytes they leave room to go on
// reading.
constexpr uint64_t kHoldLimit = uint64_t{8} << 20;

struct TableRow {
  uint8_t compression = kCompressionStored;
  uint32_t plain_size = 0;
  uint32_t stored_size = 0;
  uint32_t data_offset = 0;
  uint32_t checksum = 0;
};

// The pool is given a plain pointer to the job, which lives on the heap so that its address stays
// the same while the piece moves from pending to held.
struct Piece {
  size_t entry = 0;
  uint64_t offset = 0;  // of the chunk in the entry
  std::unique_ptr<ChunkJob> job;
};

// kPlain entries are written as read; kHold waits for the last chunk to choose; kStream writes
// deflated at once and may have to start again.
enum class EntryMode : uint8_t { kPlain, kHold, kStream };

const char* check_name(std::string_view name) {
  if (name.empty()) {
    return "an empty name";
  }
  if (name.size() > kMaxNameBytes) {
    return "a name longer than 255 bytes";
  }
  if (name != sjis_lowered(name)) {
    return "a name with upper-case letters";
  }
  return nullptr;
}

// Sorting puts equal names side by side, so one look at the neighbour finds a repeat. The inputs
// stay sorted even on failure.
bool check_inputs(std::vector<PackInput>& inputs, std::string& error) {
  // Ordered through their numbers: moving the inputs themselves about is dear.
  std::vector<size_t> order(inputs.size());
  for (size_t i = 0; i < order.size(); i++) {
    order[i] = i;
  }
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return inputs[a].name < inputs[b].name; });
  std::vector<PackInput> sorted;
  sorted.reserve(inputs.size());
  for (size_t i : order) {
    sorted.push_back(std::move(inputs[i]));
  }
  inputs = std::move(sorted);
  if (inputs.size() > kMaxPackEntries) {
    error = "more than 100000 files";
    return false;
  }
  for (size_t i = 0; i < inputs.size(); i++) {
    if (const char* why = check_name(inputs[i].name)) {
      error = std::string(why) + ": " + inputs[i].name;
      return false;
    }
    if (i > 0 && inputs[i].name == inputs[i - 1].name) {
      error = "the same name twice: " + inputs[i].name;
      return false;
    }
    if (inputs[i].size > UINT32_MAX) {
      error = "a file of 4 GiB or more: " + inputs[i].name;
      return false;
    }
  }
  return true;
}

// Uses the plain size, since an entry that does not shrink is stored plain. Without recovery, a
// 10-byte name and 1000 bytes of data give kEntryFixedSize + 1014.
uint64_t entry_size_bound(const PackInput& input, bool recovery) {
  const uint64_t record =
      recovery ? kRecoveryHeaderSize +
                     recovery_body_size(recovery_block_count(static_cast<size_t>(input.size)))
               : 4;
  return kEntryFixedSize + input.name.size() + input.size + record;
}

// Writes one pack, through one call of run. It keeps references only, so inputs, options and
// output must outlive it.
struct PackStream {
  PackStream(std::vector<PackInput>& in, const PackWriteOptions& opts, const PackOutput& out)
      : inputs(in), options(opts), output(out), pool(std::max(0, opts.threads)) {}

  std::vector<PackInput>& inputs;
  const PackWriteOptions& options;
  const PackOutput& output;
  std::vector<TableRow> rows;
  uint64_t position = 0;  // the output's end

  // Reading ahead.
  size_t next_entry = 0;
  uint64_t next_offset = 0;
  std::vector<uint8_t> tail;  // the last 32 KiB read of the entry being read
  size_t read_ahead = 0;      // plain bytes of pieces not yet released

  // The entry being written.
  EntryMode mode = EntryMode::kPlain;
  uint64_t data_offset = 0;
  uint64_t stored_count = 0;
  uint32_t stored_adler = 1;
  uint32_t plain_adler = 1;
  uint64_t compressed_size = 0;  // the whole stream's, header and trailer included
  RecoveryBuilder recovery;
  std::vector<Piece> held;

  // Declared last, destroyed first: the pool finishes every queued job before the pieces go.
  std::deque<Piece> pending;
  ChunkPool pool;

  // Per entry, decided when its first chunk is read: whether it is deflated at all.
  std::vector<uint8_t> deflated;

  bool may_compress(const PackInput& input) const {
    return !options.store && options.level > 0 && input.size > 0 &&
           !compressed_by_name(input.name);
  }

  bool append(std::span<const uint8_t> bytes, std::string& error) {
    if (!output.append(bytes, error)) {
      return false;
    }
    position += bytes.size();
    return true;
  }

  // The entry's stored bytes, checksummed and fed to its recovery record on the way out.
  bool emit(std::span<const uint8_t> bytes, std::string& error) {
    return emit_summed(bytes, zlib_adler32(1, bytes), error);
  }

  // The same with the bytes' Adler-32 known already (a worker summed them).
  bool emit_summed(std::span<const uint8_t> bytes, uint32_t adler, std::string& error) {
    // Joins the two checksums by arithmetic from the length of the new bytes, without reading them
    // again; the pieces must come in output order.
    stored_adler = static_cast<uint32_t>(
        adler32_combine(stored_adler, adler, static_cast<z_off_t>(bytes.size())));
    stored_count += bytes.size();
    if (options.recovery) {
      recovery.add(bytes);
    }
    return append(bytes, error);
  }

  void release(Piece& piece) {
    read_ahead -= piece.job->plain.size();
    piece.job.reset();
  }

  bool read_ahead_one(std::string& error) {
    PackInput& input = inputs[next_entry];
    // An empty entry still gets one chunk of 0 bytes, marked last, so that it is started, finished
    // and given a row like the others.
    const size_t size =
        static_cast<size_t>(std::min<uint64_t>(kCompressChunkSize, input.size - next_offset));
    Piece piece{next_entry, next_offset, std::make_unique<ChunkJob>()};
    ChunkJob& job = *piece.job;
    job.plain.resize(size);
    if (size > 0 && !input.read(next_offset, job.plain, error)) {
      error = input.name + ": " + error;
      return false;
    }
    // The bytes before this chunk serve as its dictionary, so a worker can refer back to them
    // without waiting for the previous chunk. Empty at the start of an entry.
    job.dictionary = std::move(tail);
    job.last = next_offset + size == input.size;
    // Decided once, on the first chunk, so that one entry never mixes deflated and plain chunks.
    if (next_offset == 0) {
      deflated[next_entry] = may_compress(input) && start_shrinks(job.plain);
    }
    job.level = deflated[next_entry] ? std::min(options.level, 9) : 0;
    tail.assign(job.plain.end() - static_cast<ptrdiff_t>(std::min(size, kDeflateWindow)),
                job.plain.end());
    read_ahead += size;
    next_offset += size;
    if (job.last) {
      next_entry++;
      next_offset = 0;
      tail.clear();
    }
    pool.submit(piece.job.get());
    pending.push_back(std::move(piece));
    return true;
  }

  // Resets the per-entry state. position now lies past the previous entry's record, which makes it
  // this entry's data offset. The 6 counts the 2-byte zlib header and the 4-byte Adler-32 trailer.
  void start_entry(size_t entry) {
    const PackInput& input = inputs[entry];
    data_offset = position;
    stored_count = 0;
    stored_adler = 1;
    plain_adler = 1;
    compressed_size = 6;  // header and trailer
    recovery = {};
    mode = deflated[entry] == 0       ? EntryMode::kPlain
           : input.size <= kHoldLimit ? EntryMode::kHold
                                      : EntryMode::kStream;
  }

  bool consume(Piece& piece, std::string& error) {
    const PackInput& input = inputs[piece.entry];
    ChunkJob& job = *piece.job;
    if (!job.ok) {
      error = "zlib could not compress " + input.name;
      return false;
    }
    if (piece.offset == 0) {
      start_entry(piece.entry);
      if (mode == EntryMode::kStream) {
        if (!emit(zlib_header(job.level), error)) {
          return false;
        }
      }
    }
    // For a plain entry stored_adler already is the checksum of the plain bytes.
    if (mode != EntryMode::kPlain) {
      compressed_size += job.compressed.size();
      plain_adler = static_cast<uint32_t>(
          adler32_combine(plain_adler, job.plain_adler, static_cast<z_off_t>(job.plain.size())));
    }
    const bool last = job.last;
    const int level = job.level;
    const size_t entry = piece.entry;
    if (mode == EntryMode::kHold) {
      held.push_back(std::move(piece));
    } else {
      const bool plain = mode == EntryMode::kPlain;
      if (!emit_summed(plain ? job.plain : job.compressed,
                       plain ? job.plain_adler : job.compressed_adler, error)) {
        return false;
      }
      release(piece);
    }
    return !last || finish_entry(entry, level, error);
  }

  bool write_held(bool compressed, int level, std::string& error) {
    if (compressed && !emit(zlib_header(level), error)) {
      return false;
    }
    for (Piece& p : held) {
      if (!emit_summed(compressed ? p.job->compressed : p.job->plain,
                       compressed ? p.job->compressed_adler : p.job->plain_adler, error)) {
        return false;
      }
      release(p);
    }
    held.clear();
    return !compressed || emit(zlib_trailer(plain_adler), error);
  }

  // A large entry that did not shrink: back to its start and written again plain.
  bool rewrite_plain(PackInput& input, std::string& error) {
    // Drops everything written of this entry, trailer included, and resets what emit_summed
    // gathers. plain_adler is kept for the comparison at the end.
    if (!output.cut(data_offset, error)) {
      return false;
    }
    position = data_offset;
    stored_count = 0;
    stored_adler = 1;
    recovery = {};
    std::vector<uint8_t> chunk;
    uint32_t reread_adler = 1;
    for (uint64_t at = 0; at < input.size; at += chunk.size()) {
      chunk.resize(static_cast<size_t>(std::min<uint64_t>(kCompressChunkSize, input.size - at)));
      if (!input.read(at, chunk, error)) {
        error = input.name + ": " + error;
        return false;
      }
      const uint32_t chunk_adler = zlib_adler32(1, chunk);
      reread_adler = static_cast<uint32_t>(
          adler32_combine(reread_adler, chunk_adler, static_cast<z_off_t>(chunk.size())));
      if (!emit_summed(chunk, chunk_adler, error)) {
        return false;
      }
    }
    // The input has been read twice; a different sum means its content is no longer what the first
    // pass saw.
    if (reread_adler != plain_adler) {
      error = input.name + ": changed while it was packed";
      return false;
    }
    return true;
  }

  bool finish_entry(size_t entry, int level, std::string& error) {
    PackInput& input = inputs[entry];
    TableRow row;
    // Equal size counts as not shrinking: for 100 plain bytes, 94 compressed bytes plus 6 make 100
    // and the entry is stored plain, while 93 make 99 and it stays deflated.
    const bool shrinks = compressed_size < input.size;
    if (mode == EntryMode::kHold) {
      if (!write_held(shrinks, level, error)) {
        return false;
      }
    } else if (mode == EntryMode::kStream) {
      if (!emit(zlib_trailer(plain_adler), error) || (!shrinks && !rewrite_plain(input, error))) {
        return false;
      }
    }
    // The mode must be tested as well: a plain entry's compressed_size stays at 6, so shrinks is
    // true for it above 6 bytes.
    row.compression = mode != EntryMode::kPlain && shrinks ? kCompressionZlib : kCompressionStored;
    if (data_offset + stored_count > UINT32_MAX) {
      error = "the pack would pass 4 GiB at " + input.name;
      return false;
    }
    row.plain_size = static_cast<uint32_t>(input.size);
    row.stored_size = static_cast<uint32_t>(stored_count);
    row.data_offset = static_cast<uint32_t>(data_offset);
    row.checksum = stored_adler;
    rows.push_back(row);
    // The record follows the data through append, not emit, and so stays out of stored_size and
    // checksum.
    std::vector<uint8_t> record;
    recovery.finish(options.recovery, record);
    return append(record, error);
  }

  // Needs a row for each input, so it may run only after write_entries. Its length equals the
  // table_size that run reserved, as both add kEntryFixedSize and the name length per entry.
  std::vector<uint8_t> table() const {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < inputs.size(); i++) {
      const std::string& name = inputs[i].name;
      const TableRow& row = rows[i];
      const size_t at = out.size();
      out.resize(at + kEntryFixedSize + name.size());
      uint8_t* p = &out[at];
      store_le32(p, crc32(name));
      // A length of 3 has its inverse at 201 and is stored as 54; decoding takes 255 - 54 = 201
      // and finds 3. Lengths outside the swaps, such as 12, are stored as 255 - 12 = 243.
      p[4] = encode_name_length(static_cast<uint8_t>(name.size()));
      encode_pack_name(name, p + 5);
      p += 5 + name.size();
      p[0] = file_type_from_name(name);
      p[1] = row.compression;
      store_le32(p + 2, row.plain_size);
      store_le32(p + 6, row.stored_size);
      store_le32(p + 10, row.data_offset);
      store_le32(p + 14, row.checksum);
    }
    return out;
  }

  bool write_entries(std::string& error) {
    for (;;) {
      // With nothing pending a chunk is read whatever read_ahead says, so an empty queue after
      // this loop means the inputs are used up.
      while (next_entry < inputs.size() && (pending.empty() || read_ahead < kReadAheadBytes)) {
        if (!read_ahead_one(error)) {
          return false;
        }
      }
      if (pending.empty()) {
        return true;
      }
      Piece piece = std::move(pending.front());
      pending.pop_front();
      // Waits for the oldest job, though later ones may be done sooner; that keeps the output in
      // order.
      pool.wait(piece.job.get());
      if (!consume(piece, error)) {
        return false;
      }
    }
  }

  bool run(std::string& error) {
    deflated.assign(inputs.size(), 0);
    size_t table_size = 0;
    for (const PackInput& input : inputs) {
      table_size += kEntryFixedSize + input.name.size();
    }
    uint8_t header[kPackHeaderSize] = {};
    std::memcpy(header, kPackMagic, 4);
    store_le32(header + 4, static_cast<uint32_t>(options.version));
    store_le32(header + 8, static_cast<uint32_t>(inputs.size()));
    store_le32(header + 12, static_cast<uint32_t>(table_size));
    if (!append(header, error)) {
      return false;
    }
    // The table is written last, when the entries' sizes are known; room for it first.
    const std::vector<uint8_t> zeros(std::min<size_t>(table_size, size_t{1} << 16), 0);
    for (size_t left = table_size; left > 0;) {
      const size_t n = std::min(left, zeros.size());
      if (!append({zeros.data(), n}, error)) {
        return false;
      }
      left -= n;
    }
    if (!write_entries(error)) {
      return false;
    }
    // finish_entry checks an entry before its record is added, so the last record is measured only
    // here.
    if (position > UINT32_MAX) {
      error = "the pack would pass 4 GiB";
      return false;
    }
    return output.write_at(kPackHeaderSize, table(), error);
  }
};

}  // namespace

// Data/Icon.PNG becomes data\icon.png. Lowering goes through the Shift-JIS helper because the
// second byte of a two-byte character can have the value of a capital letter.
std::string canonical_pack_name(std::string_view relative_path) {
  std::string name(relative_path);
  sjis_replace_byte(name, '/', '\\');
  sjis_lower_ascii(name);
  return name;
}

bool write_pack_stream(std::vector<PackInput> inputs, const PackWriteOptions& options,
                       const PackOutput& output, std::string& error) {
  if (!check_inputs(inputs, error)) {
    return false;
  }
  PackStream stream(inputs, options, output);
  return stream.run(error);
}

uint64_t pack_size_bound(std::span<const PackInput> inputs, const PackWriteOptions& options) {
  uint64_t total = kPackHeaderSize;
  for (const PackInput& input : inputs) {
    total += entry_size_bound(input, options.recovery);
  }
  return total;
}

// Fills packs in name order and never goes back to an earlier one. An empty list still gives one
// empty pack; after a failure packs may hold part of the result.
bool split_pack_inputs(std::vector<PackInput> inputs, uint64_t limit,
                       const PackWriteOptions& options, std::vector<std::vector<PackInput>>& packs,
                       std::string& error) {
  packs.clear();
  if (!check_inputs(inputs, error)) {
    return false;
  }
  packs.emplace_back();
  uint64_t size = kPackHeaderSize;
  for (PackInput& input : inputs) {
    const uint64_t bound = entry_size_bound(input, options.recovery);
    // An entry that passes here fits a fresh pack, so the split below never leaves an empty pack
    // behind.
    if (kPackHeaderSize + bound > limit) {
      error = input.name + ": " + std::to_string(input.size) + " bytes, more than a pack of " +
              std::to_string(limit) + " bytes holds";
      return false;
    }
    if (size + bound > limit) {
      if (packs.size() == kMaxPacks) {
        error = "more than " + std::to_string(kMaxPacks) + " packs (the engine reads no more)";
        return false;
      }
      packs.emplace_back();
      size = kPackHeaderSize;
    }
    size += bound;
    packs.back().push_back(std::move(input));
  }
  return true;
}

bool write_pack(std::vector<PackSource> files, const PackWriteOptions& options,
                std::vector<uint8_t>& out, std::string& error) {
  std::vector<PackInput> inputs;
  inputs.reserve(files.size());
  for (const PackSource& file : files) {
    // Points into files, a parameter that lives until the pack is written, so the data is not
    // copied for the reader and sorting the inputs does not disturb it.
    const std::vector<uint8_t>* data = &file.data;
    inputs.push_back(
        {file.name, file.data.size(), [data](uint64_t offset, std::span<uint8_t> to, std::string&) {
           std::memcpy(to.data(), data->data() + offset, to.size());
           return true;
         }});
  }
  out.clear();
  PackOutput output;
  output.append = [&out](std::span<const uint8_t> bytes, std::string&) {
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
  };
  output.write_at = [&out](uint64_t position, std::span<const uint8_t> bytes, std::string&) {
    std::memcpy(out.data() + position, bytes.data(), bytes.size());
    return true;
  };
  output.cut = [&out](uint64_t size, std::string&) {
    out.resize(static_cast<size_t>(size));
    return true;
  };
  return write_pack_stream(std::move(inputs), options, output, error);
}

}  // namespace mv
