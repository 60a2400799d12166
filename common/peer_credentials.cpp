/*
 * Asks the kernel for the peer's user ID, through SO_PEERCRED where the platform defines it and
 * getpeereid otherwise, and compares it with this process's effective user ID.
 */
#include "common/peer_credentials.h"

#include <sys/socket.h>
#include <unistd.h>

namespace lumenset {

std::optional<uid_t> PeerUserId(int fd)
{
#if defined(SO_PEERCRED)
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(fd, &uid, &gid) != 0)
        return std::nullopt;
    return uid;
#endif
}

bool PeerIsThisUser(int fd)
{
    const std::optional<uid_t> uid = PeerUserId(fd);
    // A peer the system gives no ID for counts as another user.
    return uid && *uid == ::geteuid();
}

} // namespace lumenset
