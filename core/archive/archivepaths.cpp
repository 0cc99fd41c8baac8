// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archivepaths.h"

#include <optional>
#include <vector>

#include "text/parse.h"

namespace tamrix {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDriveLetter(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// A path as its root ("C:", "\" or nothing for a relative path) and its
// components with "." and ".." worked out; nothing when ".." climbs above
// the root.
struct LexicalPath {
    std::string Root;
    std::vector<std::string> Components;
};

std::optional<LexicalPath> Resolve(std::string_view path) {
    LexicalPath result;
    std::size_t start = 0;
    if (HasDriveLetter(path)) {
        result.Root = std::string(path.substr(0, 2));
        start = 2;
    }
    if (start < path.size() && IsSeparator(path[start])) result.Root += '\\';
    while (start < path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        const std::string_view component = path.substr(start, end - start);
        if (component == "..") {
            if (result.Components.empty()) return std::nullopt;
            result.Components.pop_back();
        } else if (!component.empty() && component != ".") {
            result.Components.emplace_back(component);
        }
        start = end + 1;
    }
    return result;
}

}  // namespace

bool IsInsideFolder(std::string_view path, std::string_view folder) {
    if (folder.empty()) return false;  // no folder at all, not "anywhere below here"
    const auto inner = Resolve(path);
    const auto outer = Resolve(folder);
    if (!inner || !outer) return false;
    const bool anyCase = HasDriveLetter(path) && HasDriveLetter(folder);
    auto same = [anyCase](const std::string& a, const std::string& b) {
        return anyCase ? SameTextIgnoringCase(a, b) : a == b;
    };
    if (!same(inner->Root, outer->Root)) return false;
    if (inner->Components.size() <= outer->Components.size()) return false;
    for (std::size_t i = 0; i < outer->Components.size(); ++i) {
        if (!same(inner->Components[i], outer->Components[i])) return false;
    }
    return true;
}

std::string FolderOf(std::string_view path) {
    std::size_t end = path.size();
    while (end > 0 && !IsSeparator(path[end - 1])) --end;
    return std::string(path.substr(0, end));
}

bool IsSafeEntryName(std::string_view name) {
    // A NUL byte ends the name in the header: the entry would unpack under
    // another name than the one asked for.
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace tamrix
