// The default extension of an open dialog: which file a typed name stands for.
#pragma once

#include <functional>
#include <string>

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
