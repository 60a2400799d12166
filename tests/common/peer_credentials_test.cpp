/*
 * Tests PeerUserId and PeerIsThisUser on file descriptors: the user of the process at the other
 * end of a Unix-domain socket, and whether it matches this process's effective user. A socketpair
 * within one process must report the effective user, and a pipe must give a false result from
 * both. When run as the superuser, a forked child that drops to the user nobody before connecting
 * must be reported as that user, not as this one.
 */
#include "common/peer_credentials.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

using namespace lumenset;

namespace {

// Used as both the user and the group id of the connecting child.
constexpr uid_t kNobody = 65534;

TEST(PeerCredentials, SameUserAndNotASocket)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(PeerUserId(pair[0]), ::geteuid());
    EXPECT_TRUE(PeerIsThisUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    EXPECT_FALSE(PeerUserId(pipeEnds[0]));
    EXPECT_FALSE(PeerIsThisUser(pipeEnds[0]));
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

// A process of another user that reaches the socket (here the folder and socket are open to all)
// is still known for what it is.
TEST(PeerCredentials, AnotherUsersProcessIsNotThisUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to run the connecting process as the user nobody";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Qt permission flags use one hex digit per class, so this grants read, write and execute to
    // everyone. The dropped child can then enter the folder.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("s")));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Together with the zeroed address, this leaves room for the terminating NUL after the copied
    // path.
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // The socket file itself must be writable by the child for its connect to succeed.
    ASSERT_EQ(::chmod(path.constData(), 0777), 0);
    ASSERT_EQ(::listen(server, 1), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // setgid comes first: once the user id is no longer root, changing the group would be
        // refused. Exit codes 2, 3 and 4 tell the failing step apart in the status checked at the
        // end.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        const int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            ::_exit(3);
        // Blocks until the parent closes the connection, which keeps the peer alive while it is
        // queried. End of file returns 0 and exits with status 0.
        char byte = 0;
        ::_exit(::read(peer, &byte, 1) >= 0 ? 0 : 4);
    }
    const int connection = ::accept(server, nullptr, nullptr);
    ASSERT_GE(connection, 0);
    EXPECT_EQ(PeerUserId(connection), kNobody);
    EXPECT_FALSE(PeerIsThisUser(connection));
    ::close(connection);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::close(server);
}

} // namespace
