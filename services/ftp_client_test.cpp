#include "services/ftp_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string_view>
#include <thread>

namespace zarn {
namespace {

// A server that takes connections (the system completes them) but never
// says a word, as a stuck update server does.
class SilentServer {
 public:
  SilentServer() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(socket_, reinterpret_cast<sockaddr*>(&address), size);
    listen(socket_, 4);
    getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = std::to_string(ntohs(address.sin_port));
  }
  ~SilentServer() { close(socket_); }
  int listening_socket() const { return socket_; }
  const std::string& port() const { return port_; }

 private:
  int socket_ = socket(AF_INET, SOCK_STREAM, 0);
  std::string port_;
};

// A client of the server on port of 127.0.0.1 with a step time of 1 s.
FtpSettings SettingsFor(const std::string& port) {
  FtpSettings settings;
  settings.host = "127.0.0.1";
  settings.port = port;
  settings.user = "zarn";
  settings.password = "secret-word";
  settings.step_timeout_seconds = 1;
  return settings;
}

TEST(FtpClient, AStepThatOutlivesItsTimeLimitFailsWhileTheWindowStaysAlive) {
  SilentServer server;
  int calls = 0;
  FtpClient ftp(SettingsFor(server.port()), [&] { return ++calls > 0; });
  EXPECT_FALSE(ftp.Connect());
  EXPECT_GE(calls, 5);  // polled about every 100 ms through the second
  EXPECT_FALSE(ftp.Download("setupzar.ver", "setupzar.ver"));
}

// A server that greets and then stops answering, as one that hangs after
// the connection is up: the login waits no longer than the step time.
TEST(FtpClient, AServerThatFallsSilentAfterItsGreetingFailsTheStepInTime) {
  SilentServer server;
  std::thread greeter([&server] {
    const int connection = accept(server.listening_socket(), nullptr, nullptr);
    if (connection < 0) return;
    const char greeting[] = "220 ready\r\n";
    (void)!write(connection, greeting, sizeof greeting - 1);
    char ignored[256];
    while (read(connection, ignored, sizeof ignored) > 0) {
    }
    close(connection);
  });
  const auto started = std::chrono::steady_clock::now();
  {
    FtpClient ftp(SettingsFor(server.port()), {});
    EXPECT_FALSE(ftp.Connect());
  }  // the client closes its connection, which ends the greeter
  const auto waited = std::chrono::steady_clock::now() - started;
  greeter.join();
  EXPECT_LT(waited, std::chrono::seconds(5)) << "the 1 s step time was not kept";
}

TEST(FtpClient, AnEndingApplicationAbandonsTheStep) {
  SilentServer server;
  int calls = 0;
  FtpClient ftp(SettingsFor(server.port()), [&] {
    ++calls;
    return false;
  });
  EXPECT_FALSE(ftp.Connect());
  EXPECT_EQ(calls, 1);
}

// A server that greets and then answers each piece the client sends by a
// script: answer(piece) is the text to send back, empty to say nothing, or
// kHangUp to close the connection. It keeps every byte the client sends,
// until the client hangs up or 30 s pass.
class ScriptedServer {
 public:
  static constexpr char kHangUp[] = "hang up";
  using Script = std::function<std::string(const std::string& piece)>;

  explicit ScriptedServer(Script answer) : thread_([this, answer] { Serve(answer); }) {}
  ~ScriptedServer() {
    if (thread_.joinable()) thread_.join();
  }
  const std::string& port() const { return server_.port(); }
  // What the client sent; waits until it has hung up.
  std::string Received() {
    thread_.join();
    return received_;
  }

 private:
  static void Say(int connection, std::string_view text) { (void)!write(connection, text.data(), text.size()); }

  void Serve(const Script& answer) {
    pollfd listening{server_.listening_socket(), POLLIN, 0};
    if (poll(&listening, 1, 5000) <= 0) return;
    const int connection = accept(server_.listening_socket(), nullptr, nullptr);
    if (connection < 0) return;
    Say(connection, "220 ready\r\n");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
      pollfd readable{connection, POLLIN, 0};
      if (poll(&readable, 1, 50) <= 0) continue;
      char buffer[4096];
      const ssize_t got = read(connection, buffer, sizeof buffer);
      if (got <= 0) break;
      const std::string piece(buffer, static_cast<size_t>(got));
      received_ += piece;
      const std::string reply = answer(piece);
      if (reply == kHangUp) break;
      Say(connection, reply);
    }
    close(connection);
  }

  SilentServer server_;
  std::string received_;
  std::thread thread_;
};

// A server that takes AUTH and then fails the handshake: libcurl must not
// go on in clear, so neither the user name nor the password leaves.
TEST(FtpClient, AServerThatAcceptsTlsAndFailsItIsNotSentTheLogin) {
  for (const bool hang_up : {false, true}) {
    SCOPED_TRACE(hang_up ? "hangs up on the handshake" : "answers the handshake in plain text");
    bool accepted = false;
    ScriptedServer server([&accepted, hang_up](const std::string& piece) -> std::string {
      if (accepted) return hang_up ? ScriptedServer::kHangUp : "this is no TLS\r\n";
      accepted = piece.rfind("AUTH ", 0) == 0;
      return accepted ? "234 go ahead\r\n" : "500 first AUTH, please\r\n";
    });
    {
      FtpClient ftp(SettingsFor(server.port()), {});
      EXPECT_FALSE(ftp.Connect());
    }
    const std::string received = server.Received();
    EXPECT_TRUE(accepted) << received;
    for (const char* secret : {"USER", "PASS", "zarn", "secret-word"})
      EXPECT_EQ(received.find(secret), std::string::npos) << secret << " sent in: " << received;
  }
}

// The replies of a server that logs the client in without TLS; nothing to
// other commands.
std::string LoginReply(const std::string& piece) {
  const std::pair<const char*, const char*> replies[] = {
      {"AUTH", "500 no TLS here\r\n"}, {"USER", "331 password\r\n"}, {"PASS", "230 logged in\r\n"},
      {"PWD", "257 \"/\"\r\n"},         {"TYPE", "200 ok\r\n"},
  };
  for (const auto& [command, reply] : replies)
    if (piece.rfind(command, 0) == 0) return reply;
  return "";
}

// A server that logs the client in and then falls silent: even a long
// download, which has no time limit of its own, waits for each reply no
// longer than the step time.
TEST(FtpClient, ALongDownloadWaitsForEachReplyNoLongerThanTheStepTime) {
  ScriptedServer server(LoginReply);
  FtpSettings settings = SettingsFor(server.port());
  settings.stall_seconds = 60;
  const auto started = std::chrono::steady_clock::now();
  {
    FtpClient ftp(settings, {});
    ASSERT_TRUE(ftp.Connect());
    EXPECT_FALSE(ftp.Download("setupzar.exe", "setupzar.exe", 0, FtpClient::Transfer::kLongAnnounced));
  }
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_LT(waited, std::chrono::seconds(5)) << "a reply was awaited longer than the 1 s step time";
  const std::string received = server.Received();
  EXPECT_TRUE(received.find("EPSV") != std::string::npos || received.find("PASV") != std::string::npos)
      << "the download never reached its data connection: " << received;
}

// A server that sends a file and keeps back the reply that ends the
// transfer. libcurl waits for that reply inside one call; the window must be
// kept alive there too, not frozen for the step's whole time.
TEST(FtpClient, TheWaitForTheReplyEndingATransferKeepsTheWindowAlive) {
  SilentServer data;  // the passive data port
  std::atomic<bool> file_sent{false};
  ScriptedServer server([&](const std::string& piece) -> std::string {
    if (piece.rfind("EPSV", 0) == 0) return "500 only PASV\r\n";
    if (piece.rfind("SIZE", 0) == 0) return "213 5\r\n";
    if (piece.rfind("PASV", 0) == 0) {
      const int port = std::stoi(data.port());
      return "227 Entering Passive Mode (127,0,0,1," + std::to_string(port / 256) + "," + std::to_string(port % 256) +
             ")\r\n";
    }
    if (piece.rfind("RETR", 0) == 0) {
      const int connection = accept(data.listening_socket(), nullptr, nullptr);
      (void)!write(connection, "hello", 5);
      close(connection);
      file_sent = true;
      return "150 here it comes\r\n";  // and no 226 after it
    }
    return LoginReply(piece);
  });
  FtpSettings settings = SettingsFor(server.port());
  settings.step_timeout_seconds = 4;
  int calls_after_the_file = 0;
  {
    FtpClient ftp(settings, [&] {
      if (file_sent) ++calls_after_the_file;
      return true;
    });
    ASSERT_TRUE(ftp.Connect());
    EXPECT_FALSE(ftp.Download("setupzar.ver", "setupzar.ver"));
  }
  EXPECT_GE(calls_after_the_file, 3) << "the window was frozen while the end of the transfer was awaited";
  EXPECT_NE(server.Received().find("RETR"), std::string::npos);
}

}  // namespace
}  // namespace zarn
