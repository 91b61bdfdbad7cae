// Whole-file replacement that a kill, a full disk or a power cut cannot leave
// half done: the new bytes go to a temporary file beside the target
// ("<target>.~tmp"), reach the disk, and only then take the target's name in
// one rename. Readers see either the old file or the new one, never a mixture
// or an empty file; a temporary file that a kill left is taken up by the next
// write of the same file.
#pragma once

#include <string>
#include <string_view>

namespace zarn {

// Replaces (or creates) the file at path with bytes. A symbolic link is
// followed, so the link stays and its target gets the new bytes; an existing
// file keeps its permission bits, a new one gets 0666 less the umask.
// Two writers of one file take turns. On failure returns false with errno
// set, leaves the old file as it was and removes the temporary file.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace zarn
