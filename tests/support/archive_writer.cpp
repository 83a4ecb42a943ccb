/*
 * Writes test archives through a libarchive write handle kept in State. A constructor sets the
 * format through Open and then opens the handle. The in-memory one routes every write through
 * Append into State::bytes; the other writes to a file. AddFile, AddFolder and AddZeros each write
 * an entry header and then any data. Finish closes the archive and moves the collected bytes out.
 * ok_ records only whether format setup and opening worked; the add calls neither check it nor
 * report errors.
 */
#include "archive_writer.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>

// writer is owned here and freed by the destructor; bytes gathers the output when writing into
// memory.
struct TestArchiveWriter::State {
  archive* writer = nullptr;
  std::vector<uint8_t> bytes;
  bool toMemory = true;
};

namespace {

// libarchive's write callback; data is the State passed as client data to archive_write_open2, and
// returning the whole length tells libarchive every byte was taken.
la_ssize_t Append(archive*, void* data, const void* buffer, size_t length) {
  auto* state = static_cast<TestArchiveWriter::State*>(data);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  state->bytes.insert(state->bytes.end(), bytes, bytes + length);
  return static_cast<la_ssize_t>(length);
}

}  // namespace

void TestArchiveWriter::Open(FixtureFormat format) {
  state_->writer = archive_write_new();
  archive* w = state_->writer;
  int status = ARCHIVE_OK;
  // Each step runs only while status is still ARCHIVE_OK, so status ends as the first failure; the
  // tar cases use restricted pax with a compression filter added.
  switch (format) {
    case FixtureFormat::Zip:
      status = archive_write_set_format_zip(w);
      break;
    case FixtureFormat::StoredZip:
      status = archive_write_set_format_zip(w);
      if (status == ARCHIVE_OK) status = archive_write_set_options(w, "zip:compression=store");
      break;
    case FixtureFormat::FastZip:
      status = archive_write_set_format_zip(w);
      if (status == ARCHIVE_OK) status = archive_write_set_options(w, "zip:compression-level=1");
      break;
    case FixtureFormat::EncryptedZip:
      status = archive_write_set_format_zip(w);
      if (status == ARCHIVE_OK) status = archive_write_set_options(w, "zip:encryption=zipcrypt");
      if (status == ARCHIVE_OK) status = archive_write_set_passphrase(w, "pack password");
      break;
    case FixtureFormat::TarGz:
      status = archive_write_set_format_pax_restricted(w);
      if (status == ARCHIVE_OK) status = archive_write_add_filter_gzip(w);
      break;
    case FixtureFormat::TarBz2:
      status = archive_write_set_format_pax_restricted(w);
      if (status == ARCHIVE_OK) status = archive_write_add_filter_bzip2(w);
      break;
    case FixtureFormat::TarXz:
      status = archive_write_set_format_pax_restricted(w);
      if (status == ARCHIVE_OK) status = archive_write_add_filter_xz(w);
      break;
    case FixtureFormat::SevenZip:
      status = archive_write_set_format_7zip(w);
      break;
  }
  ok_ = status == ARCHIVE_OK;
}

TestArchiveWriter::TestArchiveWriter(FixtureFormat format) : state_(std::make_unique<State>()) {
  Open(format);
  // Whole blocks only where the format wants them; no padding of the last.
  archive_write_set_bytes_in_last_block(state_->writer, 1);
  // Opened only when the format was accepted; no open or close callbacks are given, so Append
  // alone receives the output.
  if (ok_) {
    ok_ = archive_write_open2(state_->writer, state_.get(), nullptr, Append, nullptr, nullptr) ==
          ARCHIVE_OK;
  }
}

// Unlike the in-memory constructor, this one leaves libarchive's last-block setting alone.
TestArchiveWriter::TestArchiveWriter(FixtureFormat format, const std::string& path)
    : state_(std::make_unique<State>()) {
  state_->toMemory = false;
  Open(format);
  if (ok_) ok_ = archive_write_open_filename(state_->writer, path.c_str()) == ARCHIVE_OK;
}

TestArchiveWriter::~TestArchiveWriter() {
  if (state_->writer != nullptr) archive_write_free(state_->writer);
}

namespace {

// Folders get mode 0755 and files 0644; mtime is in whole seconds with zero nanoseconds.
archive_entry* NewEntry(const std::string& path, unsigned type, int64_t mtime) {
  archive_entry* entry = archive_entry_new();
  archive_entry_copy_pathname(entry, path.c_str());
  archive_entry_set_filetype(entry, type);
  archive_entry_set_perm(entry, type == AE_IFDIR ? 0755 : 0644);
  archive_entry_set_mtime(entry, mtime, 0);
  return entry;
}

}  // namespace

void TestArchiveWriter::AddFile(const std::string& path, const std::vector<uint8_t>& bytes,
                                int64_t mtime) {
  archive_entry* entry = NewEntry(path, AE_IFREG, mtime);
  // The size must be set before the header is written, since the header records it.
  archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
  archive_write_header(state_->writer, entry);
  if (!bytes.empty()) archive_write_data(state_->writer, bytes.data(), bytes.size());
  archive_entry_free(entry);
}

void TestArchiveWriter::AddFile(const std::string& path, const std::string& text, int64_t mtime) {
  AddFile(path, std::vector<uint8_t>(text.begin(), text.end()), mtime);
}

void TestArchiveWriter::AddFolder(const std::string& path) {
  archive_entry* entry = NewEntry(path, AE_IFDIR, 0);
  archive_write_header(state_->writer, entry);
  archive_entry_free(entry);
}

void TestArchiveWriter::AddZeros(const std::string& path, uint64_t count, bool declareSize) {
  archive_entry* entry = NewEntry(path, AE_IFREG, 0);
  if (declareSize) {
    archive_entry_set_size(entry, static_cast<la_int64_t>(count));
  } else {
    archive_entry_unset_size(entry);
  }
  archive_write_header(state_->writer, entry);
  // For a count of 2097152 the loop writes two blocks of 1048576; a count of zero writes only the
  // header.
  const std::vector<uint8_t> block(1 << 20, 0);
  for (uint64_t written = 0; written < count;) {
    const size_t length = static_cast<size_t>(std::min<uint64_t>(block.size(), count - written));
    archive_write_data(state_->writer, block.data(), length);
    written += length;
  }
  archive_entry_free(entry);
}

// After closing, the gathered bytes are moved out; when writing to a file nothing was gathered, so
// the result is empty.
std::vector<uint8_t> TestArchiveWriter::Finish() {
  archive_write_close(state_->writer);
  return std::move(state_->bytes);
}

// Writes every entry with the default mtime of 0 and returns Finish's bytes without checking Ok.
std::vector<uint8_t> WriteTestArchive(
    FixtureFormat format, const std::vector<std::pair<std::string, std::string>>& entries) {
  TestArchiveWriter writer(format);
  for (const auto& [path, text] : entries) writer.AddFile(path, text);
  return writer.Finish();
}
