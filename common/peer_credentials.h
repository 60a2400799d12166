// Who is at the other end of a local (Unix domain) socket, as the kernel recorded it when the
// peer connected; a local server checks it before it answers.
#pragma once

#include <optional>

#include <sys/types.h>

namespace lumenset {

// The user ID of the process at the other end of the connected socket `fd`, or nothing when the
// system does not say.
std::optional<uid_t> PeerUserId(int fd);

// Whether the peer of `fd` runs as the same user as this process (its effective user ID).
bool PeerIsThisUser(int fd);

} // namespace lumenset
