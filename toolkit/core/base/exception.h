// The error classes of the toolkit. Every error a command raises derives from
// Exception, so one catch of Exception (or of std::exception) takes them all.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A failure of file input or output (opening, reading, closing).
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

// A grid operation that the grid refuses, such as a count beyond its limit.
class EInvalidGridOperation : public Exception {
 public:
  using Exception::Exception;
};

// A resource that ran out, such as the capacity of the hidden text buffer.
class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};
