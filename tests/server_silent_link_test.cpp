// The connection over a link that goes silent in the middle of a session (a
// server switched off, a cut cable, a VPN that drops without a reset): the
// session meets no error from the network, only nothing arriving. Every wait
// ends by the connection's timeouts with a failure of the link, the session
// closed, and a later connect works once the link is back.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "services/server_connection.h"
#include "tests/server_test_support.h"
#include "tests/tcp_relay.h"

namespace zarn {
namespace {

using Clock = std::chrono::steady_clock;
using testing::ServerTest;
using testing::TcpRelay;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class SilentLinkTest : public ServerTest {
 protected:
  // A set-up session through `relay` with the given timeouts.
  void ConnectThrough(const TcpRelay& relay, ServerConnection& connection, unsigned timeout_seconds) {
    connection.Settings() = settings_;
    connection.Settings().Port = relay.port();
    connection.Settings().ConnectTimeoutSeconds = timeout_seconds;
    connection.Settings().ReadTimeoutSeconds = timeout_seconds;
    connection.Settings().WriteTimeoutSeconds = timeout_seconds;
    EnsureConnected(connection);
  }

  // Runs `work`, which must raise a failure of the link; returns the seconds
  // it took.
  template <typename Work>
  double SecondsToLinkFailure(Work work, const char* what) {
    const Clock::time_point start = Clock::now();
    try {
      work();
      ADD_FAILURE() << what << ": a silent link must raise";
    } catch (const EServerError& error) {
      EXPECT_EQ(ClassifyServerError(error.Code()), ServerFailure::kLink) << what << ": " << error.what();
    }
    return SecondsSince(start);
  }
};

// Silent before a statement, while the server answers one, while the rows
// of a result stream in, at the check of the session and at a new connect:
// each wait ends after its timeout (the client library does not read again
// after a timeout), and the session is closed, so that nothing waits on it
// a second time.
TEST_F(SilentLinkTest, EveryWaitEndsAfterItsTimeoutAndClosesTheSession) {
  const struct {
    const char* what;
    void (*work)(TcpRelay& relay, ServerConnection& connection);
  } cases[] = {
      {"statement",
       [](TcpRelay& relay, ServerConnection& connection) {
         relay.Silence();
         connection.Execute("select 1");
       }},
      {"answer",
       [](TcpRelay& relay, ServerConnection& connection) {
         relay.SilenceAfterServerSends(0);
         connection.Execute("select sleep(0.2)");
       }},
      {"rows",
       [](TcpRelay& relay, ServerConnection& connection) {
         relay.SilenceAfterServerSends(200000);
         connection.Query("select seq, repeat('x', 500) from seq_1_to_100000");
       }},
      {"check",
       [](TcpRelay& relay, ServerConnection& connection) {
         relay.Silence();
         EnsureConnected(connection);
       }},
      {"connect",
       [](TcpRelay& relay, ServerConnection& connection) {
         connection.Disconnect();
         relay.Silence();
         EnsureConnected(connection);
       }},
  };
  for (const auto& c : cases) {
    TcpRelay relay(settings_.Port);
    ServerConnection connection;
    ConnectThrough(relay, connection, 2);
    const double seconds = SecondsToLinkFailure([&] { c.work(relay, connection); }, c.what);
    EXPECT_TRUE(relay.silent()) << c.what;
    EXPECT_GE(seconds, 1.5) << c.what;
    EXPECT_LT(seconds, 4.0) << c.what;
    EXPECT_FALSE(connection.Connected()) << c.what;
  }
}

// The check before a save with the programs' own timeouts ends in about
// 30 s (the ping's read timeout; no new connect over the silent link). Once
// the link is back the next check connects.
TEST_F(SilentLinkTest, CheckBeforeASaveEndsInAbout30SecondsWithTheProgramsTimeouts) {
  auto relay = std::make_unique<TcpRelay>(settings_.Port);
  ServerConnection connection;
  connection.Settings() = settings_;
  connection.Settings().Port = relay->port();
  EnsureConnected(connection);
  relay->Silence();
  const double seconds = SecondsToLinkFailure([&] { EnsureConnected(connection); }, "check");
  EXPECT_LT(seconds, 35.0);
  EXPECT_FALSE(connection.Connected());

  relay.reset();
  TcpRelay back(settings_.Port);
  connection.Settings().Port = back.port();
  EnsureConnected(connection);
  EXPECT_EQ(connection.Query("select 7").Integer(0, 0), 7);
}

}  // namespace
}  // namespace zarn
