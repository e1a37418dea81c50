// Prints the cells of each line of a file as the UTF-8 layout makes them,
// for the tests in this folder to hold against outside references: one
// output line per line of the file, "columns:bytes:kind" for each cluster
// (kind b for a byte that stands for itself, c for a character, p for a
// placeholder), separated by spaces. Lines end at LF; CRs are left out and a
// Ctrl-Z ends the text, as when a file is read.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "toolkit/core/text/utf8layout.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: utf8layout_dump FILE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "cannot open " << argv[1] << "\n";
    return 2;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string line;
  auto print = [&] {
    bool first = true;
    LayOutUtf8Line(line, [&](std::size_t at, std::size_t length, int columns) {
      static constexpr char kKinds[] = {'b', 'c', 'p'};
      std::cout << (first ? "" : " ") << columns << ':' << length << ':'
                << kKinds[Utf8ClusterAt(line, at).kind];
      first = false;
    });
    std::cout << '\n';
    line.clear();
  };
  for (char c : text) {
    if (c == '\x1A') break;
    if (c == '\n') {
      print();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) print();
  return 0;
}
