// The default extension of an open dialog: which file a typed name stands
// for, and when a typed name is a pattern for the dialog's list instead.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Whether the last component of a path has an extension: a "." after its
// first character ("notes.txt", "notes." and "a.b/c.d" have one; "LICENSE",
// ".profile" and "a.b/c" have none).
bool HasExtension(const std::string& path);

// The file to open for a typed path: the path itself when it names an
// existing file (most Linux text files have no extension: LICENSE,
// Makefile), when it has an extension or when there is no default
// extension; otherwise the path with "." and the default extension, so that
// "notes" opens notes.txt.
std::string NameWithDefaultExt(const std::string& path, const std::string& defaultExt,
                               const std::function<bool(const std::string&)>& exists);

// Whether a typed file name (its last component) holds a wildcard: "*", "?"
// or "[". The open dialog takes such a name, unless a file has it, as the
// patterns that its list shows the files of.
bool IsNamePattern(const std::string& name);

// The patterns of a typed name, separated by ";" as in a filter's mask
// ("*.txt;*.log"), each trimmed of spaces; empty ones are left out.
std::vector<std::string> NamePatterns(const std::string& name);
