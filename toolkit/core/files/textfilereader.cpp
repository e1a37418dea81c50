#include "toolkit/core/files/textfilereader.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "toolkit/core/base/exception.h"
#include "toolkit/core/files/popcount.h"

namespace {

constexpr char CtrlZ = '\x1a';

// A function's bytes, read into the reader's buffer.
class FunctionSource : public ByteSource {
 public:
  explicit FunctionSource(TextFileReader::ReadFunction read) : read_(std::move(read)) {}
  std::size_t Next(const char*& data, char* scratch, std::size_t capacity, std::size_t) override {
    data = scratch;
    const long n = read_(scratch, capacity);
    if (n < 0) throw EInOutError(std::string("Cannot read \"(source)\": ") + std::strerror(errno));
    if (static_cast<std::size_t>(n) > capacity) throw EInOutError("Read overrun (source)");
    return static_cast<std::size_t>(n);
  }

 private:
  TextFileReader::ReadFunction read_;
};

}  // namespace

TextFileReader::TextFileReader(std::size_t bufferSize)
    : buffer_((bufferSize > 0 ? bufferSize : 1) + kScanBytes),
      data_(buffer_.data()),
      bufferSize_(bufferSize > 0 ? bufferSize : 1) {}

TextFileReader::~TextFileReader() {
  Close();
}

void TextFileReader::SetContentHashing(bool on, std::uint64_t pieceBytes) {
  if (on && (!hash_ || pieceBytes != hashPieces_))
    hash_ = std::make_unique<ContentHash>(pieceBytes);
  else if (!on)
    hash_.reset();
  hashPieces_ = pieceBytes;
}

std::uint64_t TextFileReader::TextHash() const {
  return hash_ ? hash_->Digest() : 0;
}

std::uint64_t TextFileReader::TextBytesHashed() const {
  return hash_ ? hash_->Bytes() : 0;
}

void TextFileReader::HashUpTo(std::size_t end) {
  if (end > hashedTo_) hash_->Add(data_ + hashedTo_, end - hashedTo_);
  hashedTo_ = std::max(hashedTo_, end);
}

void TextFileReader::Open(const std::string& path, Lease lease) {
  Close();
  auto file = std::make_unique<FileSource>(path, lease);
  file->SetReadWaiter(waiter_);
  file->SetPromptReadsHere(promptReadsHere_);
  path_ = path;
  file_ = std::move(file);
  source_ = file_.get();
}

void TextFileReader::OpenSource(ReadFunction source) {
  Close();
  ownSource_ = std::make_unique<FunctionSource>(std::move(source));
  path_ = "(source)";
  source_ = ownSource_.get();
}

void TextFileReader::OpenSource(ByteSource& source) {
  Close();
  path_ = "(source)";
  source_ = &source;
}

void TextFileReader::SetReadWaiter(ReadWaiter* waiter) {
  waiter_ = waiter;
  if (file_) file_->SetReadWaiter(waiter);
}

const FileIdentity& TextFileReader::Identity() const {
  static const FileIdentity none;
  return file_ ? file_->Identity() : none;
}

FileIdentity TextFileReader::CurrentIdentity() const {
  return file_ ? file_->CurrentIdentity() : Identity();
}

void TextFileReader::Close() {
  // A read still in progress is abandoned; its thread closes its own
  // descriptor, and with it the lease, when the read returns.
  file_.reset();
  ownSource_.reset();
  source_ = nullptr;
  data_ = buffer_.data();
  pos_ = end_ = 0;
  fileEnded_ = textEnded_ = lineStarted_ = false;
  line_.clear();
  bytesRead_ = 0;
  hashedTo_ = 0;
  if (hash_) hash_->Reset();
}

void TextFileReader::Fill() {
  if (hash_) HashUpTo(end_);
  pos_ = end_ = hashedTo_ = 0;
  if (fileEnded_ || !IsOpen()) {
    fileEnded_ = true;
    return;
  }
  const std::size_t n = source_->Next(data_, buffer_.data(), bufferSize_, kScanBytes);
  if (n > bufferSize_) throw EInOutError("Read overrun " + path_);
  end_ = n;
  if (n == 0) fileEnded_ = true;

  // Progress hook.
  bytesRead_ += end_;
  if (fillObserver_ && end_ > 0) fillObserver_(bytesRead_);
}

void TextFileReader::ThrowTooLong() const {
  throw EInOutError("Line longer than expected in \"" + path_ + "\"");
}

bool TextFileReader::Eof() {
  if (textEnded_) return true;
  if (pos_ == end_) Fill();
  if (pos_ == end_) {
    textEnded_ = true;
  } else if (data_[pos_] == CtrlZ) {
    textEnded_ = true;
    if (hash_) HashUpTo(pos_ + 1);
  }
  return textEnded_;
}

std::string_view TextFileReader::ReadLine(std::size_t maxLength) {
  line_.clear();
  struct Collect {
    TextFileReader& reader;
    std::size_t maxLength;
    void Piece(std::string_view piece) {
      if (piece.size() > maxLength - reader.line_.size()) reader.ThrowTooLong();
      reader.line_.append(piece);
    }
    void LineEnd() {}
  } collect{*this, maxLength};
  if (!Eof()) Scan(collect, true);
  return line_;
}

void TextFileReader::TallyLines(LineTally& tally) {
  Tally sink{*this, tally};
  ReadLines(sink);
}

void TextFileReader::TallyPiece(LineTally& tally, PieceEdges& edges) {
  Tally sink{*this, tally, &edges};
  ReadLines(sink);
  edges.textEnds = textEnded_ && !fileEnded_;
}

bool TextFileReader::Tally::PieceLineEnd() {
  if (reader.textEnded_) {  // the piece's end, or a Ctrl-Z, after a byte of a line
    edges->lastBegun = true;
    return true;
  }
  if (edges->lineEnd) return false;
  edges->lineEnd = true;
  edges->head = tally.current;
  tally.current = 0;
  return true;
}

namespace {

// Whether `bits` has a run of at least n set bits (n from 1 to 64).
bool HasRun(std::uint64_t bits, int n) {
  // After each step bit i stands for bits i to i + have - 1.
  for (int have = 1; have < n && bits;) {
    const int step = std::min(have, n - have);
    bits &= bits >> step;
    have += step;
  }
  return bits != 0;
}

}  // namespace

std::size_t TextFileReader::Tally::LineEnds(std::size_t start, std::size_t at, std::uint64_t lf) {
  const int first = __builtin_ctzll(lf);
  const int last = 63 - __builtin_clzll(lf);
  const int count = PopCount64(lf);
  bool head = false;
  // The line being read ends at the first line end (in a piece, the first
  // line end ends the piece's head).
  tally.current += at + static_cast<std::size_t>(first) - start;
  if (edges && !edges->lineEnd) {
    edges->lineEnd = true;
    edges->head = tally.current;
    head = true;
  } else {
    tally.longest = std::max(tally.longest, tally.current);
    tally.characters += tally.current;
  }
  tally.current = 0;
  // The lines between the first and the last line end: their characters are
  // the bytes between, less the line ends; a new longest line among them is
  // a run of more bytes than the longest so far without a line end.
  if (count > 1) {
    tally.characters += static_cast<std::uint64_t>(last - first + 1 - count);
    const std::uint64_t between =
        ~lf & (((std::uint64_t{1} << last) - 1) & ~((std::uint64_t{2} << first) - 1));
    if (tally.longest < 62 && HasRun(between, static_cast<int>(tally.longest) + 1)) {
      int from = first;  // the line end before the next line
      for (std::uint64_t rest = lf & (lf - 1); rest; rest &= rest - 1) {
        const int q = __builtin_ctzll(rest);
        tally.longest = std::max(tally.longest, static_cast<std::uint64_t>(q - from - 1));
        from = q;
      }
    }
  }
  tally.lines += static_cast<std::uint64_t>(count - (head ? 1 : 0));
  tally.readAtLineEnd = reader.BytesRead();
  return at + static_cast<std::size_t>(last) + 1;
}

std::uint64_t TextFileReader::SkipLine() {
  struct Count {
    std::uint64_t length = 0;
    void Piece(std::string_view piece) { length += piece.size(); }
    void LineEnd() {}
  } count;
  if (!Eof()) Scan(count, true);
  return count.length;
}
